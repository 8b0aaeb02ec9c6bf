#include "engine/UGridDataConverter.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "engine/UBadFileCreator.h"
#include "engine/UConvertItemContext.h"
#include "engine/UDataReader.h"
#include "engine/UExceptionMessage.h"

#include <algorithm>

namespace {
// Write failures after this many errors no longer get a debug line each.
constexpr int DetailedWriteFailures = 20;
// Records between two looks at whether a running count has ended.
constexpr int TotalCheckRecords = 1024;

void Debug(const QString& text) {
    TLog::GetLogger().Debug(text);
}

// "Col: 0  Value: 7  Length: 1" lines describing a record's values.
QString DescribeValues(const QStringList& values) {
    QString text;
    for (int c = 0; c < values.size(); ++c) {
        const QString value = values[c].trimmed();
        text += QStringLiteral("Col: ") + QString::number(c) + QStringLiteral("  Value: ") + value +
                QStringLiteral("  Length: ") + QString::number(value.size()) + QStringLiteral("\r\n");
    }
    return text;
}
} // namespace

void TGridDataConverter::Init() {
    FReader = nullptr;
    FWriter = nullptr;
    FBadFile = nullptr;
    FUnsavedErrors = 0;
    if (!FItem)
        throw TException(QStringLiteral("TGridDataConverter.Init: no convert item"));
    Debug(QStringLiteral("TGridDataConverter.Init ConvertItem.Prepare"));
    FItem->Prepare();
    Debug(QStringLiteral("TGridDataConverter.Init DataReader"));
    FReader = &FItem->DataReader();
    Debug(QStringLiteral("TGridDataConverter.Init DataWriter"));
    FWriter = &FItem->DataWriter();
    Debug(QStringLiteral("TGridDataConverter.Init BadFileCreator"));
    FBadFile = &FItem->BadFileCreator();
    SetMaxErrors(FItem->GetErrorsToAllow());
    Status().SourceDesc = FReader->Desc();
    Status().TargetDesc = FWriter->Desc();
    Debug(QStringLiteral("TGridDataConverter.Init DataReader.Open"));
    FReader->Open();
    Debug(QStringLiteral("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen"));
    FItem->DoAfterDataReaderOpen();
    Debug(QStringLiteral("TGridDataConverter.Init BadFileCreator.StartCreate"));
    FBadFile->StartCreate();
    FColumnCount = FReader->ColumnCount();
}

bool TGridDataConverter::StartsWriter() const {
    return !FItem->SharedDestination() || FItem->FirstItem();
}

bool TGridDataConverter::FinishesWriter() const {
    return !FItem->SharedDestination() || FItem->LastItem();
}

void TGridDataConverter::StartConvert() {
    TIterativeConverter::StartConvert();
    if (StartsWriter()) {
        Debug(QStringLiteral("TGridDataConverter.StartConvert DataWriter.BeforeWork"));
        FWriter->BeforeWork();
    }
    Status().WriteRoad = FWriter->WriteRoad();
    FStoredBefore = StartsWriter() ? 0 : std::max(0, FWriter->StoredRows());
    FRawColumns.assign(size_t(std::max(FColumnCount, 0)), 0);
    if (FReader->GivesRawValues())
        for (int c = 0; c < FColumnCount; ++c)
            FRawColumns[size_t(c)] = FWriter->TakesRawValue(c) ? 1 : 0;
    OfferBinaryRows();
    Debug(QStringLiteral("TGridDataConverter.StartConvert DataReader.GotoIndex"));
    // A count still running means more records than the first fetch.
    if (!FReader->NoRecordCount() && (FTotalPending || FReader->RecordCount() > 0))
        FReader->GotoIndex(1);
    Debug(QStringLiteral("TGridDataConverter.StartConvert Done"));
}

// Binary values when every column goes over raw and the writer can take their types.
void TGridDataConverter::OfferBinaryRows() {
    FBinaryOffered = FBinaryStarted = false;
    if (FColumnCount == 0 ||
        std::count(FRawColumns.begin(), FRawColumns.end(), 1) != FColumnCount)
        return;
    const std::vector<quint32> types = FReader->BinaryValueTypes();
    FBinaryOffered = int(types.size()) == FColumnCount && FWriter->TakesBinaryRows(types);
    Debug(QStringLiteral("TGridDataConverter.StartConvert binary rows ") +
          QLatin1String(FBinaryOffered ? "offered" : "not offered"));
}

void TGridDataConverter::ConvertOneRecord() {
    if (FBinaryOffered && FWriter->WantsBinaryRows()) {
        FReader->StartBinaryValues();
        FBinaryOffered = false;
        FBinaryStarted = true;
        Status().WriteRoad += QStringLiteral(", values in binary form");
    }
    FWriter->NewRecord();
    const bool binary = FBinaryStarted && FReader->RawValuesBinary();
    if (!(binary ? ConvertBinaryRecord() : ConvertValues()))
        return;
    const TWriteOutcome outcome = CallWriter(&TDataWriter::Write);
    if (outcome.Failed && FWriter->TargetLost()) {
        RejectRows(outcome.Rejected);
        throw TException(outcome.Message);
    }
    // A batch write that names its refused records has taken this one into the batch.
    if (!outcome.Failed || !outcome.Rejected.empty())
        ++Status().Written;
    if (!outcome.Rejected.empty()) {
        RejectRows(outcome.Rejected);
    } else if (outcome.Failed) {
        LogWriteFailure(FReader->Position(), outcome.Message);
        WriteError(outcome.Message);
    }
}

// Every value of the record in binary form, in one step; false when it failed, the
// error counted.
bool TGridDataConverter::ConvertBinaryRecord() {
    try {
        FReader->RawValues(FBinaryValues);
    } catch (const std::exception& error) {
        ReadError(ExceptionMessage(error));
        return false;
    }
    try {
        FWriter->SetBinaryRow(FBinaryValues);
    } catch (const std::exception& error) {
        WriteError(ExceptionMessage(error));
        return false;
    }
    return true;
}

// The values one by one; false when one failed, the error counted.
bool TGridDataConverter::ConvertValues() {
    for (int c = 0; c < FColumnCount; ++c) {
        if (FRawColumns[size_t(c)]) {
            if (!ConvertRawValue(c))
                return false;
            continue;
        }
        QString value;
        try {
            value = FReader->FilteredValue(c);
        } catch (const std::exception& error) {
            Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(") +
                  QString::number(c) + QLatin1Char(')'));
            ReadError(ExceptionMessage(error));
            return false;
        }
        try {
            FWriter->SetValue(c, value);
        } catch (const std::exception& error) {
            Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(") +
                  QString::number(c) + QLatin1Char(')'));
            SetValueError(ExceptionMessage(error), c, value);
            return false;
        }
    }
    return true;
}

// The value goes over as the source's own text; false when it failed, the error counted.
bool TGridDataConverter::ConvertRawValue(int column) {
    QByteArrayView text;
    bool isNull = false;
    try {
        isNull = !FReader->RawValue(column, text);
    } catch (const std::exception& error) {
        ReadError(ExceptionMessage(error));
        return false;
    }
    try {
        FWriter->SetRawValue(column, text, isNull);
    } catch (const std::exception& error) {
        SetValueError(ExceptionMessage(error), column, TextOfRawValue(text, isNull));
        return false;
    }
    return true;
}

TGridDataConverter::TWriteOutcome TGridDataConverter::CallWriter(void (TDataWriter::*step)()) {
    TWriteOutcome outcome;
    try {
        (FWriter->*step)();
    } catch (const std::exception& error) {
        outcome.Failed = true;
        outcome.Message = ExceptionMessage(error);
    }
    outcome.Rejected = FWriter->TakeRejectedRows();
    return outcome;
}

void TGridDataConverter::LogWriteFailure(const QString& where, const QString& message) {
    const int errors = Status().ErrorCount;
    if (errors < DetailedWriteFailures)
        Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write ") + where +
              QStringLiteral(": ") + message);
    else if (errors == DetailedWriteFailures)
        Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"));
}

int TGridDataConverter::RejectRows(const std::vector<TRejectedRow>& rows) {
    for (const TRejectedRow& row : rows) {
        LogWriteFailure(QStringLiteral("in batch"), row.Message);
        AddError();
        Status().Written = std::max(0, Status().Written - 1);
        FBadFile->WriteValues(row.Values);
        RecordError(QStringLiteral("Write Data Error, in batch\r\n") + DescribeValues(row.Values),
                    row.Message);
    }
    return int(rows.size());
}

void TGridDataConverter::ReadError(const QString& message) {
    AddError();
    ++FUnsavedErrors;
    RecordError(QStringLiteral("Read Data Error, at: ") + FReader->Position(), message);
}

void TGridDataConverter::SetValueError(const QString& message, int column, const QString& value) {
    AddError();
    const QString text = QStringLiteral("Set Value Error, at ") + FReader->Position() +
                         QStringLiteral(", Col: ") + QString::number(column) + QStringLiteral(" [") +
                         FReader->FieldName(column) + QStringLiteral("], Value: ") + value;
    FBadFile->WriteRecord();
    RecordError(text, message);
}

void TGridDataConverter::WriteError(const QString& message) {
    AddError();
    QStringList values;
    try {
        for (int c = 0; c < FColumnCount; ++c)
            values << FReader->Value(c);
    } catch (const std::exception&) {
        // The description stays short; the message says what failed.
    }
    FBadFile->WriteRecord();
    RecordError(QStringLiteral("Write Data Error, at: ") + FReader->Position() +
                    QStringLiteral("\r\n") + DescribeValues(values),
                message);
}

void TGridDataConverter::EndConvert() {
    // A run stopped early waits for the count as it did when counting came first.
    if (FTotalPending)
        TakeTotal();
    // Fewer records than counted, with no stop: the rest went missing.
    const int read = CurrentIndex() - 1;
    if (!IsStopRequested() && Status().StopReason.isEmpty() && !NoTotal() &&
        read < Status().Total)
        throw TException(QStringLiteral("Reading the source ended after %1 of its %2 records.")
                             .arg(read)
                             .arg(Status().Total));
    try {
        if (FinishesWriter()) {
            // A work cut short is not finished as if it had come to its end; the records
            // the writer still holds may cut it short too.
            bool cut = IsStopRequested() || !Status().StopReason.isEmpty();
            if (!cut) {
                Debug(QStringLiteral("TGridDataConverter.EndConvert DataWriter.FlushWork"));
                TakeWriterOutcome(CallWriter(&TDataWriter::FlushWork));
                cut = ErrorLimitExceeded();
            }
            Debug(QStringLiteral("TGridDataConverter.EndConvert DataWriter.AfterWork"));
            TakeWriterOutcome(CallWriter(cut ? &TDataWriter::StopWork : &TDataWriter::AfterWork));
            if (FWriter->RolledBack()) {
                Status().RolledBack = true;
                TakeStoredRows();
            }
        }
        Debug(QStringLiteral("TGridDataConverter.EndConvert Done"));
    } catch (const std::exception& error) {
        Status().Failed = true;
        Status().Stopped = IsStopRequested();
        FWriter->AbandonWork();
        Status().RolledBack = FWriter->RolledBack();
        TakeStoredRows();
        IndexError(ExceptionMessage(error));
        return;
    }
    if (FBadFile->HasContent())
        IndexError(QStringLiteral("Please see the Bad File: ") + FBadFile->FileName() +
                   QLatin1Char('.'));
    TakeKeyedCounts();
    TIterativeConverter::EndConvert();
}

// The records the writer refused at the end of the work count; a failure that they do
// not explain fails the item.
void TGridDataConverter::TakeWriterOutcome(const TWriteOutcome& outcome) {
    const int refused = RejectRows(outcome.Rejected);
    Status().Current = std::max(0, Status().Current - refused);
    if (outcome.Failed && FWriter->TargetLost())
        throw TException(outcome.Message);
    // Records still queued in the writer are lost: the item as a whole failed.
    if (outcome.Failed && refused == 0)
        throw TException(outcome.Message);
}

void TGridDataConverter::Abandon() {
    if (!FWriter)
        return;
    if (FinishesWriter() || FWriter->TargetLost())
        FWriter->AbandonWork();
    Status().RolledBack = FWriter->RolledBack();
    TakeStoredRows();
}

// After a failure the item counts what the target holds of it.
void TGridDataConverter::TakeStoredRows() {
    const int stored = FWriter ? FWriter->StoredRows() : -1;
    if (stored >= 0)
        Status().Current = std::max(0, stored - FStoredBefore);
    TakeKeyedCounts();
}

// Items that share a writer cannot tell their own part: a chunk may hold records of two.
void TGridDataConverter::TakeKeyedCounts() {
    const bool own = FWriter && FItem && !FItem->SharedDestination();
    Status().Updated = own ? FWriter->UpdatedRows() : -1;
    Status().Inserted = own ? FWriter->InsertedRows() : -1;
}

void TGridDataConverter::Finalize() {
    if (FBadFile)
        FBadFile->Finish();
    if (!FReader)
        return;
    if (TookEveryRecordRead()) {
        FReader->Close();
        return;
    }
    if (FReader->Discard()) {
        Status().SourceRolledBack = true;
        TLog::GetLogger().Info(TConvertStatus::SourceRolledBackText());
    }
}

// Every record read is in the target or in the rejected-row file: a source whose reading
// changed data may keep that change.
bool TGridDataConverter::TookEveryRecordRead() const {
    const TConvertStatus& status = Status();
    return !status.Failed && !status.Stopped && !IsStopRequested() && status.StopReason.isEmpty() &&
           !status.RolledBack && FUnsavedErrors == 0 &&
           (!FBadFile || FBadFile->UnsavedCount() == 0);
}

bool TGridDataConverter::HasNext() {
    return FReader->HasNext();
}

void TGridDataConverter::Next() {
    try {
        FReader->Next();
    } catch (const std::exception& error) {
        // The rows after the failure cannot be read: the copy ends.
        throw TException(QStringLiteral("Reading the source failed: ") + ExceptionMessage(error));
    }
    if (FTotalPending && --FRecordsToTotalCheck <= 0) {
        FRecordsToTotalCheck = TotalCheckRecords;
        if (FReader->RecordCountKnown())
            TakeTotal();
    }
}

bool TGridDataConverter::NoTotal() const {
    return FReader->NoRecordCount() || Status().Total == -1;
}

void TGridDataConverter::CalcTotalRows() {
    FTotalPending = !FReader->NoRecordCount() && !FReader->RecordCountKnown();
    if (!FTotalPending) {
        TakeTotal();
        return;
    }
    // The loop ends with the records; the total comes when the count does.
    Status().Total = -1;
    FRecordsToTotalCheck = TotalCheckRecords;
    Debug(QStringLiteral("CalcTotalRows: counting while the records are read"));
}

void TGridDataConverter::TakeTotal() {
    FTotalPending = false;
    Status().Total = FReader->RecordCount();
    Debug(QStringLiteral("CalcTotalRows: ") + QString::number(Status().Total));
}

int TGridDataConverter::CurrentIndex() const {
    return FReader ? FReader->Index() : 0;
}
