#include "db/postgres/UPostgresDBDictionary.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "platform/UPgConnection.h"

#include <QRegularExpression>
#include <QSet>

namespace {
// Words the server takes as syntax where a table or column name stands.
const QSet<QString>& ReservedWords() {
    static const QSet<QString> words = [] {
        QSet<QString> set;
        const char* list =
            "all analyse analyze and any array as asc asymmetric both case cast check collate "
            "column constraint create current_catalog current_date current_role current_time "
            "current_timestamp current_user default deferrable desc distinct do else end except "
            "false fetch for foreign from grant group having in initially intersect into lateral "
            "leading limit localtime localtimestamp not null offset on only or order placing "
            "primary references returning select session_user some symmetric table then to "
            "trailing true union unique user using variadic when where window with "
            "authorization binary collation concurrently cross current_schema freeze full ilike "
            "inner is isnull join left like natural notnull outer overlaps right similar "
            "tablesample verbose";
        for (const QString& word : QString::fromLatin1(list).split(QLatin1Char(' ')))
            set.insert(word);
        return set;
    }();
    return words;
}

const QString SchemaNamesSql =
    QStringLiteral("select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA");
} // namespace

QString TPostgresDBDictionary::QuoteName(const QString& name) const {
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
    if (plain.match(name).hasMatch() && !ReservedWords().contains(name))
        return name;
    return Helper().QuoteName(name);
}

QStringList TPostgresDBDictionary::GetSchemaNames() {
    return ReadNames(SchemaNamesSql);
}

QString TPostgresDBDictionary::GetDefaultSchema() {
    try {
        TPgResult result = RequireConnection().Exec(QStringLiteral("select current_schema()"));
        if (result.RowCount() > 0)
            return result.Value(0, 0).trimmed();
    } catch (const TException&) {
    }
    return QStringLiteral("public");
}

TNameValueList TPostgresDBDictionary::GetDBFieldTypes(const QString& schema, const QString& table) {
    TNameValueList types;
    for (const TCatalogColumn& column : ReadColumns(schema, table))
        types.SetValue(column.Name, TypeText(column));
    return types;
}

std::unique_ptr<TTableInfo> TPostgresDBDictionary::GetTableInfo(const QString& schema,
                                                                const QString& table) {
    TLog::GetLogger().Info(QLatin1String("TPostgresDBDictionary.GetTableInfo: ") + schema +
                           QLatin1Char('.') + table);
    auto info = std::make_unique<TTableInfo>();
    info->Schema = schema;
    info->TableName = table;
    for (const TCatalogColumn& column : ReadColumns(schema, table)) {
        info->FieldNames << column.Name;
        info->FieldTypes.SetValue(column.Name, TypeText(column));
        info->NotNulls.SetBool(column.Name, !column.Nullable);
        info->IndexTypes.SetValue(column.Name, QStringLiteral("No"));
        info->DefaultValues.SetValue(column.Name, column.Default);
    }
    // The primary key marks its columns; it is not listed among the indexes.
    for (const TCatalogIndexColumn& row : ReadIndexColumns(schema, table)) {
        if (row.Primary) {
            info->PrimaryKeys.SetBool(row.Column, true);
            continue;
        }
        AddIndexColumn(*info, row.Index, row.Column);
        info->IndexTypes.SetValue(row.Index, IndexType(row.Unique));
    }
    return info;
}

// Sizes go with the types that carry them; a NULL size leaves the brackets empty, so
// an unconstrained numeric is "numeric(,)". char(n) keeps its length: a bare
// "character" would mean char(1) and change or reject the values it holds.
QString TPostgresDBDictionary::TypeText(const TCatalogColumn& column) {
    QString type = column.DataType.toLower();
    if (type.contains(QLatin1String("decimal")) || type.contains(QLatin1String("numeric")))
        return type + QLatin1Char('(') + column.Precision + QLatin1Char(',') + column.Scale +
               QLatin1Char(')');
    if (type == QLatin1String("char") || type == QLatin1String("varchar") ||
        type == QLatin1String("character varying") || type == QLatin1String("character"))
        return type + QLatin1Char('(') + column.MaxLength + QLatin1Char(')');
    return type;
}
