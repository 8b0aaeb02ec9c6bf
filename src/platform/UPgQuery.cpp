#include "UPgQuery.h"

#include "app/UException.h"
#include "platform/UPgConnection.h"
#include "platform/UPgScriptSplitter.h"

#include <utility>

namespace {

// Clean-up on an error path: the first error is the one the caller must see.
template <typename F> void Quietly(F&& step) {
    try {
        step();
    } catch (...) {
    }
}

} // namespace

TPgQuery::~TPgQuery() {
    Quietly([this] { Close(); });
}

TPgConnection& TPgQuery::Conn() const {
    if (!FConnection)
        throw TException(QStringLiteral("The query has no database connection."));
    return *FConnection;
}

void TPgQuery::SetConnection(TPgConnection* connection) {
    if (connection == FConnection)
        return;
    Close();
    FConnection = connection;
}

void TPgQuery::Open(const QString& sql, const TPgParams& params) {
    Close();
    TPgConnection& conn = Conn();
    // A lone statement loses its closing semicolon so that it can be wrapped;
    // anything else goes to the server as it is, which then reports the problem.
    auto statements = SplitPgScript(sql);
    bool single = statements.size() == 1;
    QString text = single ? statements.front().Text : sql;
    try {
        if (single && statements.front().IsQuery() && OpenCursor(text, params)) {
            FSql = text;
            FParams = params;
            FActive = true;
            FReturnsRows = true;
            TakeFields();
        } else {
            OpenResult(conn.Exec(text, params));
        }
    } catch (...) {
        Quietly([this] { Close(); });
        throw;
    }
}

bool TPgQuery::OpenCursor(const QString& sql, const TPgParams& params) {
    TPgConnection& conn = Conn();
    auto status = conn.TransactionStatus();
    if (status != PQTRANS_IDLE && status != PQTRANS_INTRANS)
        return false; // a failed transaction: the plain run reports it
    bool own = status == PQTRANS_IDLE;
    conn.Exec(own ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")
                  : QStringLiteral("SAVEPOINT rowferry_cursor"));
    QByteArray name = conn.NextObjectName("rowferry_cursor_");
    try {
        conn.Exec(QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(QLatin1String(name)) + sql,
                  params);
    } catch (const TException&) {
        // Some queries cannot be cursors (SELECT INTO, data-modifying WITH):
        // undo the attempt and let the caller run the statement plainly.
        if (!conn.IsConnected())
            throw;
        if (own) {
            conn.Rollback();
        } else {
            conn.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT rowferry_cursor"));
            conn.Exec(QStringLiteral("RELEASE SAVEPOINT rowferry_cursor"));
        }
        return false;
    }
    if (!own)
        conn.Exec(QStringLiteral("RELEASE SAVEPOINT rowferry_cursor"));
    FCursor = name;
    FStreaming = true;
    FOwnTransaction = own;
    FMoreBlocks = true;
    FBlockSize = FFetchRows;
    FFetchSql = "FETCH FORWARD " + QByteArray::number(FBlockSize) + " FROM " + name;
    FetchBlock();
    return true;
}

void TPgQuery::FetchBlock() {
    TPgConnection& conn = Conn();
    FRowsBefore += FBlock.RowCount();
    FRow = 0;
    FBlock = TPgResult();
    FMoreBlocks = false;
    FBlock = conn.Check(PQexec(conn.Handle(), FFetchSql.constData()));
    FMoreBlocks = FBlock.RowCount() >= FBlockSize;
    if (!FMoreBlocks)
        EndCursor();
}

void TPgQuery::OpenResult(TPgResult result) {
    Close();
    FBlock = std::move(result);
    FActive = true;
    FReturnsRows = FBlock.HasRows();
    FCommandTag = FBlock.CommandTag();
    FRowsAffected = FBlock.RowsAffected();
    TakeFields();
}

void TPgQuery::TakeFields() {
    FFields.clear();
    std::vector<Oid> types;
    for (int column = 0; column < FBlock.FieldCount(); ++column) {
        TPgField field;
        field.Name = FBlock.FieldName(column);
        field.Type = FBlock.FieldType(column);
        field.Modifier = FBlock.FieldModifier(column);
        types.push_back(field.Type);
        FFields.push_back(std::move(field));
    }
    if (types.empty())
        return;
    auto kinds = Conn().FieldKinds(types);
    for (size_t column = 0; column < FFields.size(); ++column)
        FFields[column].Kind = kinds[column];
}

void TPgQuery::Next() {
    if (Eof())
        return;
    if (++FRow < FBlock.RowCount())
        return;
    if (FMoreBlocks)
        FetchBlock();
}

qint64 TPgQuery::RecordCount() {
    if (!FActive)
        return 0;
    if (!FMoreBlocks)
        return FRowsBefore + FBlock.RowCount();
    if (!FRecordCount) {
        // Inside the cursor's transaction, so the count sees the cursor's rows;
        // a savepoint keeps a failed count from breaking the cursor.
        TPgConnection& conn = Conn();
        conn.Exec(QStringLiteral("SAVEPOINT rowferry_count"));
        try {
            TPgResult count = conn.Exec(QStringLiteral("SELECT pg_catalog.count(*) FROM (\n") +
                                            FSql + QStringLiteral("\n) AS rowferry_count"),
                                        FParams);
            conn.Exec(QStringLiteral("RELEASE SAVEPOINT rowferry_count"));
            FRecordCount = count.Raw(0, 0).toLongLong();
        } catch (...) {
            Quietly([&conn] {
                conn.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT rowferry_count"));
                conn.Exec(QStringLiteral("RELEASE SAVEPOINT rowferry_count"));
            });
            throw;
        }
    }
    return *FRecordCount;
}

int TPgQuery::FieldIndex(const QString& name) const {
    for (size_t column = 0; column < FFields.size(); ++column)
        if (FFields[column].Name == name)
            return static_cast<int>(column);
    return -1;
}

void TPgQuery::EndCursor() {
    if (FCursor.isEmpty())
        return;
    QByteArray cursor = std::exchange(FCursor, {});
    bool own = std::exchange(FOwnTransaction, false);
    FMoreBlocks = false;
    TPgConnection& conn = Conn();
    if (!conn.IsConnected())
        return;
    auto status = conn.TransactionStatus();
    if (own && status == PQTRANS_INERROR)
        conn.Rollback();
    else if (own && status == PQTRANS_INTRANS)
        conn.Commit();
    else if (status == PQTRANS_INTRANS)
        conn.Exec(QStringLiteral("CLOSE ") + QLatin1String(cursor));
}

void TPgQuery::Close() {
    try {
        EndCursor();
    } catch (...) {
        Reset();
        throw;
    }
    Reset();
}

void TPgQuery::Reset() {
    FActive = false;
    FReturnsRows = false;
    FBlock = TPgResult();
    FRow = 0;
    FRowsBefore = 0;
    FMoreBlocks = false;
    FCursor.clear();
    FStreaming = false;
    FOwnTransaction = false;
    FSql.clear();
    FParams.Clear();
    FRecordCount.reset();
    FFields.clear();
    FCommandTag.clear();
    FRowsAffected = -1;
}
