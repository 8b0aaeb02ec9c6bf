#include "UPgQuery.h"

#include "app/UException.h"
#include "platform/UPgBinaryCopy.h"
#include "app/ULogger.h"
#include "platform/UPgConnection.h"
#include "platform/UPgBinaryCopyOut.h"
#include "platform/UPgRowCounter.h"
#include "platform/UPgScriptSplitter.h"

#include <algorithm>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Clean-up on an error path: the first error is the one the caller must see.
template <typename F> void Quietly(F&& step) {
    try {
        step();
    } catch (...) {
    }
}

// Statements inside the cursor's transaction run under it, so a failure keeps the cursor.
const QString BesideCursor = QStringLiteral("rowferry_beside");

QString CountStatement(const QString& sql) {
    return QStringLiteral("SELECT pg_catalog.count(*) FROM (\n") + sql +
           QStringLiteral("\n) AS rowferry_count");
}

void Debug(const QString& text) {
    TLog::GetLogger().Debug(text);
}

} // namespace

TPgQuery::TPgQuery(TPgConnection* connection) : FConnection(connection) {}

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
        if (single && statements.front().IsQuery() && OpenCursor(text, params, FBulkRead)) {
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

bool TPgQuery::OpenCursor(const QString& sql, const TPgParams& params, bool countBeside) {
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
    FNextRows = FFetchRows;
    FetchBlock();
    // Reading ahead starts with reading, so a count right after Open need not wait for it.
    if (FReadAheadAt == 0)
        FReadAheadAt = 1;
    if (own && countBeside && FMoreBlocks && !StartCountBeside(sql, params)) {
        // Exporting the snapshot failed and took the transaction with it: begin
        // again, to be counted here when asked.
        EndCursor();
        FRowsBefore = 0;
        FBlock = TPgResult();
        FBlockRows = 0;
        FRow = 0;
        return OpenCursor(sql, params, false);
    }
    return true;
}

// False when the cursor's transaction failed in the attempt.
bool TPgQuery::StartCountBeside(const QString& sql, const TPgParams& params) {
    TPgConnection& conn = Conn();
    TPgRowCounter& counter = conn.RowCounter();
    if (!counter.CanCount())
        return true;
    QString snapshot;
    try {
        snapshot = conn.Exec(QStringLiteral("SELECT pg_catalog.pg_export_snapshot()")).Value(0, 0);
    } catch (const TException& error) {
        if (!conn.IsConnected())
            throw;
        Debug(QStringLiteral("Exporting the snapshot to count the rows failed: ") + error.Message());
        return false;
    }
    FCountTicket = counter.Start(snapshot, CountStatement(sql), params);
    return true;
}

std::optional<qint64> TPgQuery::TakeCountBeside() {
    const quint64 ticket = std::exchange(FCountTicket, 0);
    TPgRowCounter* counter = ticket ? Conn().ExistingRowCounter() : nullptr;
    if (!counter)
        return std::nullopt;
    QString error;
    const std::optional<qint64> rows = counter->Wait(ticket, &error);
    if (!rows)
        Debug(QStringLiteral("Counting the rows on the second session failed: ") + error);
    return rows;
}

// The exported snapshot must outlive its taking over; a count no longer needed stops.
void TPgQuery::EndCountBeside() {
    const quint64 ticket = std::exchange(FCountTicket, 0);
    TPgRowCounter* counter = ticket && FConnection ? FConnection->ExistingRowCounter() : nullptr;
    if (counter)
        counter->Abandon(ticket);
}

bool TPgQuery::RecordCountPending() const {
    if (!FCountTicket || !FMoreBlocks || FRecordCount)
        return false;
    const TPgRowCounter* counter = FConnection ? FConnection->ExistingRowCounter() : nullptr;
    return counter && !counter->Finished(FCountTicket);
}

void TPgQuery::FetchBlock() {
    FRowsBefore += FBlockRows;
    FRow = 0;
    FBlock = TPgResult();
    FBlockRows = 0;
    FMoreBlocks = false;
    FReadAheadAt = -1;
    if (!FFetchSent)
        SendFetch();
    const int wanted = FNextRows;
    FBlockBinary = FFetchBinary;
    FBlock = TakeFetch();
    FBlockRows = FBlock.RowCount();
    FMoreBlocks = FBlockRows >= wanted;
    if (!FMoreBlocks) {
        EndCursor();
        return;
    }
    if (!FBulkRead)
        return;
    FNextRows = NextBlockRows();
    // Poll the next block's input about every 128 kB of rows walked, so the server
    // never waits on a full socket while the caller works.
    const qint64 bytesPerRow =
        std::max<qint64>(1, qint64(PQresultMemorySize(FBlock.Handle())) / FBlockRows);
    FPollRows = int(std::clamp<qint64>(128 * 1024 / bytesPerRow, 1, 4096));
    FReadAheadAt = 0;
}

int TPgQuery::NextBlockRows() const {
    const qint64 bytes = std::max<qint64>(1, qint64(PQresultMemorySize(FBlock.Handle())));
    const qint64 fitting = BulkBlockBytes * FBlockRows / bytes;
    const qint64 rows = std::min({qint64(FNextRows) * 2, fitting, qint64(BulkBlockRows)});
    return int(std::max<qint64>(rows, FFetchRows));
}

void TPgQuery::SendFetch() {
    TPgConnection& conn = Conn();
    const QByteArray sql = "FETCH FORWARD " + QByteArray::number(FNextRows) + " FROM " + FCursor;
    // Only the extended protocol asks for results in binary.
    const int sent = FBinaryResults ? PQsendQueryParams(conn.Handle(), sql.constData(), 0, nullptr,
                                                        nullptr, nullptr, nullptr, 1)
                                    : PQsendQuery(conn.Handle(), sql.constData());
    if (!sent)
        throw TException(PgResultMessage(nullptr, conn.PendingHandle()));
    FFetchBinary = FBinaryResults;
    FFetchSent = true;
    FFetchCollected = false;
    conn.SetPending([this] { CollectFetch(); });
}

void TPgQuery::CollectFetch() {
    PGconn* handle = Conn().PendingHandle();
    FFetched = TPgResult(handle ? PQgetResult(handle) : nullptr);
    while (PGresult* rest = handle ? PQgetResult(handle) : nullptr)
        PQclear(rest);
    FFetchCollected = true;
}

TPgResult TPgQuery::TakeFetch() {
    if (!FFetchCollected)
        Conn().CollectPending();
    FFetchSent = false;
    FFetchCollected = false;
    return Conn().Check(FFetched.Release());
}

void TPgQuery::ReadAhead() {
    FReadAheadAt = -1;
    if (!FFetchSent) {
        SendFetch();
    } else if (!FFetchCollected) {
        PGconn* handle = Conn().PendingHandle();
        // Whatever has come is parsed now; a complete block is taken at once.
        if (!PQconsumeInput(handle) || !PQisBusy(handle))
            Conn().CollectPending();
    }
    if (!FFetchCollected && FRow + FPollRows < FBlockRows)
        FReadAheadAt = FRow + FPollRows;
}

void TPgQuery::OpenResult(TPgResult result) {
    Close();
    FBlock = std::move(result);
    FBlockRows = FBlock.RowCount();
    FActive = true;
    FReturnsRows = FBlock.HasRows();
    FCommandTag = FBlock.CommandTag();
    FRowsAffected = FBlock.RowsAffected();
    TakeFields();
}

void TPgQuery::TakeFields() {
    FFields.clear();
    FTexts.assign(size_t(FBlock.FieldCount()), QString());
    std::vector<Oid> types;
    for (int column = 0; column < FBlock.FieldCount(); ++column) {
        TPgField field;
        field.Name = FBlock.FieldName(column);
        field.Type = FBlock.FieldType(column);
        field.Modifier = FBlock.FieldModifier(column);
        field.Table = PQftable(FBlock.Handle(), column);
        field.TableColumn = PQftablecol(FBlock.Handle(), column);
        types.push_back(field.Type);
        FFields.push_back(std::move(field));
    }
    if (types.empty())
        return;
    auto kinds = Conn().FieldKinds(types);
    for (size_t column = 0; column < FFields.size(); ++column)
        FFields[column].Kind = kinds[column];
}


qint64 TPgQuery::RecordCount() {
    if (!FActive)
        return 0;
    if (!FMoreBlocks)
        return FRowsBefore + FBlockRows;
    if (!FRecordCount)
        FRecordCount = TakeCountBeside();
    if (!FRecordCount && FCopying)
        throw TException(QStringLiteral("The rows could not be counted beside the copy"));
    if (!FRecordCount) {
        // Inside the cursor's transaction, so the count sees the cursor's rows.
        const TPgResult count = InSavepoint(Conn(), BesideCursor, [this] {
            return Conn().Exec(CountStatement(FSql), FParams);
        });
        FRecordCount = count.Raw(0, 0).toLongLong();
    }
    return *FRecordCount;
}

bool TPgQuery::StartBinaryCopy() {
    if (FCopying)
        return true;
    if (!FOwnTransaction || FCursor.isEmpty() || !FMoreBlocks || FRowsBefore != 0 || FRow != 0 ||
        FParams.Count() != 0)
        return false;
    TPgConnection& conn = Conn();
    if (FFetchSent && !FFetchCollected)
        conn.CollectPending();
    // A block read ahead that failed took the transaction with it: the cursor reports it.
    if (FFetchSent && PQresultStatus(FFetched.Handle()) != PGRES_TUPLES_OK)
        return false;
    // Once the copy runs, no count can run here.
    if (!FCountTicket && !FRecordCount)
        RecordCount();
    conn.Exec(QStringLiteral("SAVEPOINT rowferry_copy"));
    bool first = false;
    try {
        FCopy = std::make_unique<TPgBinaryCopyOut>(
            conn, QStringLiteral("COPY (") + FSql + QStringLiteral("\n) TO STDOUT (FORMAT binary)"));
        // Some failures (a type without a binary form) come with the first row.
        first = FCopy->Next();
    } catch (const TException&) {
        FCopy.reset();
        if (!conn.IsConnected())
            throw;
        // The cursor, opened before the savepoint and not used since, reads on.
        conn.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT rowferry_copy"));
        conn.Exec(QStringLiteral("RELEASE SAVEPOINT rowferry_copy"));
        return false;
    }
    FCopying = true;
    FFetched = TPgResult();
    FFetchSent = FFetchCollected = false;
    FReadAheadAt = -1;
    FBlock = TPgResult();
    FBlockBinary = true;
    FRowsBefore = 0;
    FRow = 0;
    FBlockRows = first ? 1 : 0;
    if (!first) {
        FMoreBlocks = false;
        EndCursor();
        return true;
    }
    // Another statement stops the copy; the transaction goes on without it.
    conn.SetPending([this, &conn] {
        FCopy.reset();
        conn.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT rowferry_copy"));
    });
    return true;
}

void TPgQuery::NextCopyRow() {
    if (!FCopy)
        RaiseCopyCut();
    FRowsBefore += FBlockRows;
    FRow = 0;
    // No row is in hand while the next is read, nor after a failure in reading it.
    FBlockRows = 0;
    FMoreBlocks = false;
    if (!FCopy->Next()) {
        EndCursor();
        return;
    }
    FBlockRows = 1;
    FMoreBlocks = true;
}

void TPgQuery::RaiseCopyCut() const {
    throw TException(
        QStringLiteral("Another statement on the session cut off the rows read through COPY"));
}

bool TPgQuery::CopyIsNull(int column) const {
    if (!FCopy)
        RaiseCopyCut();
    return FCopy->IsNull(column);
}

QByteArrayView TPgQuery::CopyRaw(int column) const {
    if (!FCopy)
        RaiseCopyCut();
    return FCopy->Raw(column);
}

// A row read through COPY is parsed into these values already.
void TPgQuery::RawValues(std::vector<std::optional<QByteArrayView>>& values) const {
    if (FCopying) {
        if (!FCopy)
            RaiseCopyCut();
        values = FCopy->Fields();
        return;
    }
    values.resize(size_t(FieldCount()));
    for (int c = 0; c < FieldCount(); ++c)
        values[size_t(c)] =
            FBlock.IsNull(FRow, c) ? std::nullopt : std::optional(FBlock.Raw(FRow, c));
}

namespace {

// Widens ASCII bytes to UTF-16; false at a byte that is not ASCII.
bool WidenAscii(const char* in, qsizetype length, char16_t* out) {
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(bytes))
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    if (i + 8 <= length) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(bytes))
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        i += 8;
    }
#endif
    for (; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if (byte >= 0x80)
            return false;
        out[i] = byte;
    }
    return true;
}

} // namespace

QString TPgQuery::Value(int column) const {
    return FBlockBinary ? BinaryText(column) : FBlock.Value(FRow, column);
}

// Only error reports and bad files ask for the text of binary values.
QString TPgQuery::BinaryText(int column) const {
    if (IsNull(column))
        return {};
    if (FCopying)
        throw TException(QStringLiteral("Values read through COPY are at hand in binary form only"));
    const std::vector<std::optional<QString>> text = InSavepoint(Conn(), BesideCursor, [&] {
        return BinaryValuesAsText(Conn(), {Field(column).Type}, {RawValue(column)});
    });
    return text.front().value_or(QString());
}

QString TPgQuery::Text(int column) const {
    constexpr int ReusedLength = 4096;
    if (FBlockBinary)
        return IsNull(column) ? QString() : BinaryText(column);
    PGresult* block = FBlock.Handle();
    const int length = PQgetlength(block, FRow, column);
    if (length == 0)
        return PQgetisnull(block, FRow, column) ? QString() : QString(QLatin1String(""));
    const char* bytes = PQgetvalue(block, FRow, column);
    if (length > ReusedLength || size_t(column) >= FTexts.size())
        return QString::fromUtf8(bytes, length);
    // The column's buffer is written only while no one else holds it.
    QString& text = FTexts[size_t(column)];
    if (!text.isDetached() || text.capacity() < length)
        text = QString(length, Qt::Uninitialized);
    else
        text.resize(length);
    if (!WidenAscii(bytes, length, reinterpret_cast<char16_t*>(text.data())))
        return QString::fromUtf8(bytes, length);
    return text;
}

QString TPgQuery::TextAhead(int ahead, int column) const {
    const int row = FRow + ahead;
    if (ahead < 0 || row >= FBlockRows || column < 0 || column >= FieldCount())
        throw TException(QStringLiteral("No row ") + QString::number(ahead) +
                         QStringLiteral(" ahead in the rows at hand"));
    if (FBlockBinary)
        throw TException(QStringLiteral("Rows ahead are at hand in text form only"));
    PGresult* block = FBlock.Handle();
    if (PQgetisnull(block, row, column))
        return {};
    const int length = PQgetlength(block, row, column);
    if (length == 0)
        return QString(QLatin1String(""));
    return QString::fromUtf8(PQgetvalue(block, row, column), length);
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
    FReadAheadAt = -1;
    TPgConnection& conn = Conn();
    if (FCopying) {
        conn.SetPending({});
        FCopy.reset(); // cancels what is left
    }
    // A block asked for and not read is waited for, so the session is free again.
    TPgResult unread;
    if (FFetchSent) {
        if (!FFetchCollected)
            conn.CollectPending();
        unread = std::move(FFetched);
        FFetchSent = FFetchCollected = false;
    }
    EndCountBeside();
    if (!conn.IsConnected())
        return;
    auto status = conn.TransactionStatus();
    if (own && status == PQTRANS_INERROR)
        conn.Rollback();
    else if (own && status == PQTRANS_INTRANS)
        conn.Commit();
    else if (status == PQTRANS_INTRANS)
        conn.Exec(QStringLiteral("CLOSE ") + QLatin1String(cursor));
    else if (unread && status == PQTRANS_INERROR)
        conn.Check(unread.Release()); // the caller's transaction failed in the rows read ahead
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
    if (FFetchSent && !FFetchCollected && FConnection)
        FConnection->CollectPending();
    FFetchSent = FFetchCollected = false;
    FFetched = TPgResult();
    FBinaryResults = FFetchBinary = FBlockBinary = false;
    FReadAheadAt = -1;
    FActive = false;
    FReturnsRows = false;
    FBlock = TPgResult();
    FBlockRows = 0;
    FRow = 0;
    FRowsBefore = 0;
    FMoreBlocks = false;
    FCursor.clear();
    FStreaming = false;
    FOwnTransaction = false;
    FSql.clear();
    FParams.Clear();
    FRecordCount.reset();
    if (FCopying && FConnection)
        FConnection->SetPending({});
    FCopy.reset();
    FCopying = false;
    FFields.clear();
    FTexts.clear();
    FCommandTag.clear();
    FRowsAffected = -1;
}
