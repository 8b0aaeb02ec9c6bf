/*
 * Writes records through one server-side prepared statement, executed once per record. Start
 * builds the statement from the creator's counting template with one parameter slot per field,
 * prepares it under a fresh name and resets the counters. SetValue converts each field's text into
 * the value vector, and Write binds that vector, executes it and counts rows. Finish or the
 * destructor deallocates the statement. Start must run before any SetValue or Write.
 */
#include "engine/UOneByOneExecutor.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBUtil.h"
#include "db/USqlCreator.h"
#include "engine/UDBTableStruct.h"
#include "engine/UExceptionMessage.h"
#include "platform/UPgConnection.h"

namespace {
// Date values of records up to this one are logged when the record fails.
constexpr int LoggedDateRows = 20;
} // namespace

TOneByOneExecutor::~TOneByOneExecutor() {
    // The destructor swallows std::exception, so an error while deallocating never leaves a
    // destructor.
    try {
        Deallocate();
    } catch (const std::exception&) {
        // A lost connection has forgotten the statement anyway.
    }
}

void TOneByOneExecutor::Start() {
    FDateText.clear();
    FBatchSize = 1000;
    // A repeated Start first drops the statement prepared by the one before.
    Deallocate();
    TSqlCreator& creator = SqlCreator();
    creator.SetLiteralStyle(TLiteralStyle::StandardStrings);
    const TStatementTemplate statement = creator.GetCountingTemplate(FMidCopy);
    const QString loadType =
        creator.TableStruct() ? creator.TableStruct()->LoadType.toLower() : QString();
    // Only "update" and "upsert", in any letter case, make Write count rows; every other load type
    // counts nothing.
    FCounts = loadType == QLatin1String("update")   ? TCounts::Updated
              : loadType == QLatin1String("upsert") ? TCounts::UpdatedAndInserted
                                                    : TCounts::None;
    QStringList slots;
    for (int i = 0; i < creator.FieldCount(); ++i)
        slots << creator.ParamSlot(i);
    FSql = statement.Join(slots);
    // Values are bound; only date formats go into the statement as literals.
    if (creator.HasDateConversions())
        RequireStandardStrings(Connection());
    // A new name on each Start keeps this statement apart from any other prepared on the same
    // connection.
    const QString name = QString::fromLatin1(Connection().NextObjectName("rowferry_write"));
    try {
        Connection().Prepare(name, FSql, creator.FieldCount());
    } catch (const std::exception& error) {
        throw TException(FSql + QStringLiteral("\r\n") + ExceptionMessage(error));
    }
    // The name is kept only after Prepare succeeded, so Deallocate acts only on a statement that
    // was prepared.
    FStatementName = name;
    FStoredRows = 0;
    FUpdatedRows = 0;
    FInsertedRows = 0;
    // One slot per field, each NULL until SetValue fills it.
    FValues.assign(size_t(creator.FieldCount()), std::nullopt);
}

void TOneByOneExecutor::SetValue(int, int column, const QString& text) {
    const QString name = FFieldNames.value(column);
    try {
        if (column < 0 || size_t(column) >= FValues.size())
            throw TException(QStringLiteral("No field at column %1").arg(column));
        // The raw text of date fields is collected so that it can be logged if the record fails.
        if (IsDateKind(SqlCreator().GetFieldKind(column)))
            FDateText += name + QStringLiteral("=>\"") + text + QStringLiteral("\"    ");
        FValues[size_t(column)] = SqlCreator().ConvertValue(column, text);
    } catch (const std::exception& error) {
        throw TException(QStringLiteral("TOneByOneExecutor.SetValue ") + name +
                         QStringLiteral("\r\n") + ExceptionMessage(error));
    }
}

void TOneByOneExecutor::ClearRecord() {
    std::fill(FValues.begin(), FValues.end(), std::nullopt);
    FDateText.clear();
}

void TOneByOneExecutor::Write(int row) {
    FCurrentRow = row;
    TPgParams params;
    for (const std::optional<QString>& value : FValues)
        params.Add(value);
    TPgResult result;
    try {
        result = Execute([&] { return Connection().ExecPrepared(FStatementName, params); });
    } catch (const std::exception& error) {
        // Only the first 20 records log their date values, which keeps the log short when many
        // records fail.
        if (row <= LoggedDateRows && !FDateText.isEmpty())
            TLog::GetLogger().Error(QStringLiteral("In TUniDBWriter.Write, All Date: ") +
                                    FDateText);
        // The values are cleared even on failure, so the next record starts from all NULL.
        ClearRecord();
        FFailureText = FSql + QStringLiteral("\r\n") + ExceptionMessage(error);
        const auto* failure = dynamic_cast<const TException*>(&error);
        // The SQL state is passed on only when the error was a TException that carried one.
        throw TException(FFailureText, failure ? failure->SqlState() : QString());
    }
    ++FStoredRows;
    CountKeyedRows(result);
    ClearRecord();
}

// An update's tag tells the rows it updated; the counting upsert answers with a row.
void TOneByOneExecutor::CountKeyedRows(const TPgResult& result) {
    if (FCounts == TCounts::Updated) {
        // A negative RowsAffected is counted as 0.
        FUpdatedRows += int(std::max<qint64>(0, result.RowsAffected()));
    } else if (FCounts == TCounts::UpdatedAndInserted) {
        // The counting upsert must answer exactly one row with two columns: updated count, then
        // inserted count.
        if (result.RowCount() != 1 || result.FieldCount() != 2)
            throw TException(QStringLiteral("The upsert told no count of its rows"));
        FUpdatedRows += result.Value(0, 0).toInt();
        FInsertedRows += result.Value(0, 1).toInt();
    }
}

void TOneByOneExecutor::Finish() {
    Deallocate();
    FDateText.clear();
}

void TOneByOneExecutor::Deallocate() {
    if (FStatementName.isEmpty())
        return;
    // The name is cleared before deallocating, so a later call returns early even if this
    // deallocation throws.
    const QString name = std::exchange(FStatementName, QString());
    // Without a live connection the server statement is not deallocated; only the name is dropped.
    if (FConnection && FConnection->IsConnected())
        FConnection->Deallocate(name);
}
