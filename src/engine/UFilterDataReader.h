#pragma once

#include "engine/UDataReader.h"

// A reader that narrows another one; it forwards to the wrapped reader, which it
// does not own. OpenAll, OpenFirst and NoRecordCount keep the base behaviour, so
// OpenFirst on a wrapper opens the wrapped reader fully.
class TFilterDataReader : public TDataReader {
public:
    explicit TFilterDataReader(TDataReader& inner) : FInner(&inner) {}

    int Index() const override { return FInner->Index(); }
    QString Position() const override { return FInner->Position(); }
    bool HasHeaderRow() const override { return FInner->HasHeaderRow(); }
    QString Describe() const override;
    void Open() override { FInner->Open(); }
    void Close() override { FInner->Close(); }
    void GotoIndex(int index) override { FInner->GotoIndex(index); }
    bool HasNext() override { return FInner->HasNext(); }
    void Next() override { FInner->Next(); }
    QString FieldName(int column) const override { return FInner->FieldName(column); }
    QString Value(int column) const override { return FInner->Value(column); }
    QString FilteredValue(int column) const override { return FInner->FilteredValue(column); }
    int RecordCount() const override { return FInner->RecordCount(); }
    bool RecordCountKnown() const override { return FInner->RecordCountKnown(); }
    int ColumnCount() const override { return FInner->ColumnCount(); }
    QString Desc() const override { return FInner->Desc(); }
    QString BadFileName() const override { return FInner->BadFileName(); }
    bool Discard() override { return FInner->Discard(); }

    TDataReader& Inner() const { return *FInner; }

private:
    TDataReader* FInner;
};
