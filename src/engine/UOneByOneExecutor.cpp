#include "engine/UOneByOneExecutor.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBUtil.h"
#include "db/USqlCreator.h"
#include "engine/UExceptionMessage.h"
#include "platform/UPgConnection.h"

namespace {
// Date values of records up to this one are logged when the record fails.
constexpr int LoggedDateRows = 20;
} // namespace

TOneByOneExecutor::~TOneByOneExecutor() {
    try {
        Deallocate();
    } catch (const std::exception&) {
        // A lost connection has forgotten the statement anyway.
    }
}

void TOneByOneExecutor::Start() {
    FDateText.clear();
    FBatchSize = 1000;
    Deallocate();
    TSqlCreator& creator = SqlCreator();
    creator.SetLiteralStyle(TLiteralStyle::StandardStrings);
    const TStatementTemplate statement =
        FMidCopy ? creator.GetTemplateKeepingFormats() : creator.GetTemplate();
    QStringList slots;
    for (int i = 0; i < creator.FieldCount(); ++i)
        slots << creator.ParamSlot(i);
    FSql = statement.Join(slots);
    // Values are bound; only date formats go into the statement as literals.
    if (creator.HasDateConversions())
        RequireStandardStrings(Connection());
    const QString name = QString::fromLatin1(Connection().NextObjectName("rowferry_write"));
    try {
        Connection().Prepare(name, FSql, creator.FieldCount());
    } catch (const std::exception& error) {
        throw TException(FSql + QStringLiteral("\r\n") + ExceptionMessage(error));
    }
    FStatementName = name;
    FStoredRows = 0;
    FValues.assign(size_t(creator.FieldCount()), std::nullopt);
}

void TOneByOneExecutor::SetValue(int, int column, const QString& text) {
    const QString name = FFieldNames.value(column);
    try {
        if (column < 0 || size_t(column) >= FValues.size())
            throw TException(QStringLiteral("No field at column %1").arg(column));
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
    try {
        Execute([&] { return Connection().ExecPrepared(FStatementName, params); });
    } catch (const std::exception& error) {
        if (row <= LoggedDateRows && !FDateText.isEmpty())
            TLog::GetLogger().Error(QStringLiteral("In TUniDBWriter.Write, All Date: ") +
                                    FDateText);
        ClearRecord();
        FFailureText = FSql + QStringLiteral("\r\n") + ExceptionMessage(error);
        const auto* failure = dynamic_cast<const TException*>(&error);
        throw TException(FFailureText, failure ? failure->SqlState() : QString());
    }
    ++FStoredRows;
    ClearRecord();
}

void TOneByOneExecutor::Finish() {
    Deallocate();
    FDateText.clear();
}

void TOneByOneExecutor::Deallocate() {
    if (FStatementName.isEmpty())
        return;
    const QString name = std::exchange(FStatementName, QString());
    if (FConnection && FConnection->IsConnected())
        FConnection->Deallocate(name);
}
