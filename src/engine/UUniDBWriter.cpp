#include "engine/UUniDBWriter.h"

#include "app/UConfigSettings.h"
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

namespace {
// What a session of the copy may wait for a lock, as the server writes it.
QString LockTimeoutSetting(int seconds) {
    return QString::number(seconds) + QStringLiteral("s");
}
// TRUNCATE waits for every reader of the table; it gives up this soon.
constexpr int TruncateLockSeconds = 3;
} // namespace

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
    FUpdatedAtFinish = 0;
    FInsertedAtFinish = 0;
    FRolledBack = false;
    FBroken = false;
    if (FieldNames().isEmpty())
        throw TException(QStringLiteral("FieldNames is not init."));
    if (!FConnection)
        throw TException(QStringLiteral("TUniDBWriter has no connection"));
    DoBeforeWork();
    try {
        Guard([&] {
            LimitLockWaits();
            PrepareTarget();
        });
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

// A failure after which no record can be written (the connection is gone, a lock wait
// timed out) ends the work and is raised saying so; others pass as they are.
template <typename F> void TUniDBWriter::Guard(F&& step) {
    try {
        step();
    } catch (const TException& error) {
        if (!FConnection->IsConnected()) {
            FBroken = true;
            throw error.WithContext(
                QStringLiteral("The connection to the target database was lost: "));
        }
        if (TDBWriteExecutor::IsLockTimeout(error)) {
            FBroken = true;
            throw error.WithContext(
                QStringLiteral("Another session kept %1 locked longer than the %2 s that the "
                               "copy waits for a lock (\"LockTimeout\" of [DBWrite] in "
                               "config.ini): ")
                    .arg(SqlCreator().GetFullTableName())
                    .arg(TConfigSettings::LockTimeout()));
        }
        throw;
    }
}

// No statement of the work waits for a lock for ever; the session's own setting comes
// back at the end.
void TUniDBWriter::LimitLockWaits() {
    const TPgResult result = FConnection->Exec(
        QStringLiteral("select current_setting('lock_timeout'), set_config('lock_timeout', $1, "
                       "false)"),
        {LockTimeoutSetting(TConfigSettings::LockTimeout())});
    FSavedLockTimeout = result.Value(0, 0);
}

void TUniDBWriter::RestoreLockWaits() {
    if (FSavedLockTimeout.isNull())
        return;
    const QString saved = std::exchange(FSavedLockTimeout, QString());
    try {
        if (FConnection->IsConnected() && !FConnection->InTransaction())
            FConnection->Exec(QStringLiteral("select set_config('lock_timeout', $1, false)"),
                              {saved});
    } catch (const std::exception&) {
        // The setting only lasts as long as the session.
    }
}

// Replace empties the table first, in the transaction that fills it. TRUNCATE waits for
// every reader of the table (the copy's own source, when it reads this table, would
// never let go), so it runs only on a table no other session holds, and gives up soon;
// DELETE empties the table without waiting for readers, which keep seeing their rows.
void TUniDBWriter::PrepareTarget() {
    if (LoadType().toLower() != QLatin1String("replace"))
        return;
    // Emptying and filling commit together: until then every reader sees the old rows.
    if (!FConnection->InTransaction()) {
        FConnection->Begin();
        FInTransaction = true;
    }
    if (!TableInUse() && Truncate())
        return;
    const QString deleteSql = SqlCreator().GetDeleteSql();
    try {
        ExecuteStatement(*FConnection, [&] { return FConnection->Exec(deleteSql); });
    } catch (const TException& error) {
        throw TException(deleteSql + QStringLiteral("\r\n") + error.Message());
    }
}

bool TUniDBWriter::TableInUse() {
    const TPgResult result = FConnection->Exec(
        QStringLiteral("select exists (select 1 from pg_locks l left join pg_stat_activity a "
                       "on a.pid = l.pid where l.relation = to_regclass($1) and l.granted "
                       "and l.pid <> pg_backend_pid() and l.database = (select oid from "
                       "pg_database where datname = current_database()) and "
                       "coalesce(a.backend_type, '') <> 'autovacuum worker')"),
        {SqlCreator().GetFullTableName()});
    const bool inUse = result.Value(0, 0) == QLatin1String("t");
    if (inUse)
        TLog::GetLogger().Debug(QStringLiteral("TUniDBWriter: another session holds ") +
                                SqlCreator().GetFullTableName() +
                                QStringLiteral("; it is emptied with DELETE"));
    return inUse;
}

// False when the table could not be truncated: not allowed, or held by another session.
bool TUniDBWriter::Truncate() {
    const QString limit = QStringLiteral("select set_config('lock_timeout', $1, true)");
    FConnection->Exec(limit, {LockTimeoutSetting(TruncateLockSeconds)});
    bool done = true;
    try {
        ExecuteStatement(*FConnection,
                         [&] { return FConnection->Exec(SqlCreator().GetTruncateSql()); });
    } catch (const TException&) {
        done = false;
    }
    FConnection->Exec(limit, {LockTimeoutSetting(TConfigSettings::LockTimeout())});
    return done;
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
    Guard([&] { Executor().Write(FRowNumber); });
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
            KeepCounts(*executor);
        };
        try {
            Guard([&] { executor->Finish(); });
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
            Guard([&] { FConnection->Commit(); });
        } catch (...) {
            FRolledBack = true;
            FStoredAtFinish = 0;
            RestoreLockWaits();
            throw;
        }
    }
    RestoreLockWaits();
    DoAfterWork();
}

void TUniDBWriter::AbandonWork() {
    if (FExecutor)
        KeepCounts(*FExecutor);
    // Its destructor drops an unfinished chunk.
    FExecutor.reset();
    RollBack();
    RestoreLockWaits();
}

void TUniDBWriter::FlushWork() {
    if (FExecutor)
        Guard([&] { FExecutor->Finish(); });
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
    return FBroken || (FConnection && !FConnection->IsConnected());
}

void TUniDBWriter::KeepCounts(const TDBWriteExecutor& executor) {
    FStoredAtFinish = executor.StoredRows();
    FUpdatedAtFinish = executor.UpdatedRows();
    FInsertedAtFinish = executor.InsertedRows();
}

bool TUniDBWriter::Keyed() const {
    const QString loadType = LoadType().toLower();
    return loadType == QLatin1String("update") || loadType == QLatin1String("upsert");
}

// Counted as StoredRows is.
int TUniDBWriter::KeyedCount(int (TDBWriteExecutor::*count)() const, int atFinish) const {
    if (!Keyed())
        return -1;
    if (FInTransaction || FRolledBack)
        return 0;
    return FExecutor ? (FExecutor.get()->*count)() : atFinish;
}

int TUniDBWriter::UpdatedRows() const {
    return KeyedCount(&TDBWriteExecutor::UpdatedRows, FUpdatedAtFinish);
}

int TUniDBWriter::InsertedRows() const {
    return KeyedCount(&TDBWriteExecutor::InsertedRows, FInsertedAtFinish);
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
