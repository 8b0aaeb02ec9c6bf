#pragma once

#include "db/UFieldType.h"
#include "db/USqlLiteral.h"
#include "db/UStatementTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TDBHelper;
class TDBTableStruct;
class TNumberFormatParser;
enum class TNumberFormat;

// Builds the statements that put rows into a target table (insert, update, upsert,
// truncate, delete) and the SQL text of each value, over the destination structure.
//
// Statements are built by position: a template is split once into literal pieces and
// one slot per field use, and a row is the pieces joined with its values' texts.
//
// How a value is written depends on where it came from. A value that a database source
// gave for a non-character column is in that database's own text form and exact: it is
// written as it is (only the field's null marker turns it into NULL), and the target
// column's type reads it. Text-shaped values (a character source column, or a source
// that is no database) go through the conversions for dates, numbers and booleans
// typed by people: "1,234.50", "Yes", "05.03.2024", null-date texts and "N/A".
class TSqlCreator {
public:
    TSqlCreator();
    virtual ~TSqlCreator();
    TSqlCreator(const TSqlCreator&) = delete;
    TSqlCreator& operator=(const TSqlCreator&) = delete;

    // Puts the SQL text of the value for field index into fieldTexts[index], the texts
    // that a template joins into one row (see SqlValue).
    virtual void FillValue(QStringList& fieldTexts, int index, const QString& value);

    // The destination structure, not owned.
    void SetTableStruct(TDBTableStruct* structure);
    TDBTableStruct* TableStruct() const { return FTableStruct; }
    // Lets the structure decide date and number fields from sample rows (SQL files).
    void SetSamples(const QList<QStringList>& rows);
    // The source fields of a number kind are written as numbers when kinds are unknown.
    void SetSourceFieldTypes(const QHash<QString, TFieldType>& types);
    // Where the values come from: the kind of the source column feeding each field, in
    // write order, and whether a database gave them in its own text form. Call it before
    // sampling: a field whose date format is empty or "auto detect" at that moment has
    // no format chosen by the user.
    void SetSourceColumns(const QList<TFieldType>& kinds, bool fromDatabase);
    // StandardStrings for a checked connection, AnySetting for files.
    void SetLiteralStyle(TLiteralStyle style) { FLiteralStyle = style; }
    TLiteralStyle LiteralStyle() const { return FLiteralStyle; }

    // Parameter names, field classes, date conversions and number formats for one copy.
    void Prepare();
    // The statement for the load type: "update", "upsert", else insert.
    TStatementTemplate GetTemplate();
    // The same over the fields prepared so far, for records written again in the middle
    // of a copy: the formats detected from earlier values stay. Prepares only when
    // nothing is prepared.
    TStatementTemplate GetTemplateKeepingFormats();
    // GetTemplate, or GetTemplateKeepingFormats, with an upsert whose one result row
    // tells the rows it updated and inserted, where the dialect has one.
    TStatementTemplate GetCountingTemplate(bool keepFormats);
    // The same with ":" + parameter name in every slot, for messages and logs.
    QString GetTemplateText();
    // The multi-row insert: the head up to and with "values", and the row "(…) ".
    QString GetInsertHead();
    TStatementTemplate GetValuesRow();
    // "copy <table> (<fields>) from stdin" for the table, or for another one of the
    // same fields (a temporary table, its full name already quoted).
    QString GetCopySql(const QString& fullTableName = QString());
    // The insert with ":" + field name as placeholders.
    QString GetParamInsertSql();
    QString GetTruncateSql() const;
    QString GetDeleteSql() const;
    QString GetFullTableName() const;

    int FieldCount() const { return int(FFields.size()); }
    // The target column the field writes.
    const QString& FieldName(int index) const { return Field(index).Name; }
    // The dialect of the table structure's database.
    TDBHelper& Helper() const;
    QString GetParamName(int index) const;
    TFieldType GetFieldKind(int index) const;
    const QStringList& DateFields() const { return FDateFields; }
    const QStringList& NumberFields() const { return FNumberFields; }
    const QStringList& LobFields() const { return FLobFields; }
    bool HasLobFields() const { return !FLobFields.isEmpty(); }
    bool HasBinaryLob() const { return FHasBinaryLob; }
    // True when some field's values go through a date conversion with a format literal.
    bool HasDateConversions() const;
    // True when the field's values are written exactly as the source gave them.
    bool IsWrittenAsIs(int index) const;
    // True when ConvertValue gives a database source's values back unchanged: no null
    // marker, and the value is written as it is or is plain text.
    bool PassesThrough(int index) const;

    // The field has a non-empty null marker and the value equals it, ignoring case.
    bool IsNullMarker(const QString& fieldName, const QString& value) const;
    static bool IsNullDate(const QString& text);
    // The number text in the field's format, detected from its first value.
    QString ParseNumber(int index, const QString& text, const QString& context);
    // The value prepared by the date parser under the field's date format.
    QString FormatDate(const QString& fieldName, const QString& text);
    // The value read as a date and time, detecting the field's format when it has none.
    QDateTime ParseDate(int index, const QString& text);

    // The text that the target is to read for the field, std::nullopt for NULL. Raises
    // for a value that cannot be written (a NUL character, a number that is none).
    std::optional<QString> ConvertValue(int index, const QString& value);
    // "null", or the value as a literal, inside the field's date conversion if it has one.
    QString SqlValue(int index, const QString& value);
    // "$" + (index + 1), inside the field's date conversion if it has one.
    QString ParamSlot(int index) const;

private:
    enum class TValueClass { Other, Date, Number, Boolean };
    struct TField {
        QString Name;
        QString ParamName;
        TFieldType Kind = TFieldType::ftUnknown;
        TValueClass Class = TValueClass::Other;
        bool AsIs = false;
        // Values equal to it, ignoring case, are NULL; empty for none.
        QString NullMarker;
        // The conversion function and the body of its format literal; empty for none.
        QString DateFunction;
        QString DateFormatBody;
        TNumberFormat NumberFormat;
    };

    const TField& Field(int index) const;
    void BuildParamNames();
    void Classify();
    void PlanDateConversion(TField& field);
    void DecideAsIsFields();
    QString Wrap(int index, const QString& inner) const;
    QString PlainNumber(int index, const QString& text);
    std::optional<QString> DateValue(int index, const QString& value);
    std::optional<QString> NumberValue(int index, const QString& value);
    std::optional<QString> BooleanValue(const QString& value);
    // The template text of the load type with a slot marker per field.
    TStatementTemplate BuildTemplate(bool insertOnly, bool prepare = true, bool counting = false);
    QStringList NamesInTemplate() const;
    // "(" + the quoted field names + ")".
    QString QuotedFieldList();

    TDBTableStruct* FTableStruct = nullptr;
    std::unique_ptr<TDBHelper> FHelper;
    std::unique_ptr<TNumberFormatParser> FNumberParser;
    std::vector<TField> FFields;
    QStringList FDateFields;
    QStringList FNumberFields;
    QStringList FLobFields;
    bool FHasBinaryLob = false;
    QStringList FSourceNumberFields;
    QList<TFieldType> FSourceKinds;
    bool FFromDatabase = false;
    bool FSourceColumnsSet = false;
    QSet<QString> FAsIsFields;
    TLiteralStyle FLiteralStyle = TLiteralStyle::StandardStrings;
};
