/*
 * Turns a target table structure into SQL statement templates and turns source text values into
 * SQL literals for them. SetTableStruct picks the dialect helper, and SetSourceColumns marks
 * non-character fields of a database source to be written unchanged. Prepare builds one TField per
 * structure field with a unique parameter name and a class (date, number, boolean, other) that
 * decides how values are converted. BuildTemplate emits insert, update or upsert text with
 * numbered slots, while ConvertValue, SqlValue and FillValue turn each value into null or a
 * literal, wrapped in the dialect's string-to-date function where one is planned.
 */
#include "db/USqlCreator.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBUtil.h"
#include "engine/UDBTableStruct.h"
#include "engine/UDateFormatParser.h"
#include "engine/UNumberFormatParser.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
const QString AutoDetect = QStringLiteral("auto detect");
const QString ParamNameWord = QStringLiteral("ParamName");

// Trimmed and compared case-insensitively, so " Auto Detect " counts as well.
bool IsAutoDetect(const QString& format) {
    return format.trimmed().compare(AutoDetect, Qt::CaseInsensitive) == 0;
}

// A format chosen by the user, not left empty or to detection.
bool IsChosenFormat(const QString& format) {
    return !format.trimmed().isEmpty() && !IsAutoDetect(format);
}

// Line breaks become spaces, so a value split over lines is still read as one date or number.
QString WithoutLineBreaks(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Texts people write for "no number" in a number column.
bool IsNoNumberText(const QString& lowerTrimmed) {
    // Expects lowercased, trimmed text; the empty string counts as no number too.
    static const QStringList words = {QStringLiteral("null"), QStringLiteral("(null)"),
                                      QStringLiteral("n/a"),  QStringLiteral("na"),
                                      QStringLiteral("-"),    QStringLiteral("--")};
    return lowerTrimmed.isEmpty() || words.contains(lowerTrimmed);
}

bool IsDecimalText(const QString& text) {
    // Accepts plain decimal and exponent forms such as "-1.5e3", ".5" or "3."; thousands
    // separators and words fail the test.
    static const QRegularExpression decimal(
        QStringLiteral(R"re(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)re"));
    return decimal.match(text).hasMatch();
}

// Layout tokens as QDateTime reads them, longest first.
const std::pair<const char*, const char*> QtDateTokens[] = {
    {"yyyy", "yyyy"}, {"hh24", "HH"}, {"mon", "MMM"}, {"yy", "yy"}, {"mm", "MM"},
    {"dd", "dd"},     {"hh", "hh"},   {"mi", "mm"},   {"ss", "ss"}, {"AM", "AP"},
};

// Translates a database-style layout into a QDateTime format: a run of 'f' of any length becomes
// "zzz", listed tokens are replaced longest first so "hh24" wins over "hh", and other letters are
// quoted. Example: "yyyy-mm-dd hh24:mi:ss.ff" gives "yyyy-MM-dd HH:mm:ss.zzz", since "mm" is the
// month and "mi" the minutes.
QString QtFormatOfLayout(const QString& layout) {
    QString format;
    for (qsizetype i = 0; i < layout.size();) {
        if (layout[i] == QLatin1Char('f')) {
            qsizetype end = i;
            while (end < layout.size() && layout[end] == QLatin1Char('f'))
                ++end;
            format += QLatin1String("zzz");
            i = end;
            continue;
        }
        bool matched = false;
        for (const auto& [token, qt] : QtDateTokens)
            if (layout.mid(i).startsWith(QLatin1String(token))) {
                format += QLatin1String(qt);
                i += qsizetype(strlen(token));
                matched = true;
                break;
            }
        if (matched)
            continue;
        // A letter matching no token is quoted so QDateTime reads it literally rather than as a
        // format letter; "T" becomes "'T'".
        const QChar c = layout[i++];
        format += c.isLetter() ? QLatin1Char('\'') + QString(c) + QLatin1Char('\'') : QString(c);
    }
    return format;
}
} // namespace

TSqlCreator::TSqlCreator() : FNumberParser(std::make_unique<TNumberFormatParser>()) {}

TSqlCreator::~TSqlCreator() = default;

// Clearing the structure also drops the helper, so calls that need a dialect throw until a new
// structure is set; the as-is set is recomputed against the new field names.
void TSqlCreator::SetTableStruct(TDBTableStruct* structure) {
    FTableStruct = structure;
    FHelper.reset();
    if (FTableStruct)
        FHelper = TDBObjectFactory::NewDBHelper(FTableStruct->DBType());
    DecideAsIsFields();
}

TDBHelper& TSqlCreator::Helper() const {
    if (!FHelper)
        throw TException(QStringLiteral("TSqlCreator has no table structure"));
    return *FHelper;
}

void TSqlCreator::SetSamples(const QList<QStringList>& rows) {
    if (!FTableStruct)
        throw TException(QStringLiteral("TSqlCreator has no table structure"));
    FTableStruct->ReadSourceSampleForToFile(rows);
    // After the sample is read, the date field list is refilled from the names in DateFormats;
    // Classify rebuilds it on the next Prepare.
    FDateFields.clear();
    const TNameValueList& formats = FTableStruct->DateFormats;
    for (qsizetype i = 0; i < formats.Count(); ++i)
        FDateFields << formats.Name(i);
}

void TSqlCreator::SetSourceFieldTypes(const QHash<QString, TFieldType>& types) {
    // Only names of number-kind source fields are kept; when any exist, Classify uses them instead
    // of the structure's NumericFields.
    FSourceNumberFields.clear();
    for (auto it = types.cbegin(); it != types.cend(); ++it)
        if (IsNumberKind(it.value()))
            FSourceNumberFields << it.key();
}

void TSqlCreator::SetSourceColumns(const QList<TFieldType>& kinds, bool fromDatabase) {
    // Source kinds are matched to structure fields by position, not by name.
    FSourceKinds = kinds;
    FFromDatabase = fromDatabase;
    FSourceColumnsSet = true;
    DecideAsIsFields();
}

// Runs when both the structure and the source are known, before sampling replaces
// "auto detect" by a detected format.
void TSqlCreator::DecideAsIsFields() {
    FAsIsFields.clear();
    // Only a database source qualifies: its non-character values already have a form the target
    // reads, unless the user chose a date format for that field. Fields past the shorter of the
    // two lists are never as-is.
    if (!FTableStruct || !FSourceColumnsSet || !FFromDatabase)
        return;
    const QStringList names = FTableStruct->FieldNames;
    const TNameValueList& formats = FTableStruct->DateFormats;
    for (qsizetype i = 0; i < names.size() && i < FSourceKinds.size(); ++i)
        if (!IsCharacterKind(FSourceKinds[i]) && !IsChosenFormat(formats.Value(names[i])))
            FAsIsFields.insert(names[i]);
}

void TSqlCreator::Prepare() {
    if (!FTableStruct)
        throw TException(QStringLiteral("TSqlCreator has no table structure"));
    // Resetting the date parser and setting every NumberFormat to undefined make detection start
    // over for a new run.
    FTableStruct->DateParser().Reset();
    FFields.clear();
    const QStringList names = FTableStruct->FieldNames;
    const auto& kinds = FTableStruct->FieldTypes;
    for (const QString& name : names) {
        TField field;
        field.Name = name;
        // A name missing from FieldTypes gets ftUnknown.
        field.Kind = kinds.value(name, TFieldType::ftUnknown);
        field.AsIs = FAsIsFields.contains(name);
        field.NullMarker = FTableStruct->NullMarkers.Value(name);
        field.NumberFormat = TNumberFormat::nfUndefined;
        FFields.push_back(field);
    }
    BuildParamNames();
    Classify();
}

void TSqlCreator::BuildParamNames() {
    QSet<QString> used;
    // Where the search for a base name stopped last: every name before it on the
    // way is taken, so a repeated field name costs no second walk.
    QHash<QString, QString> lastOf;
    for (TField& field : FFields) {
        // Fields mapping to the same base share one search chain: the first takes the base, the
        // second starts at it and takes the first unused name MakeUniqueName yields, and a third
        // starts from the second's name.
        const QString base = MakeParamName(field.Name);
        QString name = lastOf.value(base, base);
        while (used.contains(name))
            name = MakeUniqueName(name, 30, 4);
        used.insert(name);
        lastOf.insert(base, name);
        field.ParamName = name;
    }
}

void TSqlCreator::Classify() {
    FDateFields.clear();
    FNumberFields.clear();
    FLobFields.clear();
    FHasBinaryLob = false;
    // When the structure carries field types, the type decides the class; otherwise a field is a
    // date if it has a date format entry and a number if its name is in the numeric list, compared
    // case-insensitively.
    const bool kindsKnown = !FTableStruct->FieldTypes.isEmpty();
    const TNameValueList& formats = FTableStruct->DateFormats;
    const QStringList numeric =
        FSourceNumberFields.isEmpty() ? FTableStruct->NumericFields : FSourceNumberFields;
    for (TField& field : FFields) {
        if (kindsKnown) {
            if (IsDateKind(field.Kind)) {
                field.Class = TValueClass::Date;
            } else if (field.Kind == TFieldType::ftBoolean) {
                field.Class = TValueClass::Boolean;
            } else if (IsNumberKind(field.Kind)) {
                field.Class = TValueClass::Number;
            } else if (IsLobKind(field.Kind)) {
                FLobFields << field.Name;
                FHasBinaryLob = FHasBinaryLob || IsBinaryLobKind(field.Kind);
            }
        } else if (formats.Contains(field.Name)) {
            field.Class = TValueClass::Date;
        } else if (numeric.contains(field.Name, Qt::CaseInsensitive)) {
            field.Class = TValueClass::Number;
        }
        // Dates found either way get a conversion plan; number fields are only listed, their
        // format being detected from the first value.
        if (field.Class == TValueClass::Date) {
            FDateFields << field.Name;
            PlanDateConversion(field);
        } else if (field.Class == TValueClass::Number) {
            FNumberFields << field.Name;
        }
    }
}

// A field with a date format gets the dialect's string-to-date function around its value;
// the format goes in as a literal, so no format text can change the statement.
void TSqlCreator::PlanDateConversion(TField& field) {
    // Cleared first so a replan leaves no function from an earlier format.
    field.DateFunction.clear();
    field.DateFormatBody.clear();
    // As-is fields and dialects without a string-to-date function get no function, so their values
    // go in as plain literals.
    if (field.AsIs || !Helper().HasStringToDateFunction())
        return;
    const QString format = FTableStruct->DateFormats.Value(field.Name);
    if (!IsChosenFormat(format))
        return;
    if (format.contains(ParamNameWord))
        throw TException(QStringLiteral("The date format of field %1 holds \"ParamName\": an SQL "
                                        "expression is not accepted as a date format")
                             .arg(field.Name));
    const QString body = FTableStruct->DateParser().DatabaseFormat(format);
    // An empty or "auto detect" database format also leaves the value unwrapped.
    if (body.trimmed().isEmpty() || IsAutoDetect(body))
        return;
    // Without field types the function for a date-time value is requested, since the field's own
    // kind is unknown.
    const TFieldType kind =
        FTableStruct->FieldTypes.isEmpty() ? TFieldType::ftDateTime : field.Kind;
    field.DateFunction = Helper().GetStringToDateFunction(kind);
    field.DateFormatBody = body;
}

const TSqlCreator::TField& TSqlCreator::Field(int index) const {
    // Every accessor that takes an index through this throws on a bad index; before Prepare there
    // are no fields to index.
    if (index < 0 || index >= FieldCount())
        throw TException(
            QStringLiteral("TSqlCreator: no field %1; prepare a template first").arg(index));
    return FFields[size_t(index)];
}

QString TSqlCreator::GetParamName(int index) const {
    return Field(index).ParamName;
}

TFieldType TSqlCreator::GetFieldKind(int index) const {
    // Unlike the other accessors, a bad index yields ftUnknown instead of throwing.
    return index >= 0 && index < FieldCount() ? FFields[size_t(index)].Kind : TFieldType::ftUnknown;
}

bool TSqlCreator::HasDateConversions() const {
    return std::any_of(FFields.begin(), FFields.end(),
                       [](const TField& field) { return !field.DateFunction.isEmpty(); });
}

bool TSqlCreator::IsWrittenAsIs(int index) const {
    return Field(index).AsIs;
}

bool TSqlCreator::PassesThrough(int index) const {
    const TField& field = Field(index);
    // True when a value needs no change: no null marker, no date function, and the field is either
    // as-is or of class Other.
    return field.NullMarker.isEmpty() && field.DateFunction.isEmpty() &&
           (field.AsIs || field.Class == TValueClass::Other);
}

QString TSqlCreator::GetFullTableName() const {
    if (!FTableStruct)
        throw TException(QStringLiteral("TSqlCreator has no table structure"));
    return Helper().GetFullTableName(FTableStruct->Schema, FTableStruct->TableName);
}

QString TSqlCreator::GetTruncateSql() const {
    return QStringLiteral("truncate table ") + GetFullTableName();
}

QString TSqlCreator::GetDeleteSql() const {
    return QStringLiteral("delete from ") + GetFullTableName();
}

QStringList TSqlCreator::NamesInTemplate() const {
    // The names the statement holds besides slots; FreeMarker gets them when choosing the slot
    // marker.
    QStringList names = {FTableStruct->Schema, FTableStruct->TableName};
    for (const TField& field : FFields)
        names << field.Name;
    return names;
}

TStatementTemplate TSqlCreator::BuildTemplate(bool insertOnly, bool prepare, bool counting) {
    // An empty field list forces Prepare even when prepare is false, so the variants that keep
    // formats also work on their first call.
    if (prepare || FFields.empty())
        Prepare();
    const QChar marker = TStatementTemplate::FreeMarker(NamesInTemplate());
    QStringList slots;
    QStringList names;
    for (int i = 0; i < FieldCount(); ++i) {
        slots << TStatementTemplate::SlotText(marker, i);
        names << FFields[size_t(i)].Name;
    }
    const QString table = GetFullTableName();
    // insertOnly empties the load type, which leads to the insert branch; any load type other than
    // update or upsert also does.
    const QString loadType = insertOnly ? QString() : FTableStruct->LoadType.toLower();
    QString text;
    if (loadType == QLatin1String("update")) {
        // The key is compared uppercased; its field becomes the where clause and is left out of
        // the set list. Example: fields id and name with key "ID" give "update T set name=<slot
        // 1>" then "where id=<slot 0>", names quoted by the helper.
        const QString key = FTableStruct->UpdateKey.toUpper();
        QStringList assignments;
        QString where;
        for (int i = 0; i < FieldCount(); ++i) {
            const QString assignment = Helper().QuoteName(names[i]) + QLatin1Char('=') + slots[i];
            if (names[i].toUpper() == key)
                where = QStringLiteral("where ") + assignment + QLatin1Char(' ');
            else
                assignments << assignment;
        }
        text = QStringLiteral("update ") + table + QStringLiteral(" set ") +
               assignments.join(QLatin1Char(',')) + QStringLiteral("\r\n") + where;
    } else if (loadType == QLatin1String("upsert")) {
        QString key = FTableStruct->UpdateKey;
        // The key takes the spelling of the matching field name so the helper receives it as it
        // appears in names.
        for (const QString& name : names)
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                key = name;
        // A counting upsert is tried first; an empty result from the helper falls back to the
        // plain upsert.
        if (counting)
            text = Helper().GetCountingUpsertSql(FTableStruct->Schema, FTableStruct->TableName,
                                                 slots, names, key);
        if (text.isEmpty())
            text = Helper().GetUpsertSql(FTableStruct->Schema, FTableStruct->TableName, slots,
                                         names, key);
    } else {
        // The insert head ends with "values", and the slots follow in field order.
        text = GetInsertHead() + QStringLiteral(" (") + slots.join(QLatin1Char(',')) +
               QStringLiteral(") ");
    }
    return TStatementTemplate::Parse(text, marker);
}

TStatementTemplate TSqlCreator::GetTemplate() {
    return BuildTemplate(false);
}

TStatementTemplate TSqlCreator::GetTemplateKeepingFormats() {
    return BuildTemplate(false, false);
}

TStatementTemplate TSqlCreator::GetCountingTemplate(bool keepFormats) {
    return BuildTemplate(false, !keepFormats, true);
}

QString TSqlCreator::GetTemplateText() {
    const TStatementTemplate statement = GetTemplate();
    QStringList placeholders;
    // Each slot is filled with ':' plus the parameter name, wrapped where a date function is
    // planned, e.g. DateFunction(:d1,<format literal>).
    for (int i = 0; i < FieldCount(); ++i)
        placeholders << Wrap(i, QLatin1Char(':') + FFields[size_t(i)].ParamName);
    return statement.Join(placeholders);
}

QString TSqlCreator::QuotedFieldList() {
    // Prepares on first use only, so formats detected so far are kept.
    if (FFields.empty())
        Prepare();
    QStringList names;
    for (const TField& field : FFields)
        names << field.Name;
    return QLatin1Char('(') + Helper().JoinQuotedNames(names) + QLatin1Char(')');
}

QString TSqlCreator::GetInsertHead() {
    return QStringLiteral("insert into ") + GetFullTableName() + QLatin1Char(' ') +
           QuotedFieldList() + QLatin1Char(' ') + Helper().InsertValuesOverride() +
           QStringLiteral("\r\n  values");
}

QString TSqlCreator::GetCopySql(const QString& fullTableName) {
    return QStringLiteral("copy ") +
           (fullTableName.isEmpty() ? GetFullTableName() : fullTableName) + QLatin1Char(' ') +
           QuotedFieldList() + QStringLiteral(" from stdin");
}

TStatementTemplate TSqlCreator::GetValuesRow() {
    // A copy that replays refused records mid-way keeps the formats detected so far.
    if (FFields.empty())
        Prepare();
    // A values row holds no names, so FreeMarker gets an empty list.
    const QChar marker = TStatementTemplate::FreeMarker({});
    QStringList slots;
    for (int i = 0; i < FieldCount(); ++i)
        slots << TStatementTemplate::SlotText(marker, i);
    return TStatementTemplate::Parse(
        QLatin1Char('(') + slots.join(QLatin1Char(',')) + QStringLiteral(") "), marker);
}

QString TSqlCreator::GetParamInsertSql() {
    // Always prepares anew, and uses the raw field names as placeholders rather than the unique
    // ParamName values, without date wrapping.
    Prepare();
    QStringList placeholders;
    for (const TField& field : FFields)
        placeholders << QLatin1Char(':') + field.Name;
    return GetInsertHead() + QStringLiteral(" (") + placeholders.join(QLatin1Char(',')) +
           QStringLiteral(") ");
}

bool TSqlCreator::IsNullMarker(const QString& fieldName, const QString& value) const {
    // Compared case-insensitively; a null value or a field without a marker never matches.
    if (!FTableStruct || value.isNull())
        return false;
    const QString marker = FTableStruct->NullMarkers.Value(fieldName);
    return !marker.isEmpty() && value.compare(marker, Qt::CaseInsensitive) == 0;
}

bool TSqlCreator::IsNullDate(const QString& text) {
    static const QStringList exact = {QStringLiteral("-"),
                                      QStringLiteral("--"),
                                      QStringLiteral("null"),
                                      QStringLiteral("1899-12-31"),
                                      QStringLiteral("1899-12-31 00:00:00"),
                                      QStringLiteral("1900-01-01"),
                                      QStringLiteral("1900-01-01 00:00:00"),
                                      QStringLiteral("0000-00-00 00:00:00.0"),
                                      QStringLiteral("00-00-0000"),
                                      QStringLiteral("0/0/0 0:0:0.0")};
    // DateValue passes lowercased text, which the lowercase list entries rely on; empty text
    // counts as a null date.
    return text.isEmpty() || exact.contains(text) ||
           text.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

QString TSqlCreator::ParseNumber(int index, const QString& text, const QString& context) {
    Field(index); // range check
    TField& field = FFields[size_t(index)];
    // The first value of a field fixes its number format, and later values of that field are
    // converted with it until the next Prepare.
    if (field.NumberFormat == TNumberFormat::nfUndefined) {
        field.NumberFormat = FNumberParser->Classify(text);
        TLog::GetLogger().Debug(QStringLiteral("In TSqlCreator.ParseNumber, ") + field.Name +
                                QStringLiteral(" => ") + NumberFormatName(field.NumberFormat));
    }
    return FNumberParser->Convert(text, field.NumberFormat, context);
}

QString TSqlCreator::FormatDate(const QString& fieldName, const QString& text) {
    if (!FTableStruct)
        throw TException(QStringLiteral("TSqlCreator has no table structure"));
    // Uses the field's format as stored, which may be one found by sampling or stored by
    // ParseDate.
    return FTableStruct->DateParser().Prepare(text, FTableStruct->DateFormats.Value(fieldName));
}

QDateTime TSqlCreator::ParseDate(int index, const QString& text) {
    const QString name = Field(index).Name;
    TDateFormatParser& parser = FTableStruct->DateParser();
    QString format = FTableStruct->DateFormats.Value(name);
    // An empty format is detected from this value and stored, so later values of the field reuse
    // it.
    if (format.isEmpty()) {
        format = parser.DetectTemplate(text);
        FTableStruct->DateFormats.SetValue(name, format);
    }
    const QString prepared = parser.Prepare(text.trimmed(), format);
    QString layout = parser.LayoutOfTemplate(format);
    // When the template gives no layout it is detected from the prepared text; if that format does
    // not parse, ISO 8601 with milliseconds is tried last.
    if (layout.isEmpty())
        layout = parser.DetectFormat(prepared);
    QDateTime value = QDateTime::fromString(prepared, QtFormatOfLayout(layout));
    if (!value.isValid())
        value = QDateTime::fromString(prepared, Qt::ISODateWithMs);
    if (!value.isValid())
        throw TException(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return value;
}

std::optional<QString> TSqlCreator::ConvertValue(int index, const QString& value) {
    // A null string is a missing value and becomes SQL null; an empty string goes on to the checks
    // below.
    if (value.isNull())
        return std::nullopt;
    const TField& field = Field(index);
    // A database's own text form never holds NUL (PostgreSQL text can not); other
    // values are checked so that the target's refusal is not a whole batch's.
    if (!field.AsIs && value.contains(QChar(0)))
        throw TException(QStringLiteral("The value of field %1 holds a NUL character, which "
                                        "PostgreSQL can not store")
                             .arg(field.Name));
    // The null marker is checked before the as-is return, so a marker applies to as-is fields too.
    if (!field.NullMarker.isEmpty() && value.compare(field.NullMarker, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    if (field.AsIs)
        return value;
    switch (field.Class) {
    case TValueClass::Date:
        return DateValue(index, value);
    case TValueClass::Number:
        return NumberValue(index, value);
    case TValueClass::Boolean:
        return BooleanValue(value);
    case TValueClass::Other:
        break;
    }
    return value;
}

std::optional<QString> TSqlCreator::DateValue(int index, const QString& value) {
    const QString text = WithoutLineBreaks(value).trimmed();
    const QString lower = text.toLower();
    // The dialect's own null date text, compared against the lowercased value, also means null.
    if (IsNullDate(lower) || lower == Helper().GetNullDateText())
        return std::nullopt;
    return FormatDate(Field(index).Name, text);
}

std::optional<QString> TSqlCreator::NumberValue(int index, const QString& value) {
    QString text = WithoutLineBreaks(value).trimmed();
    if (IsNoNumberText(text.toLower()))
        return std::nullopt;
    // NumberLong(42), (1,234.50): the number between the brackets.
    if (const qsizetype open = text.indexOf(QLatin1Char('(')); open >= 0) {
        // Example: "(1,234.50)" has open 0 and close 9, so mid(1, 8) leaves "1,234.50"; without a
        // closing bracket everything after '(' is kept.
        const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
        text = close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
    }
    try {
        return PlainNumber(index, text);
    } catch (const TException&) {
        // Not a number in the column's format: the target judges the text itself and
        // refuses it with its own message when it is no number.
        return text;
    }
}

std::optional<QString> TSqlCreator::BooleanValue(const QString& value) {
    const QString text = value.trimmed();
    const QString lower = text.toLower();
    // Empty text, "n/a" and null words mean SQL null.
    if (lower.isEmpty() || lower == QLatin1String("n/a") || IsNullWord(lower))
        return std::nullopt;
    // Each value on its own: a boolean column mixes words and digits freely.
    try {
        // A value that converts to plain decimal text maps to false when zero and true otherwise:
        // "0" and "0.0" give false, "2" gives true.
        const QString number =
            FNumberParser->Convert(text, FNumberParser->Classify(text), QStringLiteral("SQL"));
        if (IsDecimalText(number))
            return number.toDouble() != 0 ? QStringLiteral("true") : QStringLiteral("false");
    } catch (const TException&) {
        // The target reads the word itself (on, off, ...) or refuses it with its own message.
    }
    return text;
}

// The number as plain text, without the quotes that the SQL form puts around NaN and the
// infinities: the caller quotes every value alike.
QString TSqlCreator::PlainNumber(int index, const QString& text) {
    QString number = ParseNumber(index, text, QStringLiteral("SQL"));
    // Example: a result of "'Infinity'" becomes "Infinity"; a single "'" is left as it is.
    if (number.size() >= 2 && number.startsWith(QLatin1Char('\'')) &&
        number.endsWith(QLatin1Char('\'')))
        number = number.mid(1, number.size() - 2);
    return number;
}

QString TSqlCreator::Wrap(int index, const QString& inner) const {
    const TField& field = Field(index);
    // Without a planned date function the text is returned unchanged; otherwise the format goes in
    // as a literal in the current literal style.
    if (field.DateFunction.isEmpty())
        return inner;
    return field.DateFunction + QLatin1Char('(') + inner + QLatin1Char(',') +
           SqlLiteralOfBody(field.DateFormatBody, FLiteralStyle) + QLatin1Char(')');
}

QString TSqlCreator::SqlValue(int index, const QString& value) {
    const std::optional<QString> text = ConvertValue(index, value);
    if (!text)
        return QStringLiteral("null");
    return Wrap(index, SqlLiteral(*text, FLiteralStyle));
}

QString TSqlCreator::ParamSlot(int index) const {
    // Positional parameters count from 1: field 0 gets $1.
    return Wrap(index, QLatin1Char('$') + QString::number(index + 1));
}

void TSqlCreator::FillValue(QStringList& fieldTexts, int index, const QString& value) {
    // Pads the list with "null" up to the index, so values can be filled in any order and fields
    // never filled stay null.
    while (fieldTexts.size() <= index)
        fieldTexts << QStringLiteral("null");
    fieldTexts[index] = SqlValue(index, value);
}
