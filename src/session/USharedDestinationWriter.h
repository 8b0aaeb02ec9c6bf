#pragma once

#include "engine/UDataWriter.h"

// The writer that several items of a run share: it passes everything to the
// destination's writer and remembers whether the work was begun and finished, so that
// the run can finish it when the item meant to do so did not get that far.
class TSharedDestinationWriter : public TDataWriter {
public:
    explicit TSharedDestinationWriter(TDataWriter& inner) : FInner(&inner) {}

    QStringList FieldNames() const override { return FInner->FieldNames(); }
    void BeforeWork() override;
    void AfterWork() override;
    void NewRecord() override { FInner->NewRecord(); }
    void SetValue(int column, const QString& text) override { FInner->SetValue(column, text); }
    void Write() override { FInner->Write(); }
    bool IsBatchMode() const override { return FInner->IsBatchMode(); }
    QString LastStatement() const override { return FInner->LastStatement(); }
    QString Desc() const override { return FInner->Desc(); }
    bool NeedsSourceStruct() const override { return FInner->NeedsSourceStruct(); }
    void InitBySourceTableStruct(const TTableStruct& structure) override {
        FInner->InitBySourceTableStruct(structure);
    }
    bool NeedsSourceSample() const override { return FInner->NeedsSourceSample(); }
    void ReadSourceSample(const QList<QStringList>& samples) override {
        FInner->ReadSourceSample(samples);
    }
    std::vector<TRejectedRow> TakeRejectedRows() override { return FInner->TakeRejectedRows(); }
    bool TargetLost() const override { return FInner->TargetLost(); }
    int StoredRows() const override { return FInner->StoredRows(); }
    void AbandonWork() override;
    void StopWork() override;
    void FlushWork() override { FInner->FlushWork(); }
    bool RolledBack() const override { return FInner->RolledBack(); }
    int UpdatedRows() const override { return FInner->UpdatedRows(); }
    int InsertedRows() const override { return FInner->InsertedRows(); }

    bool Started() const { return FStarted; }
    // Begun and not finished: records may wait in the writer.
    bool Open() const { return FStarted && !FFinished; }

private:
    TDataWriter* FInner;
    bool FStarted = false;
    bool FFinished = false;
};
