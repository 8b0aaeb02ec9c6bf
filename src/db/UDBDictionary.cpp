/*
 * Describes tables by querying the PostgreSQL catalogs with fixed, parameterized statements.
 * ReadColumns and ReadIndexColumns turn result rows into plain records. GetTableInfo and
 * GetDBFieldTypes build sized type texts from those records, and FillIndexes folds index rows into
 * a type and a comma-joined column list per index. Qualified names and the read, count and drop
 * statements come from the dialect helper made in SetConnection. Any call that needs the
 * connection or the helper throws until SetConnection has run. CompleteTableInfo and
 * ReadDefinition are hooks that do nothing here.
 */
#include "db/UDBDictionary.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBObjectFactory.h"
#include "platform/UPgConnection.h"

namespace {
// Column facts of one table, in column order, as INFORMATION_SCHEMA.COLUMNS gives them,
// for materialized views too (which that view leaves out).
const QString ColumnsSql = QStringLiteral(
    "SELECT a.attname,"
    " CASE WHEN t.typtype = 'd' THEN CASE WHEN bt.typelem <> 0 AND bt.typlen = -1 THEN 'ARRAY'"
    "  WHEN nbt.nspname = 'pg_catalog' THEN format_type(t.typbasetype, NULL)"
    "  ELSE 'USER-DEFINED' END"
    " ELSE CASE WHEN t.typelem <> 0 AND t.typlen = -1 THEN 'ARRAY'"
    "  WHEN nt.nspname = 'pg_catalog' THEN format_type(a.atttypid, NULL)"
    "  ELSE 'USER-DEFINED' END END,"
    " CASE WHEN a.attgenerated = '' THEN pg_get_expr(ad.adbin, ad.adrelid) END,"
    " CASE WHEN a.attnotnull OR (t.typtype = 'd' AND t.typnotnull) THEN 'NO' ELSE 'YES' END,"
    " information_schema._pg_char_max_length(tt.id, tt.mod),"
    " information_schema._pg_numeric_precision(tt.id, tt.mod),"
    " information_schema._pg_numeric_scale(tt.id, tt.mod)"
    " FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
    " JOIN pg_namespace nc ON nc.oid = c.relnamespace"
    " JOIN pg_type t ON t.oid = a.atttypid JOIN pg_namespace nt ON nt.oid = t.typnamespace"
    " LEFT JOIN pg_type bt ON t.typtype = 'd' AND bt.oid = t.typbasetype"
    " LEFT JOIN pg_namespace nbt ON nbt.oid = bt.typnamespace"
    " LEFT JOIN pg_attrdef ad ON ad.adrelid = a.attrelid AND ad.adnum = a.attnum,"
    " LATERAL (SELECT information_schema._pg_truetypid(a, t) AS id,"
    "  information_schema._pg_truetypmod(a, t) AS mod) tt"
    " WHERE nc.nspname = $1 AND c.relname = $2 AND a.attnum > 0 AND NOT a.attisdropped"
    " AND c.relkind IN ('r', 'v', 'f', 'p', 'm')"
    " AND (pg_has_role(c.relowner, 'USAGE')"
    "  OR has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES'))"
    " ORDER BY a.attnum");

// Every column of every index of one table: indexes in creation order, columns in
// key order. Expression parts of an index have no column and are left out.
const QString IndexColumnsSql = QStringLiteral(
    "SELECT i.relname AS index_name, a.attname AS column_name, ix.indisunique, ix.indisprimary"
    " FROM pg_index ix"
    " JOIN pg_class t ON t.oid = ix.indrelid"
    " JOIN pg_class i ON i.oid = ix.indexrelid"
    " JOIN pg_namespace n ON n.oid = t.relnamespace"
    " JOIN LATERAL unnest(ix.indkey) WITH ORDINALITY AS k(attnum, position) ON true"
    " JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum"
    " WHERE t.relkind IN ('r', 'p') AND t.relname = $1 AND n.nspname = $2"
    " ORDER BY i.oid, k.position");

// Columns whose values the server computes (GENERATED ALWAYS AS ... STORED); the table
// comes as its quoted, qualified name, so an empty schema follows the search path.
const QString GeneratedColumnsSql = QStringLiteral(
    "SELECT attname FROM pg_attribute WHERE attrelid = $1::regclass AND attnum > 0"
    " AND NOT attisdropped AND attgenerated <> '' ORDER BY attnum");

// Dependencies among a chosen set of tables. The CTE keeps only the named tables of schema $1. The
// first branch lists foreign keys between two chosen tables, skipping self-references, with the
// partition flag false. The second branch lists partition ancestors that are also chosen, with the
// flag true. UNION drops duplicate rows.
const QString TableLinksSql = QStringLiteral(
    "WITH chosen AS (SELECT c.oid, c.relname FROM pg_class c"
    "  JOIN pg_namespace n ON n.oid = c.relnamespace"
    "  WHERE n.nspname = $1 AND c.relname = ANY($2::text[]))"
    " SELECT DISTINCT t.relname, p.relname, false FROM pg_constraint k"
    " JOIN chosen t ON t.oid = k.conrelid JOIN chosen p ON p.oid = k.confrelid"
    " WHERE k.contype = 'f' AND t.oid <> p.oid"
    " UNION"
    " SELECT t.relname, p.relname, true FROM chosen t, pg_partition_ancestors(t.oid) a"
    " JOIN chosen p ON p.oid = a.relid WHERE p.oid <> t.oid");

// A text[] literal of the names, each quoted so that any name reads back whole.
QString TextArray(const QStringList& names) {
    // The loop takes each name by value so replace works on a copy. Backslashes are doubled before
    // quotes are escaped, so the backslash added before a quote is not doubled again. For example,
    // {x, a"b} becomes {"x","a\"b"}, and an empty list gives "{}".
    QStringList quoted;
    for (QString name : names)
        quoted << QLatin1Char('"') +
                      name.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                          .replace(QLatin1Char('"'), QLatin1String("\\\""))
                   + QLatin1Char('"');
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

// For example, ("numeric", "10,2") gives "numeric(10,2)".
QString Sized(const QString& type, const QString& size) {
    return type + QLatin1Char('(') + size + QLatin1Char(')');
}

// The comparison is exact and case-sensitive, so callers lower-case the text first.
bool OneOf(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text == QLatin1String(word))
            return true;
    return false;
}
} // namespace

TDBDictionary::TDBDictionary() = default;
TDBDictionary::~TDBDictionary() = default;

// Rows arrive grouped per index in key order, so appending keeps the column order. The index type
// is set again for each column with the same value. A primary key on (a,b) named pk gives
// IndexTypes pk=UNIQUE and IndexColumns pk="a,b", because PostgreSQL marks primary key indexes
// unique.
void TDBDictionary::FillIndexes(const QString& schema, const QString& table, TTableInfo& info) {
    for (const TCatalogIndexColumn& row : ReadIndexColumns(schema, table)) {
        info.IndexTypes.SetValue(row.Index, IndexType(row.Unique));
        AddIndexColumn(info, row.Index, row.Column);
    }
}

// GetTableInfo calls this after columns and indexes are filled, so an override sees a complete
// description.
void TDBDictionary::CompleteTableInfo(const QString&, const QString&, TTableInfo&) {}

// The name comes back unchanged; this file uses it only in log text.
QString TDBDictionary::QuoteName(const QString& name) const {
    return name;
}

// Type texts of providers without a dictionary of their own.
TNameValueList TDBDictionary::GetDBFieldTypes(const QString& schema, const QString& table) {
    TLog::GetLogger().Info(QLatin1String("TDBDictionary.GetDBFieldTypes: ") + QuoteName(schema) +
                           QLatin1Char('.') + QuoteName(table));
    TNameValueList types;
    for (const TCatalogColumn& column : ReadColumns(schema, table)) {
        QString type = column.DataType.toLower();
        // Precision and scale are joined even when empty. An unconstrained numeric, whose catalog
        // precision and scale are NULL, therefore becomes "numeric(,)".
        if (OneOf(type, {"decimal", "numeric"}))
            type = Sized(type, column.Precision + QLatin1Char(',') + column.Scale);
        else if (OneOf(type, {"varchar", "nvarchar", "char", "nchar", "vargraphic", "varbinary"}))
            type = Sized(type, column.MaxLength);
        // Types are keyed by column name, so a repeated name keeps one entry.
        types.SetValue(column.Name, type);
    }
    return types;
}

std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const QString& schema,
                                                        const QString& table) {
    TLog::GetLogger().Info(QLatin1String("TDBDictionary.GetTableInfo: ") + QuoteName(schema) +
                           QLatin1Char('.') + QuoteName(table));
    auto info = std::make_unique<TTableInfo>();
    info->Schema = schema;
    info->TableName = table;
    for (const TCatalogColumn& column : ReadColumns(schema, table)) {
        QString type = column.DataType.toLower();
        // This list differs from GetDBFieldTypes: the varchar2 types are sized, and char and nchar
        // never take the MAX form.
        if (OneOf(type, {"decimal", "numeric"}))
            type = Sized(type, column.Precision + QLatin1Char(',') + column.Scale);
        else if (OneOf(type,
                       {"varchar", "nvarchar", "varchar2", "nvarchar2", "vargraphic", "varbinary"}))
            type = Sized(type, column.MaxLength == QLatin1String("-1") ? QStringLiteral("MAX")
                                                                       : column.MaxLength);
        else if (OneOf(type, {"char", "nchar"}))
            type = Sized(type, column.MaxLength);
        // FieldNames keeps catalog column order; the three maps below are keyed by name.
        info->FieldNames << column.Name;
        info->FieldTypes.SetValue(column.Name, type);
        info->NotNulls.SetBool(column.Name, !column.Nullable);
        info->DefaultValues.SetValue(column.Name, column.Default);
    }
    // Indexes come after the columns, and the completion hook runs last.
    FillIndexes(schema, table, *info);
    CompleteTableInfo(schema, table, *info);
    return info;
}

QStringList TDBDictionary::GetGeneratedColumns(const QString& schema, const QString& table) {
    // The helper's qualified name is cast to regclass on the server, which resolves quoting and,
    // for an empty schema, the search path.
    TPgResult result =
        RequireConnection().Exec(GeneratedColumnsSql, {GetFullTableName(schema, table)});
    QStringList names;
    for (int row = 0; row < result.RowCount(); ++row)
        names << result.Value(row, 0);
    return names;
}

// Single-column unique indexes, primary key included.
QStringList TDBDictionary::GetUniqueColumns(const QString& schema, const QString& table) {
    // A local description is used, and only its index maps are filled.
    TTableInfo info;
    FillIndexes(schema, table, info);
    QStringList columns;
    for (qsizetype i = 0; i < info.IndexTypes.Count(); ++i) {
        QString list = info.IndexColumns.Value(info.IndexTypes.Name(i));
        // A unique index on (a) adds "a". A unique index on (a,b) has a comma and is skipped.
        if (info.IndexTypes.ValueAt(i) == QLatin1String("UNIQUE") &&
            !list.contains(QLatin1Char(',')))
            columns << list;
    }
    return columns;
}

QString TDBDictionary::GetDropTableSql(const QString& schema, const QString& table) const {
    return QLatin1String("drop table ") + GetFullTableName(schema, table);
}

std::vector<TDBDictionary::TTableLink> TDBDictionary::GetTableLinks(const QString& schema,
                                                                   const QStringList& tables) {
    // All table names travel as a single text[] literal in $2.
    TPgResult result = RequireConnection().Exec(TableLinksSql, {schema, TextArray(tables)});
    std::vector<TTableLink> links;
    for (int row = 0; row < result.RowCount(); ++row)
        links.push_back({result.Value(row, 0), result.Value(row, 1),
                         result.Value(row, 2) == QLatin1String("t")});
    return links;
}

// The description is left untouched here, so its Definition stays as it was.
void TDBDictionary::ReadDefinition(const QString&, const QString&, TTableInfo&) {}

void TDBDictionary::SetConnection(TPgConnection* connection) {
    FConnection = connection;
    // The helper is remade on every call and replaces the previous one.
    FHelper = TDBObjectFactory::NewDBHelper(GetProviderName());
}

// The access layer reaches one kind of server.
QString TDBDictionary::GetProviderName() const {
    return QStringLiteral("PostgreSQL");
}

QString TDBDictionary::GetDatabaseName() const {
    // This throws without a connection.
    return RequireConnection().Params().Database;
}

bool TDBDictionary::HasSchemas() const {
    // The provider name is lower-cased, then checked against the providers that have no schemas.
    QString provider = GetProviderName().toLower();
    return !OneOf(provider, {"access", "sqlite", "dbf"});
}

QString TDBDictionary::GetFullTableName(const QString& schema, const QString& table) const {
    // Helper() throws until SetConnection has made the helper.
    return Helper().GetFullTableName(schema, table);
}

QString TDBDictionary::GetSelectAllSql(const QString& schema, const QString& table) const {
    return QLatin1String("select * from ") + GetFullTableName(schema, table);
}

QString TDBDictionary::GetCountSql(const QString& schema, const QString& table) const {
    return QLatin1String("select count(1) from ") + GetFullTableName(schema, table);
}

QStringList TDBDictionary::GetFieldNames(const QString& schema, const QString& table) {
    // "where 1=0" returns no rows but still carries the full column list of the table.
    QString sql = GetSelectAllSql(schema, table) + QLatin1String(" where 1=0");
    QStringList names;
    try {
        TPgResult result = RequireConnection().Exec(sql);
        for (int i = 0; i < result.FieldCount(); ++i)
            names << result.FieldName(i);
    } catch (const TException&) {
        names.clear();
    }
    // The statement is logged whether the query worked or not.
    TLog::GetLogger().Info(QLatin1String("TDBDictionary.GetFieldNames: ") + sql);
    return names;
}

bool TDBDictionary::SupportsRecordCount(const QString& sql) const {
    // The raw connection pointer is passed and may be null.
    return Helper().SupportsRecordCount(FConnection, sql);
}

TPgConnection& TDBDictionary::RequireConnection() const {
    if (!FConnection)
        throw TException(QStringLiteral("The dictionary has no connection"));
    return *FConnection;
}

const TDBHelper& TDBDictionary::Helper() const {
    if (!FHelper)
        throw TException(QStringLiteral("The dictionary has no connection"));
    return *FHelper;
}

std::vector<TDBDictionary::TCatalogColumn> TDBDictionary::ReadColumns(const QString& schema,
                                                                      const QString& table) {
    // $1 binds the schema and $2 the table. The values are read by position in the SELECT list's
    // order.
    TPgResult result = RequireConnection().Exec(ColumnsSql, {schema, table});
    std::vector<TCatalogColumn> columns;
    columns.reserve(size_t(result.RowCount()));
    for (int row = 0; row < result.RowCount(); ++row) {
        TCatalogColumn column;
        column.Name = result.Value(row, 0);
        column.DataType = result.Value(row, 1);
        column.Default = result.Value(row, 2);
        // Only the text "NO" marks a column as not nullable.
        column.Nullable = result.Value(row, 3) != QLatin1String("NO");
        column.MaxLength = result.Value(row, 4);
        column.Precision = result.Value(row, 5);
        column.Scale = result.Value(row, 6);
        columns.push_back(std::move(column));
    }
    return columns;
}

std::vector<TDBDictionary::TCatalogIndexColumn>
TDBDictionary::ReadIndexColumns(const QString& schema, const QString& table) {
    // Table comes first and schema second, because IndexColumnsSql binds relname to $1 and nspname
    // to $2.
    TPgResult result = RequireConnection().Exec(IndexColumnsSql, {table, schema});
    std::vector<TCatalogIndexColumn> rows;
    rows.reserve(size_t(result.RowCount()));
    for (int row = 0; row < result.RowCount(); ++row)
        rows.push_back({result.Value(row, 0), result.Value(row, 1),
                        result.Value(row, 2) == QLatin1String("t"),
                        result.Value(row, 3) == QLatin1String("t")});
    return rows;
}

QString TDBDictionary::IndexType(bool unique) {
    return unique ? QStringLiteral("UNIQUE") : QStringLiteral("NON_UNIQUE");
}

void TDBDictionary::AddIndexColumn(TTableInfo& info, const QString& index, const QString& column) {
    // Appending "b" to an index holding "a" gives "a,b". The first column of an index is stored
    // alone.
    info.IndexColumns.SetValue(index,
                               info.IndexColumns.Contains(index)
                                   ? info.IndexColumns.Value(index) + QLatin1Char(',') + column
                                   : column);
}
