#include "engine/UUniDBReader.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "platform/UPgConnection.h"
#include "platform/UPgQuery.h"
#include "platform/UPgScript.h"
#include "platform/UPgScriptSplitter.h"

#include <limits>

namespace {

void Debug(const QString& text) {
    TLog::GetLogger().Debug(text);
}

// SQLSTATE of a statement that would write in a read-only transaction.
const QString ReadOnlyViolation = QStringLiteral("25006");

} // namespace

TUniDBReader::TUniDBReader() : FQuery(std::make_unique<TPgQuery>()) {
    FQuery->SetFetchRows(FFetchRows);
    FQuery->SetBulkRead(true);
    FScript.SetRowsQuery(FQuery.get());
    FScript.SetOnError([this](const TPgScriptError& error) { ReportScriptError(error); });
}

TUniDBReader::~TUniDBReader() {
    try {
        EndRun();
    } catch (...) {
        // The connection is going away; nothing was written.
    }
}

void TUniDBReader::SetConnection(TPgConnection* connection) {
    EndRun();
    FConnection = connection;
    FQuery->SetConnection(connection);
    FScript.SetConnection(connection);
    FHelper = TDBObjectFactory::NewDBHelper(QStringLiteral("PostgreSQL"));
}

void TUniDBReader::SetFetchRows(int count) {
    FFetchRows = count < 1 || count > 65535 ? DefaultFetchRows : count;
    FQuery->SetFetchRows(FFetchRows);
}

int TUniDBReader::GetFetchRows() const {
    return FFetchRows;
}

void TUniDBReader::Open() {
    Debug(QStringLiteral("TUniDBReader.Open"));
    Debug(Sql());
    if (FHeld) {
        // The copy reads the run its sample came from.
        FHeld = false;
        FAhead = 0;
        FillFieldNames();
        CalcRecordCount();
        SetIndex(1);
        return;
    }
    EndRun();
    FCountPending = false;
    FScript.Execute(Sql());
    FillFieldNames();
    FCountPending = FQuery->IsActive() && FQuery->RecordCountPending();
    if (FCountPending)
        SetRecordCount(-1);
    else
        CalcRecordCount();
    SetIndex(1);
}

int TUniDBReader::RecordCount() const {
    if (FCountPending) {
        FCountPending = false;
        // The count Open began ends here; a reader is never a const object itself.
        const_cast<TUniDBReader*>(this)->CalcRecordCount();
    }
    return TDBReader::RecordCount();
}

bool TUniDBReader::RecordCountKnown() const {
    return !FCountPending || !FQuery->RecordCountPending();
}

void TUniDBReader::ReportScriptError(const TPgScriptError& error) const {
    const QString failure = error.Statement + QStringLiteral("\r\n") + error.Message;
    Debug(QStringLiteral("Script Error: ") + failure);
    // A sample that would write is no failure: the query runs for the copy instead.
    if (FSampling && error.SqlState == ReadOnlyViolation)
        return;
    TLog::GetLogger(QStringLiteral("cmdline")).Error(QStringLiteral("Run sql error: ") + failure);
}

void TUniDBReader::FillFieldNames() {
    if (!FieldNames().isEmpty())
        return;
    QStringList& names = MutableFieldNames();
    for (const TPgField& field : FQuery->Fields())
        names.append(field.Name);
}

void TUniDBReader::OpenFirstForCopy(int count) {
    if (SourceKind() == QLatin1String("Query"))
        OpenQuerySample(true);
    else
        OpenTableSample(count, true);
}

void TUniDBReader::OpenQuerySample(bool forCopy) {
    Debug(QStringLiteral("TUniDBReader.OpenFirst"));
    Debug(Sql());
    EndRun();
    FCountPending = false;
    const std::vector<TPgStatementText> statements = SplitPgScript(Sql());
    if (statements.size() == 1 && statements.front().IsQuery() && FConnection &&
        FConnection->TransactionStatus() == PQTRANS_IDLE) {
        FConnection->Exec(QStringLiteral("BEGIN READ ONLY"));
        FSampling = true;
        try {
            FScript.Execute(Sql());
            FillFieldNames();
            CalcRecordCount();
            SetIndex(1);
            return;
        } catch (const TException& error) {
            EndRun();
            if (error.SqlState() != ReadOnlyViolation)
                throw;
        }
    }
    MutableFieldNames().clear();
    SetRecordCount(0);
    if (!forCopy) {
        Debug(QStringLiteral("The query may change data: it is not run for a sample."));
        return;
    }
    Debug(QStringLiteral("The query may change data: it runs once, for the copy."));
    FChangesData = true;
    FHeld = true;
    // A count beside would run the query a second time.
    FQuery->SetBulkRead(false);
    try {
        FConnection->Exec(QStringLiteral("BEGIN"));
        FScript.Execute(Sql());
    } catch (...) {
        EndRun();
        throw;
    }
    FillFieldNames();
    SetIndex(1);
}

void TUniDBReader::OpenFirst(int count) {
    if (SourceKind() == QLatin1String("Query"))
        OpenQuerySample(false);
    else
        OpenTableSample(count, false);
}

// A copy never goes on from a sample that failed: without its columns it would read
// rows of none and write them empty.
void TUniDBReader::OpenTableSample(int count, bool forCopy) {
    EndRun();
    // The limited text is used for this open only: Sql stays the full statement, so
    // a later Open reads every row.
    const QString limited = FHelper ? FHelper->LimitSql(Sql(), count) : Sql();
    Debug(QStringLiteral("TUniDBReader.OpenFirst"));
    Debug(limited);
    FQuery->Close();
    FCountPending = false;
    try {
        try {
            FQuery->Open(limited);
        } catch (const TException& error) {
            if (error.Message().trimmed() != QLatin1String("Invalid expression"))
                throw;
            FQuery->Open(limited);
        }
    } catch (const TException& error) {
        if (forCopy)
            throw;
        // Sampling goes on with what could be learnt.
        Debug(QStringLiteral("TUniDBReader.OpenFirst error: ") + error.Message());
    }
    FillFieldNames();
    CalcRecordCount();
}

void TUniDBReader::CalcRecordCount() {
    if (!FQuery->IsActive()) {
        SetRecordCount(0);
        return;
    }
    // Rows still on the server would be counted by running the query again.
    if (FChangesData && FQuery->IsStreaming()) {
        SetRecordCount(-1);
        return;
    }
    try {
        const qint64 count = FQuery->RecordCount();
        SetRecordCount(count > std::numeric_limits<int>::max() ? -1 : int(count));
    } catch (const TException& error) {
        Debug(QStringLiteral("count query error: ") + QStringLiteral("select count(1) from (") +
              Sql() + QStringLiteral(") a") + QStringLiteral("\r\n") + error.Message());
        SetRecordCount(-1);
    }
}

void TUniDBReader::Close() {
    FCountPending = false;
    if (FHeld) {
        // The sample was looked at; the copy reads the same run from its first row.
        FAhead = 0;
        return;
    }
    MutableFieldNames().clear();
    SetRecordCount(0);
    EndRun();
}

bool TUniDBReader::Discard() {
    FCountPending = false;
    FHeld = false;
    const bool changes = FChangesData;
    MutableFieldNames().clear();
    SetRecordCount(0);
    EndRun(true);
    return changes;
}

void TUniDBReader::EndRun(bool undo) {
    const bool sampling = std::exchange(FSampling, false);
    const bool unread = std::exchange(FHeld, false);
    const bool changes = std::exchange(FChangesData, false);
    FAhead = 0;
    FQuery->SetBulkRead(true);
    FQuery->Close();
    if (!(sampling || changes) || !FConnection || !FConnection->IsConnected())
        return;
    // A sample never writes; a run the copy never read is undone.
    if (sampling || unread || undo)
        FConnection->Rollback();
    else
        FConnection->Exec(QStringLiteral("COMMIT"));
}

void TUniDBReader::GotoIndex(int index) {
    Debug(QStringLiteral("TUniDBReader.GotoIndex, param index: ") + QString::number(index) +
          QStringLiteral(", self index: ") + QString::number(Index()) +
          QStringLiteral(", RecNo: ") + QString::number(FQuery ? FQuery->RecNo() : 0));
    if (index == 1 && Index() != 1) {
        if (!FQuery)
            throw TException(QStringLiteral("Query is nil"));
        if (!FQuery->IsActive())
            throw TException(QStringLiteral("Query is not active"));
        if (FQuery->Eof())
            throw TException(QStringLiteral("Query is end"));
    }
    while (Index() < index)
        Next();
}

bool TUniDBReader::HasNext() {
    if (FHeld)
        return FQuery->IsActive() && FAhead < FQuery->RowsInHand();
    return FQuery->IsActive() && !FQuery->Eof();
}

void TUniDBReader::Next() {
    SetIndex(Index() + 1);
    if (FHeld) {
        ++FAhead;
        return;
    }
    if (!FQuery->IsActive())
        return;
    FQuery->Next();
}

QString TUniDBReader::FieldName(int column) const {
    if (FQuery->IsActive() && column >= 0 && column < FQuery->FieldCount())
        return FQuery->Field(column).Name;
    return FieldNames().value(column);
}

void TUniDBReader::RequireValue(int column, const char* caller) const {
    if (column < 0 || column >= FQuery->FieldCount() || FQuery->Eof())
        throw TException(QStringLiteral("TUniDBReader.") + QLatin1String(caller) +
                         QStringLiteral(": no value at column ") + QString::number(column) +
                         Position());
}

QString TUniDBReader::Value(int column) const {
    if (FHeld)
        return FQuery->TextAhead(FAhead, column);
    RequireValue(column, "Value");
    return FQuery->Text(column);
}

bool TUniDBReader::GivesRawValues() const {
    return true;
}

bool TUniDBReader::RawValue(int column, QByteArrayView& text) const {
    RequireValue(column, "RawValue");
    if (FQuery->IsNull(column))
        return false;
    text = FQuery->RawValue(column);
    return true;
}

// Only rows still to be fetched can come in binary form; date and time values only as
// integers.
std::vector<quint32> TUniDBReader::BinaryValueTypes() const {
    std::vector<quint32> types;
    if (!FQuery->IsStreaming() || !FConnection ||
        FConnection->ParameterStatus(QStringLiteral("integer_datetimes")) != QLatin1String("on"))
        return types;
    for (const TPgField& field : FQuery->Fields())
        types.push_back(field.Type);
    return types;
}

// From the first row, COPY gives the rows without a result set built around them.
void TUniDBReader::StartBinaryValues() {
    if (!FQuery->StartBinaryCopy())
        FQuery->SetBinaryResults(true);
}

bool TUniDBReader::RawValuesBinary() const {
    return FQuery->BinaryBlock();
}

void TUniDBReader::RawValues(std::vector<std::optional<QByteArrayView>>& values) const {
    RequireValue(0, "RawValues");
    FQuery->RawValues(values);
}

TFieldType TUniDBReader::FieldKind(int column) const {
    if (!FQuery->IsActive() || column < 0 || column >= FQuery->FieldCount())
        return TFieldType::ftUnknown;
    return FQuery->Field(column).Kind;
}

QString TUniDBReader::FilteredValue(int column) const {
    return Value(column);
}
