#pragma once

#include "db/UNameValueList.h"
#include "session/UDataConvertModel.h"

#include <QStringList>

class TDataWriter;

// One destination column of the column list: its name, the target's type (shown only),
// a date or number format and the text that stands for NULL.
struct TDestField {
    QString Name;
    QString DBType;
    QString Format;
    QString NullIf;
};

// The destination side of one item: the destination columns in write order with their
// formats and NULL markers, and the writer chosen for the copy.
class TDestOptions : public TDataConvertModel {
public:
    // The format that asks for detection from the source's samples.
    static QString AutoDetect() { return QStringLiteral("auto detect"); }

    TDestOptions();
    ~TDestOptions() override;

    bool SameAs(const TDataConvertModel& other) const override;

    virtual void CreateWriters() = 0;
    virtual void FreeWriters() {}
    virtual void ChooseWriter() = 0;
    virtual bool CanConvert() const { return true; }
    virtual QString GetLongName() const = 0;
    virtual QString GetShortName() const = 0;
    // The column list becomes every field of the target, each with "auto detect".
    virtual void ResetColumns() = 0;
    // Raises when the columns the source feeds, in write order, cannot carry the copy
    // (an update key among them, say); called before the target is touched.
    virtual void CheckFedColumns(const QStringList& fed) const {}

    // Settles which target column each chosen source column feeds, given the source's
    // column names in read order; without a stored column list by name, else by position.
    virtual void MatchSourceColumns(const QStringList& sourceColumns) {}
    // Prepares the target's structure (Refresh), matches the source's columns and
    // chooses the writer.
    void PrepareConvert(const QStringList& sourceColumns);
    TDataWriter* CurrentWriter() const { return FCurrentWriter; }

    QList<TDestField> DestFields() const;
    void SetDestFields(const QList<TDestField>& fields);
    void ClearColumns();
    void AddColumn(const TDestField& field);

    // The "DestFields" value: entries "name;type;format;nullif" joined by "|".
    QString DestFieldsText() const;
    // Reads a "DestFields" value; raises the parse error naming the entry that is malformed.
    void ReadDestFieldsText(const QString& value);

    QStringList DestColumnNames;
    TNameValueList Formats;
    TNameValueList NullIfs;
    // Source columns that feed nothing: their target columns are computed by the database.
    QStringList SkippedSourceColumns;
    // Set by the many-to-one session: items share this destination and its writer.
    bool SharedDestination = false;
    bool FirstItem = false;
    bool LastItem = false;

protected:
    void SetCurrentWriter(TDataWriter* writer) { FCurrentWriter = writer; }
    // The target's type of a destination column, for the column list; empty by default.
    virtual QString DBTypeOf(const QString& column) const;

private:
    TDataWriter* FCurrentWriter = nullptr;
};
