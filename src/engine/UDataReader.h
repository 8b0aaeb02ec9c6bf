#pragma once

#include "app/UObject.h"
#include "db/UFieldType.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// The source side of a copy: walks records forward and hands out each column's value
// as text. A NULL value is a null QString, empty text an empty non-null one.
// Columns count from 0, records (Index) from 1.
class TDataReader : public TObject {
public:
    virtual int Index() const;
    // " Row " and the current record position, for error texts.
    virtual QString Position() const;
    virtual bool HasHeaderRow() const;
    virtual QString Describe() const;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void OpenAll();
    // Opens only the first count records where the source allows it.
    virtual void OpenFirst(int count);
    // Moves forward until Index equals index; never moves back.
    virtual void GotoIndex(int index) = 0;
    // True while the current record exists.
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual QString FieldName(int column) const = 0;
    virtual QString Value(int column) const = 0;
    // The value in the form in which it is written.
    virtual QString FilteredValue(int column) const;
    // True when RawValue gives the written form of every column as the source's own
    // UTF-8 text, so that a writer may take it without a QString in between.
    virtual bool GivesRawValues() const;
    // The current record's value as UTF-8 text, valid until Next; false for NULL.
    virtual bool RawValue(int column, QByteArrayView& text) const;
    // The columns' type ids when RawValue can give every value in its type's binary
    // form instead; empty when it cannot.
    virtual std::vector<quint32> BinaryValueTypes() const;
    // RawValue gives binary forms from a later record on, told by RawValuesBinary.
    virtual void StartBinaryValues();
    // True when the current record's raw values are in binary form.
    virtual bool RawValuesBinary() const;
    // Every raw value of the current record at once, std::nullopt for NULL; valid until Next.
    virtual void RawValues(std::vector<std::optional<QByteArrayView>>& values) const;
    // Total number of records, -1 when counting failed. May wait for a count that
    // is still running.
    virtual int RecordCount() const = 0;
    // False while the records are still being counted, so that RecordCount would
    // wait. Never blocks.
    virtual bool RecordCountKnown() const;
    virtual int ColumnCount() const = 0;
    // True when no record count can be given in advance.
    virtual bool NoRecordCount() const;
    virtual QString Desc() const = 0;
    // Full path of the rejected-row file for this source.
    virtual QString BadFileName() const = 0;

    // OpenFirst for the copy that follows: a source that cannot be sampled without
    // changing data runs here, once, for the copy; Open then reads that run.
    virtual void OpenFirstForCopy(int count);
    // The kind of an open source's column; ftUnknown when it does not say.
    virtual TFieldType FieldKind(int column) const;
    // Close for a copy that did not take every record read (it failed, was stopped or
    // lost records): a source whose reading changed data takes that change back. True
    // when there was such a change.
    virtual bool Discard();

    void SetHasHeaderRow(bool hasHeaderRow) { FHasHeaderRow = hasHeaderRow; }

protected:
    void SetIndex(int index) { FIndex = index; }

private:
    bool FHasHeaderRow = false;
    int FIndex = 0;
};
