#pragma once

#include "db/UFieldType.h"
#include "db/UNameValueList.h"
#include "engine/UDateFormatParser.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

// The working description of one side of a copy: its fields in order with their
// kinds and database types, per-field date layouts and null markers, and for a
// target the schema, table, load type and update key. Field names are looked up
// exactly: PostgreSQL tells "ID" and "id" apart.
class TTableStruct {
public:
    static const QString DefaultLoadType; // "Replace"

    TTableStruct();
    virtual ~TTableStruct();
    TTableStruct(const TTableStruct&) = delete;
    TTableStruct& operator=(const TTableStruct&) = delete;

    // Empties the names and lists, and LoadType goes back to "Replace".
    void Clear();

    const QString& DBType() const { return FDBType; }
    // A new type brings that type's date parser; the empty type a plain one.
    void SetDBType(const QString& type);
    TDateFormatParser& DateParser() const { return *FDateParser; }

    void SetFieldNames(const QStringList& names) { FieldNames = names; }
    // The kind of a field, ftUnknown for a field without one.
    TFieldType FieldType(const QString& name) const {
        return FieldTypes.value(name, TFieldType::ftUnknown);
    }
    // One entry per field of FieldNames: its kind's name, e.g. "ftString".
    TNameValueList FieldTypeNames() const;
    // Date, time, date-time, timestamp or timestamp with offset.
    bool IsDateField(const QString& name) const;
    // Some field's date layout is to be detected from samples.
    bool HasAutoDetectDate() const;

    // Detects the date layout of every "auto detect" field from the sample rows,
    // whose column k belongs to FieldNames[k].
    void ReadSourceSample(const TSampleRows& samples);
    // For SQL-file output: which fields hold dates (with their templates) and
    // which hold numbers, decided from the sample rows.
    void ReadSourceSampleForToFile(const TSampleRows& samples);

    TNameValueList DateFormats;  // field -> date layout or template, or "auto detect"
    TNameValueList NullMarkers;  // field -> the text that stands for NULL there
    QStringList NumericFields;   // fields written as numbers
    QStringList AllFieldNames;   // every field of the table or query, in database order
    TNameValueList DBFieldTypes; // field -> the database's type text
    QHash<QString, TFieldType> FieldTypes;
    QStringList FieldNames;      // the fields taking part in the copy, in write order
    QString Schema;
    QString TableName;
    QString LoadType = DefaultLoadType;
    QString UpdateKey;

private:
    QString FDBType;
    std::unique_ptr<TDateFormatParser> FDateParser;
};
