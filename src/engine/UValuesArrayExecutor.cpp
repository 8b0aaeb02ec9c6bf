/*
 * Builds multi-row INSERT statements from records: SetValue fills one record's literals, Write
 * turns the record into a row text and queues it, and Flush sends the queued rows as one statement
 * once the batch is full or at Finish. A batch the database refuses is resent row by row, and rows
 * refused again are kept with their raw values for TakeRejectedRows. Start must run first, since
 * it sets the template, head and batch size that the other calls use.
 */
#include "engine/UValuesArrayExecutor.h"

#include "app/UException.h"
#include "db/USqlCreator.h"
#include "engine/UExceptionMessage.h"
#include "platform/UPgConnection.h"

void TValuesArrayExecutor::Start() {
    FBatchSize = DefaultBatchSize;
    RequireStandardStrings(Connection());
    TSqlCreator& creator = SqlCreator();
    creator.SetLiteralStyle(TLiteralStyle::StandardStrings);
    FRowTemplate = creator.GetValuesRow();
    FHead = creator.GetInsertHead();
    FPending.clear();
    FRejected.clear();
    FFailureText.clear();
    FStoredRows = 0;
    ClearRecord();
}

void TValuesArrayExecutor::ClearRecord() {
    const int count = FSqlCreator ? FSqlCreator->FieldCount() : 0;
    // Each column starts as the literal null, so a column that SetValue never reaches is inserted
    // as NULL.
    FCurrentTexts = QStringList(count, QStringLiteral("null"));
    FCurrentValues = QStringList(count, QString());
}

void TValuesArrayExecutor::SetValue(int, int column, const QString& text) {
    if (column < 0 || column >= FCurrentTexts.size())
        throw TException(QStringLiteral("No field at column %1").arg(column));
    SqlCreator().FillValue(FCurrentTexts, column, text);
    // The raw text is kept beside the literal so that a rejected row can be reported with the
    // values as given.
    FCurrentValues[column] = text;
}

void TValuesArrayExecutor::Write(int) {
    // Each row text begins with a line end, and Flush puts the commas between rows; the 100th
    // Write with the default batch size sends the batch.
    FPending.push_back({QStringLiteral("\r\n") + FRowTemplate.Join(FCurrentTexts), FCurrentValues});
    ClearRecord();
    if (int(FPending.size()) >= FBatchSize)
        Flush();
}

void TValuesArrayExecutor::Finish() {
    if (!FPending.empty())
        Flush();
}

void TValuesArrayExecutor::Run(const QString& sql) {
    Execute([&] { return Connection().Exec(sql); });
}

void TValuesArrayExecutor::Flush() {
    // The batch is done with, whatever happens to it.
    const std::vector<TPendingRow> pending = std::exchange(FPending, {});
    QString sql = FHead;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (i > 0)
            sql += QLatin1Char(',');
        sql += pending[i].Text;
    }
    try {
        Run(sql);
        FStoredRows += int(pending.size());
    } catch (const TException& error) {
        if (EndsTheWork(error))
            throw;
        RetryOneByOne(pending);
    }
}

// One statement per record, so that the good records of a refused batch are written and
// each refused one is reported on its own.
void TValuesArrayExecutor::RetryOneByOne(const std::vector<TPendingRow>& pending) {
    FFailureText.clear();
    for (const TPendingRow& row : pending) {
        const QString sql = FHead + row.Text;
        try {
            Run(sql);
            ++FStoredRows;
        } catch (const TException& error) {
            if (EndsTheWork(error))
                throw;
            // FFailureText gathers the texts of every row refused in this retry, and each
            // rejection keeps the failed statement together with the database message.
            FFailureText += row.Text;
            FRejected.push_back({row.Values, sql + QStringLiteral("\r\n") + error.Message()});
        }
    }
}

std::vector<TRejectedRow> TValuesArrayExecutor::TakeRejectedRows() {
    return std::exchange(FRejected, {});
}
