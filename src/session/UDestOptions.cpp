/*
 * Base of the destination side. It keeps the column names in write order, with per-column formats
 * and NULL markers in two name/value lists, and turns that list into and out of the "DestFields"
 * text. PrepareConvert sets the order of the steps a subclass supplies: clear the skipped columns,
 * refresh the target, match the source columns, then choose the writer.
 */
#include "session/UDestOptions.h"

#include "app/UException.h"
#include "session/USessionText.h"

TDestOptions::TDestOptions() = default;
TDestOptions::~TDestOptions() = default;

bool TDestOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TDestOptions>(other);
    // Skipped columns, item flags and the writer are not compared; only the stored column list is.
    return DestColumnNames == that.DestColumnNames && Formats == that.Formats &&
           NullIfs == that.NullIfs;
}

void TDestOptions::PrepareConvert(const QStringList& sourceColumns) {
    // Cleared before the subclass steps so each preparation starts without the previous item's
    // skipped columns.
    SkippedSourceColumns.clear();
    // The target is refreshed before matching, so the match sees its current structure.
    Refresh();
    MatchSourceColumns(sourceColumns);
    ChooseWriter();
}

QList<TDestField> TDestOptions::DestFields() const {
    QList<TDestField> fields;
    for (const QString& name : DestColumnNames)
        fields << TDestField{name, DBTypeOf(name), Formats.Value(name), NullIfs.Value(name)};
    return fields;
}

void TDestOptions::SetDestFields(const QList<TDestField>& fields) {
    ClearColumns();
    for (const TDestField& field : fields)
        AddColumn(field);
}

void TDestOptions::ClearColumns() {
    DestColumnNames.clear();
    Formats.Clear();
    NullIfs.Clear();
}

void TDestOptions::AddColumn(const TDestField& field) {
    DestColumnNames << field.Name;
    // An empty format or NULL marker is left out of its list instead of being stored as an empty
    // value.
    if (!field.Format.isEmpty())
        Formats.SetValue(field.Name, field.Format);
    if (!field.NullIf.isEmpty())
        NullIfs.SetValue(field.Name, field.NullIf);
}

QString TDestOptions::DBTypeOf(const QString&) const {
    return {};
}

QString TDestOptions::DestFieldsText() const {
    QStringList entries;
    for (const TDestField& field : DestFields())
        entries << QStringList{field.Name, field.DBType, field.Format, field.NullIf}.join(
            QLatin1Char(';'));
    return JoinList(entries);
}

void TDestOptions::ReadDestFieldsText(const QString& value) {
    // Older files separate the parts by ",", "#" or "*" when there is no ";".
    QChar separator = QLatin1Char(';');
    // The fallback applies only when the whole value has no ";". The first of ",", "#" and "*"
    // found, in that order, becomes the separator.
    if (!value.contains(separator)) {
        for (const QChar candidate : {QLatin1Char(','), QLatin1Char('#'), QLatin1Char('*')}) {
            if (value.contains(candidate)) {
                separator = candidate;
                break;
            }
        }
    }
    QList<TDestField> fields;
    for (const QString& entry : SplitList(value)) {
        const QStringList parts = entry.split(separator);
        // Three parts are read as name;type;nullif with no format. Four or more take parts 2 and 3
        // as format and marker, and any further parts are ignored; for example "id;int;NULL" gives
        // NullIf "NULL".
        if (parts.size() < 3 || parts[0].trimmed().isEmpty())
            throw TException(QStringLiteral("TTableDestOptions.LoadFromFile, Parse Fields Error.") +
                             QStringLiteral(" Session key \"DestFields\": entry \"") + entry +
                             QStringLiteral("\" is not name;type;format;nullif."));
        TDestField field{parts[0], parts[1], {}, {}};
        if (parts.size() == 3) {
            field.NullIf = parts[2];
        } else {
            field.Format = parts[2];
            field.NullIf = parts[3];
        }
        fields << field;
    }
    // The column list is replaced only after every entry has parsed, so a malformed entry leaves
    // the old list as it was.
    SetDestFields(fields);
}
