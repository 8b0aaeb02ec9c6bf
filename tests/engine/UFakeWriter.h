/*
 * Provides an in-memory writer and convert item for engine tests. TFakeWriter gathers the values
 * set after NewRecord into Record. Write then either stores the record at once or, in batch mode,
 * queues it in Pending. The queue is flushed when it reaches 100 records and again in AfterWork,
 * and refused rows from a flush go to Rejected until TakeRejectedRows hands them over. TFakeItem
 * points at a reader and a writer it does not own and lets tests set the error allowance and the
 * item's place in a run.
 */
#pragma once

#include "app/UException.h"
#include "engine/UBadFileCreator.h"
#include "engine/UConvertItemContext.h"
#include "engine/UDataWriter.h"

#include <QList>
#include <set>
#include <utility>

// An in-memory target that refuses the records whose first value is in Refused, one
// at a time or, in batch mode, in batches of 100 that name each refused record.
class TFakeWriter : public TDataWriter {
public:
    explicit TFakeWriter(QStringList names = {"n"}) : Names(std::move(names)) {}

    QStringList FieldNames() const override { return Names; }
    void BeforeWork() override { ++BeforeWorkCount; }
    void AfterWork() override {
        ++AfterWorkCount;
        // This throws before the final flush, so in batch mode the queued records reach neither
        // Rows nor Rejected.
        if (FailAfterWork)
            throw TException(QStringLiteral("connection lost"));
        if (Batch && !Pending.isEmpty())
            Flush();
    }
    void NewRecord() override { Record.clear(); }
    void SetValue(int, const QString& text) override {
        if (text == QLatin1String("unsettable"))
            throw TException(QStringLiteral("cannot set"));
        // The column index is ignored and values are appended in call order, so Record.value(0) is
        // the first value set, which is the one Refused is checked against.
        Record << text;
    }
    void Write() override {
        if (!Batch) {
            // A refused record is thrown out before it reaches Rows.
            if (Refused.count(Record.value(0)))
                throw TException(QStringLiteral("refused ") + Record.value(0));
            Rows << Record;
            return;
        }
        Pending << Record;
        // With 250 records, flushes happen at the 100th and 200th, and AfterWork flushes the last
        // 50.
        if (Pending.size() == 100)
            Flush();
    }
    bool IsBatchMode() const override { return Batch; }
    QString Desc() const override { return QStringLiteral("To Fake"); }
    // This returns the rejected rows and leaves the list empty, so each refusal is reported once.
    std::vector<TRejectedRow> TakeRejectedRows() override { return std::exchange(Rejected, {}); }

    QStringList Names;
    bool Batch = false;
    bool FailAfterWork = false;
    std::set<QString> Refused;
    QList<QStringList> Rows;
    int BeforeWorkCount = 0;
    int AfterWorkCount = 0;

private:
    void Flush() {
        bool anyRefused = false;
        // Pending is emptied before the loop, so the exception at the end cannot leave rows to be
        // flushed twice, and accepted rows of the same batch are already in Rows when it is
        // thrown.
        for (const QStringList& row : std::exchange(Pending, {})) {
            if (Refused.count(row.value(0))) {
                Rejected.push_back({row, QStringLiteral("refused ") + row.value(0)});
                anyRefused = true;
            } else {
                Rows << row;
            }
        }
        if (anyRefused)
            throw TException(QStringLiteral("batch failed"));
    }

    QStringList Record;
    QList<QStringList> Pending;
    std::vector<TRejectedRow> Rejected;
};

class TFakeItem : public TConvertItemContext {
public:
    // Only addresses are kept: the reader and writer must outlive the item.
    TFakeItem(TDataReader& reader, TDataWriter& writer) : Reader(&reader), Writer(&writer) {}

    void Prepare() override { ++PrepareCount; }
    TDataReader& DataReader() override { return *Reader; }
    TDataWriter& DataWriter() override { return *Writer; }
    TBadFileCreator& BadFileCreator() override { return BadFile; }
    int GetErrorsToAllow() const override { return ErrorsToAllow; }
    void DoAfterDataReaderOpen() override { BadFile.Init(*Reader); }
    bool SharedDestination() const override { return Shared; }
    bool FirstItem() const override { return First; }
    bool LastItem() const override { return Last; }

    TDataReader* Reader;
    TDataWriter* Writer;
    TBadFileCreator BadFile;
    int ErrorsToAllow = 0;
    bool Shared = false;
    // Both default to true, as for a single item that is alone in its run.
    bool First = true;
    bool Last = true;
    int PrepareCount = 0;
};
