/*
 * Reads the PostgreSQL catalog for the database layer: schema names, the session's default schema,
 * column types and full table information. GetTableInfo builds the columns from ReadColumns, marks
 * primary key columns and records the other indexes from ReadIndexColumns. It then calls
 * CompleteTableInfo, which replaces each column's type with the server's format_type text and
 * writes serial and identity columns in their declared form. TypeText gives the bracketed type
 * text that both GetDBFieldTypes and GetTableInfo start from. Every catalog query runs on the
 * connection RequireConnection returns.
 */
#include "db/postgres/UPostgresDBDictionary.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/postgres/UPostgresDefinitionReader.h"
#include "platform/UPgConnection.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {
// Words the server takes as syntax where a table or column name stands.
const QSet<QString>& ReservedWords() {
    // Built once, on the first call, from a list of words separated by single blanks; QuoteName
    // then only looks names up in the set.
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

// Per column: the type as the server writes it, the identity kind, and whether its
// default draws from a sequence that belongs to the column (a serial column).
const QString ColumnDetailsSql = QStringLiteral(
    "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attidentity,"
    " a.attidentity = '' AND pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%'"
    "  AND pg_get_serial_sequence(format('%I.%I', n.nspname, c.relname), a.attname) IS NOT NULL"
    " FROM pg_attribute a"
    " JOIN pg_class c ON c.oid = a.attrelid"
    " JOIN pg_namespace n ON n.oid = c.relnamespace"
    " LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"
    " WHERE n.nspname = $1 AND c.relname = $2 AND a.attnum > 0 AND NOT a.attisdropped"
    " ORDER BY a.attnum");

// GetSchemaNames passes this statement to ReadNames.
const QString SchemaNamesSql =
    QStringLiteral("select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA");
} // namespace

// The pattern admits lower-case letters, digits, "_" and "$", but not a leading digit or "$". For
// example, "order_id" and "my$col" stay bare, while "Order", "2nd" and "user" (reserved) all go to
// the helper.
QString TPostgresDBDictionary::QuoteName(const QString& name) const {
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
    if (plain.match(name).hasMatch() && !ReservedWords().contains(name))
        return name;
    return Helper().QuoteName(name);
}

QStringList TPostgresDBDictionary::GetSchemaNames() {
    return ReadNames(SchemaNamesSql);
}

// Both a failing query (TException) and an empty result fall through to "public", so callers
// always get a schema name.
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

// IndexTypes holds two kinds of key: each column name gets "No", and each non-primary index name
// gets the text from IndexType.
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
        // This is the raw catalog default; CompleteTableInfo later blanks it for columns it turns
        // into a serial type.
        info->DefaultValues.SetValue(column.Name, column.Default);
    }
    // The primary key marks its columns; it is not listed among the indexes.
    for (const TCatalogIndexColumn& row : ReadIndexColumns(schema, table)) {
        // Each index row names one column, so a two-column primary key marks two columns here and
        // never reaches AddIndexColumn.
        if (row.Primary) {
            info->PrimaryKeys.SetBool(row.Column, true);
            continue;
        }
        // A multi-column index arrives as several rows with the same index name; each row adds one
        // column under that name.
        AddIndexColumn(*info, row.Index, row.Column);
        info->IndexTypes.SetValue(row.Index, IndexType(row.Unique));
    }
    // This call must come after the loop. It overwrites the FieldTypes values set from TypeText
    // and clears serial defaults; run earlier, the loop would write the catalog values back.
    CompleteTableInfo(schema, table, *info);
    return info;
}

void TPostgresDBDictionary::ReadDefinition(const QString& schema, const QString& table,
                                           TTableInfo& info) {
    // The definition text comes whole from TPostgresDefinitionReader, built on the same
    // connection.
    info.Definition = TPostgresDefinitionReader(RequireConnection()).Read(schema, table);
}

void TPostgresDBDictionary::CompleteTableInfo(const QString& schema, const QString& table,
                                              TTableInfo& info) {
    // Schema and table are bound as $1 and $2, so they need no quoting here; rows come back in
    // column order.
    TPgResult result = RequireConnection().Exec(ColumnDetailsSql, {schema, table});
    for (int row = 0; row < result.RowCount(); ++row) {
        const QString name = result.Value(row, 0);
        QString type = result.Value(row, 1);
        const QString identity = result.Value(row, 2);
        // The fourth column is a boolean sent as text; only "t" marks a serial column.
        const bool serial = result.Value(row, 3) == QLatin1String("t");
        // Unsized numeric and varchar keep the dictionary's bracket form.
        if (type == QLatin1String("numeric") || type == QLatin1String("character varying"))
            type = TypeText({name, type, {}, true, {}, {}, {}});
        // An integer column whose nextval default uses its own sequence becomes "serial", smallint
        // becomes "smallserial" and bigint becomes "bigserial". A serial flag on any other type
        // leaves both the type and the default as they are.
        if (serial) {
            static const QHash<QString, QString> serials = {
                {QStringLiteral("smallint"), QStringLiteral("smallserial")},
                {QStringLiteral("integer"), QStringLiteral("serial")},
                {QStringLiteral("bigint"), QStringLiteral("bigserial")}};
            if (serials.contains(type)) {
                type = serials.value(type);
                // The serial type already brings its nextval default, so the stored nextval
                // expression is dropped.
                info.DefaultValues.SetValue(name, QString());
            }
        } else if (identity == QLatin1String("a")) {
            // The SQL only flags a column as serial when attidentity is empty, so a column is
            // handled either as serial or as identity, never both: "a" appends "generated always
            // as identity" and "d" appends "generated by default as identity".
            type += QLatin1String(" generated always as identity");
        } else if (identity == QLatin1String("d")) {
            type += QLatin1String(" generated by default as identity");
        }
        info.FieldTypes.SetValue(name, type);
    }
}

// Sizes go with the types that carry them; a NULL size leaves the brackets empty, so
// an unconstrained numeric is "numeric(,)". char(n) keeps its length: a bare
// "character" would mean char(1) and change or reject the values it holds.
QString TPostgresDBDictionary::TypeText(const TCatalogColumn& column) {
    // DataType "NUMERIC" with Precision "10" and Scale "2" gives "numeric(10,2)". "character
    // varying" with MaxLength "30" gives "character varying(30)".
    QString type = column.DataType.toLower();
    if (type.contains(QLatin1String("decimal")) || type.contains(QLatin1String("numeric")))
        return type + QLatin1Char('(') + column.Precision + QLatin1Char(',') + column.Scale +
               QLatin1Char(')');
    if (type == QLatin1String("char") || type == QLatin1String("varchar") ||
        type == QLatin1String("character varying") || type == QLatin1String("character"))
        return type + QLatin1Char('(') + column.MaxLength + QLatin1Char(')');
    // Any other type, such as "text" or "integer", is returned lower-cased with no size.
    return type;
}
