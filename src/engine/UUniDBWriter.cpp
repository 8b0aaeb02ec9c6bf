#include "engine/UUniDBWriter.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/USqlCreator.h"
#include "engine/UCopyExecutor.h"
#include "engine/UDBWriteExecutor.h"
#include "engine/UExceptionMessage.h"
#include "engine/UKeyedCopyExecutor.h"
#include "engine/UOneByOneExecutor.h"
#include "engine/UValuesArrayExecutor.h"
#include "platform/UPgConnection.h"

TUniDBWriter::TUniDBWriter() = default;

TUniDBWriter::~TUniDBWriter() = default;

void TUniDBWriter::SelectWriteMode() {
    FWriteMode = QStringLiteral("one_by_one");
}

void TUniDBWriter::DoBeforeWork() {}

void TUniDBWriter::DoBeforeExecutor() {}

void TUniDBWriter::DoAfterWork() {}

TDBWriteExecutor& TUniDBWriter::Executor() const {
    if (!FExecutor)
        throw TException(QStringLiteral("TUniDBWriter: BeforeWork has not run"));
    return *FExecutor;
}

void TUniDBWriter::BeforeWork() {
    FRowNumber = 0;
    FRejectedAtFinish.clear();
    FLastFailure.clear();
    FStoredAtFinish = 0;
    FRolledBack = false;
    if (FieldNames().isEmpty())
        throw TException(QStringLiteral("FieldNames is not init."));
    if (!FConnection)
        throw TException(QStringLiteral("TUniDBWriter has no connection"));
    DoBeforeWork();
    try {
        PrepareTarget();
        DoBeforeExecutor();
        SelectWriteMode();
        if (FWriteMode == QLatin1String("copy"))
            FExecutor = std::make_unique<TCopyExecutor>();
        else if (FWriteMode == QLatin1String("keyed_copy"))
            FExecutor = std::make_unique<TKeyedCopyExecutor>();
        else if (FWriteMode == QLatin1String("values_array"))
            FExecutor = std::make_unique<TValuesArrayExecutor>();
        else
            FExecutor = std::make_unique<TOneByOneExecutor>();
        TLog::GetLogger().Info(Desc() + QStringLiteral(", written through ") + WriteRoad());
        FExecutor->SetSqlCreator(&SqlCreator());
        FExecutor->SetFieldNames(FieldNames());
        FExecutor->SetConnection(FConnection);
        FExecutor->Start();
    } catch (...) {
        AbandonWork();
        throw;
    }
}

// Replace empties the table first: truncate, or delete where truncating is not allowed.
void TUniDBWriter::PrepareTarget() {
    if (LoadType().toLower() != QLatin1String("replace"))
        return;
    // Emptying and filling commit together: until then every reader sees the old rows.
    if (!FConnection->InTransaction()) {
        FConnection->Begin();
        FInTransaction = true;
    }
    try {
        ExecuteStatement(*FConnection,
                         [&] { return FConnection->Exec(SqlCreator().GetTruncateSql()); });
        return;
    } catch (const TException&) {
        // A role without the TRUNCATE privilege may still delete.
    }
    const QString deleteSql = SqlCreator().GetDeleteSql();
    try {
        ExecuteStatement(*FConnection, [&] { return FConnection->Exec(deleteSql); });
    } catch (const TException& error) {
        throw TException(deleteSql + QStringLiteral("\r\n") + error.Message());
    }
}

void TUniDBWriter::NewRecord() {
    if (FExecutor)
        FExecutor->ClearRecord();
}

void TUniDBWriter::SetValue(int column, const QString& text) {
    Executor().SetValue(FRowNumber, column, text);
}

bool TUniDBWriter::TakesRawValue(int column) const {
    return FExecutor && FExecutor->TakesRawValue(column);
}

void TUniDBWriter::SetRawValue(int column, QByteArrayView text, bool isNull) {
    Executor().SetRawValue(FRowNumber, column, text, isNull);
}

bool TUniDBWriter::TakesBinaryRows(const std::vector<quint32>& types) {
    return FExecutor && FExecutor->TakesBinaryRows(types);
}

bool TUniDBWriter::WantsBinaryRows() const {
    return FExecutor && FExecutor->WantsBinaryRows();
}

void TUniDBWriter::SetBinaryRow(const std::vector<std::optional<QByteArrayView>>& values) {
    Executor().SetBinaryRow(FRowNumber, values);
}

void TUniDBWriter::Write() {
    Executor().Write(FRowNumber);
    ++FRowNumber;
}

void TUniDBWriter::AfterWork() {
    if (FExecutor) {
        // The executor goes whether or not its last statement succeeds; what it refused
        // and its failure text stay for the converter to ask.
        std::unique_ptr<TDBWriteExecutor> executor = std::move(FExecutor);
        auto keep = [&] {
            for (TRejectedRow& row : executor->TakeRejectedRows())
                FRejectedAtFinish.push_back(std::move(row));
            FLastFailure = executor->FailureText();
            FStoredAtFinish = executor->StoredRows();
        };
        try {
            executor->Finish();
        } catch (...) {
            keep();
            RollBack();
            throw;
        }
        keep();
    }
    if (FInTransaction) {
        FInTransaction = false;
        try {
            FConnection->Commit();
        } catch (...) {
            FRolledBack = true;
            FStoredAtFinish = 0;
            throw;
        }
    }
    DoAfterWork();
}

void TUniDBWriter::AbandonWork() {
    if (FExecutor)
        FStoredAtFinish = FExecutor->StoredRows();
    // Its destructor drops an unfinished chunk.
    FExecutor.reset();
    RollBack();
}

void TUniDBWriter::FlushWork() {
    if (FExecutor)
        FExecutor->Finish();
}

void TUniDBWriter::StopWork() {
    if (FInTransaction)
        AbandonWork();
    else
        AfterWork();
}

// Drops the work's own transaction, and with it everything the work wrote.
void TUniDBWriter::RollBack() {
    if (!FInTransaction)
        return;
    FInTransaction = false;
    FRolledBack = true;
    FStoredAtFinish = 0;
    try {
        if (FConnection->IsConnected())
            FConnection->Rollback();
    } catch (const std::exception&) {
        // The server drops a transaction whose session failed.
    }
}

bool TUniDBWriter::IsBatchMode() const {
    return FWriteMode != QLatin1String("one_by_one");
}

QString TUniDBWriter::WriteRoad() const {
    if (FWriteMode == QLatin1String("copy"))
        return QStringLiteral("COPY");
    if (FWriteMode == QLatin1String("keyed_copy"))
        return LoadType().compare(QLatin1String("upsert"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("COPY into a temporary table, then UPDATE and INSERT")
                   : QStringLiteral("COPY into a temporary table, then UPDATE");
    if (FWriteMode == QLatin1String("values_array"))
        return QStringLiteral("multi-row inserts");
    return QStringLiteral("one statement per record");
}

bool TUniDBWriter::TargetLost() const {
    return FConnection && !FConnection->IsConnected();
}

int TUniDBWriter::StoredRows() const {
    // Nothing of a work in one transaction is stored before its commit.
    if (FInTransaction || FRolledBack)
        return 0;
    return FExecutor ? FExecutor->StoredRows() : FStoredAtFinish;
}

QString TUniDBWriter::LastStatement() const {
    return FExecutor ? FExecutor->FailureText() : FLastFailure;
}

QString TUniDBWriter::Desc() const {
    return QStringLiteral("To Table: ") +
           (TableStruct() ? SqlCreator().GetFullTableName() : QString());
}

std::vector<TRejectedRow> TUniDBWriter::TakeRejectedRows() {
    std::vector<TRejectedRow> rows = std::exchange(FRejectedAtFinish, {});
    if (FExecutor)
        for (TRejectedRow& row : FExecutor->TakeRejectedRows())
            rows.push_back(std::move(row));
    return rows;
}
