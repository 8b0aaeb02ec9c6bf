#pragma once

#include "engine/UDataWriter.h"
#include "engine/UIterativeConverter.h"

class TBadFileCreator;
class TConvertItemContext;
class TDataReader;

// Copies one convert item: its reader's records go to its writer, and records that fail
// go to its rejected-row file. The session executor reuses one converter for every item.
class TGridDataConverter : public TIterativeConverter {
public:
    void Init() override;
    void StartConvert() override;
    void EndConvert() override;
    void Finalize() override;
    void Abandon() override;
    bool HasNext() override;
    void Next() override;
    void ConvertOneRecord() override;
    bool NoTotal() const override;
    // Takes the reader's total, or leaves Total at -1 while the reader still counts;
    // the loop then takes it once known.
    void CalcTotalRows() override;
    int CurrentIndex() const override;

    // The item to copy; not owned.
    void SetItem(TConvertItemContext* item) { FItem = item; }
    TConvertItemContext* Item() const { return FItem; }

private:
    struct TWriteOutcome {
        bool Failed = false;
        QString Message;
        std::vector<TRejectedRow> Rejected;
    };

    // Runs a writer step, catching its failure, and takes the records it refused.
    TWriteOutcome CallWriter(void (TDataWriter::*step)());
    bool ConvertValues();
    bool ConvertRawValue(int column);
    bool ConvertBinaryRecord();
    void OfferBinaryRows();
    void TakeTotal();
    void TakeStoredRows();
    void TakeKeyedCounts();
    void TakeWriterOutcome(const TWriteOutcome& outcome);
    bool TookEveryRecordRead() const;
    bool StartsWriter() const;
    bool FinishesWriter() const;
    // Each refused record of a batch is one error and one rejected-row line.
    int RejectRows(const std::vector<TRejectedRow>& rows);
    void LogWriteFailure(const QString& where, const QString& message);
    void ReadError(const QString& message);
    void SetValueError(const QString& message, int column, const QString& value);
    void WriteError(const QString& message);

    TConvertItemContext* FItem = nullptr;
    int FColumnCount = 0;
    // Columns whose values go from reader to writer as the source's own text.
    std::vector<char> FRawColumns;
    // The writer takes records in binary form and has not asked for them yet; the
    // reader gives them.
    bool FBinaryOffered = false;
    bool FBinaryStarted = false;
    std::vector<std::optional<QByteArrayView>> FBinaryValues;
    TDataReader* FReader = nullptr;
    TDataWriter* FWriter = nullptr;
    TBadFileCreator* FBadFile = nullptr;
    bool FTotalPending = false;
    // What a shared writer had stored before this item.
    int FStoredBefore = 0;
    int FRecordsToTotalCheck = 0;
    // Records that failed and went to no rejected-row file.
    int FUnsavedErrors = 0;
};
