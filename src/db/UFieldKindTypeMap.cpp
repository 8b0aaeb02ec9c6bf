/*
 * Picks column types for a table made from query fields. The constructor builds one name-to-type
 * table per database type, keyed by a lower-case class prefix. SelectDBType turns a database type
 * text into such a key with GetClassPrefix and keeps a pointer to the matching table.
 * GetDBTypeForKind then looks up a kind name in that table. SelectDBType must run first; until it
 * finds a table, every lookup gives empty text. FTable points into FTables, which this code fills
 * only in the constructor.
 */
#include "db/UFieldKindTypeMap.h"

#include "app/UConfigSettings.h"
#include "db/URttiUtil.h"

#include <initializer_list>
#include <utility>

namespace {
using TPairs = std::initializer_list<std::pair<const char*, const char*>>;


// Keys are kind names in lower case without "ft". A kind missing from a table takes that table's
// "unknown" type, e.g. ftGuid gives "varchar(255)" here.
const TPairs Postgres = {
    {"integer", "integer"},      {"largeint", "bigint"},   {"bytes", "bit(127)"},
    {"boolean", "boolean"},      {"string", "varchar(255)"}, {"datetime", "timestamp"},
    {"date", "date"},            {"time", "time"},         {"float", "numeric"},
    {"blob", "bytea"},           {"widestring", "varchar(255)"}, {"memo", "text"},
    {"unknown", "varchar(255)"}, {"timestamp", "timestamp"},
};
// The other database types; only a query copied into one of them reads these.
const TPairs Access = {
    {"integer", "integer"},   {"largeint", "decimal"}, {"bytes", "binary"},
    {"boolean", "yesno"},     {"string", "text(255)"}, {"datetime", "datetime"},
    {"date", "datetime"},     {"time", "datetime"},    {"float", "double"},
    {"blob", "longbinary"},   {"widestring", "text(255)"}, {"memo", "memo"},
    {"unknown", "text(255)"}, {"timestamp", "datetime"},
};
// Only this table has a "guid" entry, so ftGuid becomes "uniqueidentifier" here alone.
const TPairs MsSql = {
    {"integer", "int"},          {"largeint", "bigint"},     {"bytes", "binary(127)"},
    {"boolean", "bit"},          {"string", "varchar(255)"}, {"datetime", "datetime"},
    {"date", "date"},            {"time", "time"},           {"float", "float"},
    {"blob", "varbinary(MAX)"},  {"widestring", "nvarchar(255)"}, {"memo", "varchar(MAX)"},
    {"unknown", "varchar(255)"}, {"timestamp", "datetime"},  {"guid", "uniqueidentifier"},
};
// Whole and fractional numbers both become "number", and boolean becomes a one-digit number.
const TPairs Oracle = {
    {"integer", "number"},         {"largeint", "number"},       {"bytes", "raw(127)"},
    {"boolean", "number(1)"},      {"string", "varchar2(255)"},  {"datetime", "date"},
    {"date", "date"},              {"time", "date"},             {"float", "number"},
    {"blob", "blob"},              {"widestring", "nvarchar2(255)"}, {"memo", "clob"},
    {"unknown", "varchar2(255)"},  {"timestamp", "timestamp"},
};
const TPairs Mysql = {
    {"integer", "bigint"},       {"largeint", "bigint"},     {"bytes", "binary(127)"},
    {"boolean", "bit"},          {"string", "varchar(255)"}, {"datetime", "datetime"},
    {"date", "date"},            {"time", "time"},           {"float", "double"},
    {"blob", "longblob"},        {"widestring", "varchar(255)"}, {"memo", "longtext"},
    {"unknown", "varchar(255)"}, {"timestamp", "timestamp"},
};
const TPairs Db2 = {
    {"integer", "integer"},      {"largeint", "bigint"},     {"bytes", "graphic(127)"},
    {"boolean", "smallint"},     {"string", "varchar(255)"}, {"datetime", "timestamp"},
    {"date", "date"},            {"time", "time"},           {"float", "double"},
    {"blob", "blob"},            {"widestring", "vargraphic(255)"}, {"memo", "clob"},
    {"unknown", "varchar(255)"}, {"timestamp", "timestamp"},
};
// Both integer kinds share the type "integer".
const TPairs Sqlite = {
    {"integer", "integer"},      {"largeint", "integer"},    {"bytes", "string"},
    {"boolean", "boolean"},      {"string", "varchar(255)"}, {"datetime", "datetime"},
    {"date", "date"},            {"time", "time"},           {"float", "real"},
    {"blob", "blob"},            {"widestring", "vargraphic(255)"}, {"memo", "text"},
    {"unknown", "varchar(255)"}, {"timestamp", "datetime"},
};
// Text types stop at 254 characters, and time is kept as 8 characters of text.
const TPairs Dbf = {
    {"integer", "numeric"},      {"largeint", "numeric"},    {"bytes", "memo"},
    {"boolean", "logical"},      {"string", "varchar(254)"}, {"datetime", "datetime"},
    {"date", "date"},            {"time", "char(8)"},        {"float", "float"},
    {"blob", "memo"},            {"widestring", "varchar(254)"}, {"memo", "memo"},
    {"unknown", "varchar(254)"}, {"timestamp", "datetime"},
};
} // namespace

// The keys are GetClassPrefix results in lower case. "postgres", "mssql", "mysql", "sqlite" and
// "dbf" come from its prefix list. "access", "oracle" and "db2" match only when the whole type
// text, lower-cased, is that word.
TFieldKindTypeMap::TFieldKindTypeMap() {
    FTables.insert(QStringLiteral("postgres"), NameValueTable(Postgres));
    FTables.insert(QStringLiteral("access"), NameValueTable(Access));
    FTables.insert(QStringLiteral("mssql"), NameValueTable(MsSql));
    FTables.insert(QStringLiteral("oracle"), NameValueTable(Oracle));
    FTables.insert(QStringLiteral("mysql"), NameValueTable(Mysql));
    FTables.insert(QStringLiteral("db2"), NameValueTable(Db2));
    FTables.insert(QStringLiteral("sqlite"), NameValueTable(Sqlite));
    FTables.insert(QStringLiteral("dbf"), NameValueTable(Dbf));
}

void TFieldKindTypeMap::SelectDBType(const QString& typeText) {
    FDBType = typeText;
    // "SQL Server" gives the prefix "MsSql" and the key "mssql"; a text that matches no key leaves
    // FTable null.
    auto found = FTables.constFind(GetClassPrefix(typeText).toLower());
    FTable = found == FTables.constEnd() ? nullptr : &*found;
}

QString TFieldKindTypeMap::GetDBTypeForKind(const QString& kindName) const {
    if (!FTable)
        return {};
    // Lower-cases and strips "ft": "ftWideString" becomes "widestring".
    QString kind = kindName.toLower().remove(QLatin1String("ft"));
    // Only "string" takes the setting, so ftWideString and ftMemo still come from the table; the
    // setting applies to every database type alike.
    if (kind == QLatin1String("string")) {
        if (QString configured = TConfigSettings::DefaultFieldType(); !configured.isEmpty())
            return configured;
    }
    // e.g. with "mssql" selected, "ftFMTBcd" is not in the table and gives "varchar(255)".
    return FTable->Contains(kind) ? FTable->Value(kind) : FTable->Value(QStringLiteral("unknown"));
}
