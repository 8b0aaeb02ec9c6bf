#include "engine/UUniDBReader.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "platform/UPgConnection.h"
#include "platform/UPgQuery.h"
#include "platform/UPgScript.h"

#include <limits>

namespace {

void Debug(const QString& text) {
    TLog::GetLogger().Debug(text);
}

} // namespace

TUniDBReader::TUniDBReader() : FQuery(std::make_unique<TPgQuery>()) {
    FQuery->SetFetchRows(FFetchRows);
    FQuery->SetBulkRead(true);
    FScript.SetRowsQuery(FQuery.get());
    FScript.SetOnError([this](const TPgScriptError& error) { ReportScriptError(error); });
}

TUniDBReader::~TUniDBReader() {
    try {
        FQuery->Close();
    } catch (...) {
        // The connection is going away; nothing was written.
    }
}

void TUniDBReader::SetConnection(TPgConnection* connection) {
    FQuery->Close();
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
    FQuery->Close();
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
    TLog::GetLogger(QStringLiteral("cmdline")).Error(QStringLiteral("Run sql error: ") + failure);
}

void TUniDBReader::FillFieldNames() {
    if (!FieldNames().isEmpty())
        return;
    QStringList& names = MutableFieldNames();
    for (const TPgField& field : FQuery->Fields())
        names.append(field.Name);
}

void TUniDBReader::OpenFirst(int count) {
    if (SourceKind() == QLatin1String("Query")) {
        Open();
        return;
    }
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
    MutableFieldNames().clear();
    SetRecordCount(0);
    FQuery->Close();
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
    return FQuery->IsActive() && !FQuery->Eof();
}

void TUniDBReader::Next() {
    SetIndex(Index() + 1);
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

QString TUniDBReader::FilteredValue(int column) const {
    return Value(column);
}
