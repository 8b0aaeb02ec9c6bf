#pragma once

#include "db/UStatementTemplate.h"
#include "engine/UDBWriteExecutor.h"

// Collects records into one multi-row insert, executed every 100 records and at Finish.
// When a collected insert fails, its records are inserted one by one, and each record the
// target refuses is reported with its values and the database's message; the others are
// written. Values are SQL literals, so Start checks that the connection reads them exactly.
class TValuesArrayExecutor : public TDBWriteExecutor {
public:
    static constexpr int DefaultBatchSize = 100;

    void Start() override;
    void Finish() override;
    void Write(int row) override;
    void SetValue(int row, int column, const QString& text) override;
    void ClearRecord() override;
    std::vector<TRejectedRow> TakeRejectedRows() override;

    const QString& Head() const { return FHead; }

private:
    struct TPendingRow {
        QString Text;
        QStringList Values;
    };

    void Flush();
    void RetryOneByOne(const std::vector<TPendingRow>& pending);
    void Run(const QString& sql);

    QString FHead;
    TStatementTemplate FRowTemplate;
    QStringList FCurrentTexts;
    QStringList FCurrentValues;
    std::vector<TPendingRow> FPending;
    std::vector<TRejectedRow> FRejected;
};
