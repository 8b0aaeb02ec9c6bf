#pragma once

#include "engine/UDBWriter.h"

#include <memory>

class TDBWriteExecutor;
class TPgConnection;

// Writes into a table of the target connection through a write executor: "one_by_one"
// (a prepared statement per record), "values_array" (multi-row inserts), "copy"
// (COPY in chunks, a refused chunk written again through multi-row inserts) or
// "keyed_copy" (Update and Upsert: COPY into a temporary table, then set statements).
// Replace empties the table and writes the records in one transaction, so a work that
// fails or stops leaves the table as it was; the other load types commit as they go.
class TUniDBWriter : public TDBWriter {
public:
    TUniDBWriter();
    ~TUniDBWriter() override;

    void BeforeWork() override;
    void AfterWork() override;
    void NewRecord() override;
    void SetValue(int column, const QString& text) override;
    void Write() override;
    bool IsBatchMode() const override;
    QString LastStatement() const override;
    QString Desc() const override;
    std::vector<TRejectedRow> TakeRejectedRows() override;
    QString WriteRoad() const override;
    bool TakesRawValue(int column) const override;
    void SetRawValue(int column, QByteArrayView text, bool isNull) override;
    bool TakesBinaryRows(const std::vector<quint32>& types) override;
    bool WantsBinaryRows() const override;
    void SetBinaryRow(const std::vector<std::optional<QByteArrayView>>& values) override;
    bool TargetLost() const override;
    int StoredRows() const override;
    void AbandonWork() override;
    void StopWork() override;
    void FlushWork() override;
    bool RolledBack() const override { return FRolledBack; }
    int UpdatedRows() const override;
    int InsertedRows() const override;

    // Sets WriteMode; "one_by_one" here.
    virtual void SelectWriteMode();
    virtual void DoBeforeWork();
    virtual void DoBeforeExecutor();
    virtual void DoAfterWork();

    // The target connection, not owned.
    void SetConnection(TPgConnection* connection) { FConnection = connection; }
    TPgConnection* Connection() const { return FConnection; }
    const QString& WriteMode() const { return FWriteMode; }
    int RowNumber() const { return FRowNumber; }

protected:
    void SetWriteMode(const QString& mode) { FWriteMode = mode; }

private:
    template <typename F> void Guard(F&& step);
    void LimitLockWaits();
    void RestoreLockWaits();
    void PrepareTarget();
    bool TableInUse();
    bool Truncate();
    void RollBack();
    TDBWriteExecutor& Executor() const;
    // Keeps the counts of the executor that goes.
    void KeepCounts(const TDBWriteExecutor& executor);
    // Update or Upsert, whose counts of updated and inserted rows mean something.
    bool Keyed() const;
    int KeyedCount(int (TDBWriteExecutor::*count)() const, int atFinish) const;

    TPgConnection* FConnection = nullptr;
    std::unique_ptr<TDBWriteExecutor> FExecutor;
    int FRowNumber = 0;
    QString FWriteMode;
    std::vector<TRejectedRow> FRejectedAtFinish;
    QString FLastFailure;
    int FStoredAtFinish = 0;
    int FUpdatedAtFinish = 0;
    int FInsertedAtFinish = 0;
    // The work's own transaction is open (Replace).
    bool FInTransaction = false;
    bool FRolledBack = false;
    // A failure ended the work: no record can follow.
    bool FBroken = false;
    // The session's lock timeout before the work; null when not changed.
    QString FSavedLockTimeout;
};
