/*
 * Converts column type texts between database dialects in two lookups. A source type maps to a
 * generic type through the source's to-generic table, then the generic type maps to a destination
 * type through the destination's from-generic table, and destination-specific size rules follow.
 * SetSourceDBType and SetDestDBType select both tables by lower-cased class prefix and must run
 * first. An unknown prefix leaves its table null, and ConvertType then returns an empty text. When
 * source and destination types are equal, ConvertTypes skips the tables and only rewrites a few
 * texts.
 */
#include "db/UDBFieldTypeMap.h"

#include "app/UDBGlobalStore.h"
#include "app/ULogger.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBUtil.h"
#include "db/URttiUtil.h"
#include "platform/UPgConnection.h"

#include <initializer_list>
#include <utility>

namespace {
using TPairs = std::initializer_list<std::pair<const char*, const char*>>;


// The generic types, in the order every from-generic table lists them.
const TPairs PostgresToGeneric = {
    {"smallint", "int"},
    {"integer", "int"},
    {"bigint", "bigint"},
    {"serial", "int"},
    {"bigserial", "bigint"},
    {"decimal", "decimal"},
    {"numeric", "numeric"},
    {"real", "real"},
    {"double", "double"},
    {"char", "nchar"},
    {"varchar", "nvarchar"},
    {"character varying", "nvarchar"},
    {"interval", "varchar"},
    {"date", "date"},
    {"time", "time"},
    {"timestamp", "timestamp"},
    {"timestamp without time zone", "timestamp"},
    {"timestamp with time zone", "timestamp"},
    {"boolean", "bit"},
    {"bit", "raw"},
    {"bit varying", "raw"},
    {"xml", "xml"},
    {"text", "clob"},
    {"bytea", "blob"},
    {"cidr", "varchar"},
    {"inet", "varchar"},
    {"macaddr", "varchar"},
};
// Each entry gives the PostgreSQL type for one generic type; ConvertType falls back to the "other"
// entry.
const TPairs GenericToPostgres = {
    {"char", "char"},   {"nchar", "char"},       {"varchar", "varchar"}, {"nvarchar", "varchar"},
    {"blob", "bytea"},  {"clob", "text"},        {"nclob", "text"},      {"raw", "bytea"},
    {"bigint", "bigint"}, {"int", "bigint"},     {"bit", "boolean"},     {"xml", "xml"},
    {"date", "date"},   {"time", "time"},        {"datetime", "timestamp"},
    {"timestamp", "timestamp"}, {"real", "real"}, {"double", "decimal"}, {"decimal", "decimal"},
    {"float", "real"},  {"numeric", "numeric"},  {"money", "decimal"},   {"other", "varchar"},
};

// Tables of the other database types; only the cross-type path reads them.
const TPairs AccessToGeneric = {
    {"varchar", "varchar"}, {"longchar", "clob"}, {"byte", "int"},       {"integer", "int"},
    {"counter", "int"},     {"real", "real"},     {"double", "double"},  {"numeric", "numeric"},
    {"currency", "money"},  {"guid", "varchar"},  {"datetime", "datetime"}, {"date", "date"},
    {"time", "time"},       {"timestamp", "timestamp"}, {"bit", "bit"}, {"longbinary", "blob"},
    {"binary", "raw"},
};
// Keys are compared with the lower-cased type, so "(MAX)" is kept in lower case.
const TPairs MsSqlToGeneric = {
    {"bigint", "bigint"},       {"binary", "raw"},         {"bit", "bit"},
    {"char", "char"},           {"date", "date"},          {"datetime", "datetime"},
    {"decimal", "decimal"},     {"float", "float"},        {"image", "blob"},
    {"int", "int"},             {"money", "money"},        {"nchar", "nchar"},
    {"ntext", "nclob"},         {"numeric", "numeric"},    {"nvarchar", "nvarchar"},
    {"nvarchar(max)", "nclob"}, {"real", "real"},          {"smalldatetime", "datetime"},
    {"smallint", "int"},        {"smallmoney", "money"},   {"sql_variant", "other"},
    {"text", "clob"},           {"timestamp", "varchar"},  {"tinyint", "int"},
    {"uniqueidentifier", "varchar"}, {"varbinary", "raw"}, {"varbinary(max)", "blob"},
    {"varchar", "varchar"},     {"varchar(max)", "clob"},  {"xml", "xml"},
};
const TPairs OracleToGeneric = {
    {"binary_double", "double"}, {"binary_float", "float"}, {"long", "blob"},
    {"long raw", "clob"},        {"blob", "blob"},          {"clob", "clob"},
    {"nclob", "nclob"},          {"char", "char"},          {"nchar", "nchar"},
    {"varchar2", "varchar"},     {"nvarchar2", "nvarchar"}, {"date", "datetime"},
    {"timestamp", "timestamp"},  {"number", "decimal"},     {"raw", "raw"},
};
const TPairs MysqlToGeneric = {
    {"bigint", "bigint"},   {"binary", "raw"},         {"bit", "bit"},
    {"blob", "blob"},       {"bool", "bit"},           {"boolean", "bit"},
    {"char", "char"},       {"date", "date"},          {"datetime", "datetime"},
    {"decimal", "decimal"}, {"double", "double"},      {"enum", "varchar"},
    {"float", "float"},     {"int", "int"},            {"longblob", "blob"},
    {"longtext", "clob"},   {"mediumblob", "blob"},    {"mediumint", "int"},
    {"mediumtext", "clob"}, {"numeric", "numeric"},    {"real", "real"},
    {"set", "varchar"},     {"smallint", "int"},       {"text", "clob"},
    {"time", "time"},       {"timestamp", "timestamp"}, {"tinyblob", "blob"},
    {"tinyint", "int"},     {"tinytext", "clob"},      {"varbinary", "raw"},
    {"varchar", "varchar"}, {"year", "int"},
};
const TPairs Db2ToGeneric = {
    {"smallint", "int"},       {"integer", "int"},         {"bigint", "bigint"},
    {"decimal", "decimal"},    {"real", "real"},           {"double", "double"},
    {"character", "char"},     {"varchar", "varchar"},     {"graphic", "nchar"},
    {"vargraphic", "nvarchar"}, {"date", "date"},          {"time", "time"},
    {"timestamp", "timestamp"}, {"blob", "blob"},          {"clob", "clob"},
    {"dbclob", "nclob"},       {"long varchar", "clob"},   {"long vargraphic", "nclob"},
};
// "float " and "decimal " carry a trailing blank: the base of "float (8)" keeps it.
const TPairs SqliteToGeneric = {
    {"integer", "int"},      {"int", "int"},         {"tinyint", "int"},   {"numeric", "numeric"},
    {"real", "real"},        {"float ", "float"},    {"decimal ", "decimal"},
    {"nvarchar", "nvarchar"}, {"nchar", "nchar"},    {"varchar", "varchar"}, {"char", "char"},
    {"date", "date"},        {"datetime", "datetime"}, {"text", "clob"},   {"ntext", "nclob"},
    {"clob", "clob"},        {"blob", "blob"},       {"boolean", "bit"},   {"bit", "bit"},
};

// Every from-generic table has the same 23 generic keys, "other" among them, so any generic type
// from a to-generic table finds a target.
const TPairs GenericToAccess = {
    {"char", "char"},         {"nchar", "char"},       {"varchar", "varchar"},
    {"nvarchar", "varchar"},  {"blob", "longbinary"},  {"clob", "longchar"},
    {"nclob", "longchar"},    {"raw", "longbinary"},   {"bigint", "integer"},
    {"int", "integer"},       {"bit", "bit"},          {"xml", "longchar"},
    {"date", "datetime"},     {"time", "datetime"},    {"datetime", "datetime"},
    {"timestamp", "datetime"}, {"real", "real"},       {"double", "double"},
    {"decimal", "numeric"},   {"float", "double"},     {"numeric", "numeric"},
    {"money", "currency"},    {"other", "varchar"},
};
const TPairs GenericToMsSql = {
    {"char", "char"},           {"nchar", "nchar"},           {"varchar", "varchar"},
    {"nvarchar", "nvarchar"},   {"blob", "varbinary(MAX)"},   {"clob", "varchar(MAX)"},
    {"nclob", "nvarchar(MAX)"}, {"raw", "varbinary"},         {"bigint", "bigint"},
    {"int", "int"},             {"bit", "bit"},               {"xml", "xml"},
    {"date", "date"},           {"time", "time"},             {"datetime", "datetime"},
    {"timestamp", "datetime"},  {"real", "real"},             {"double", "float"},
    {"decimal", "decimal"},     {"float", "float"},           {"numeric", "numeric"},
    {"money", "money"},         {"other", "varchar"},
};
const TPairs GenericToOracle = {
    {"char", "char"},         {"nchar", "nchar"},     {"varchar", "varchar2"},
    {"nvarchar", "nvarchar2"}, {"blob", "blob"},      {"clob", "clob"},
    {"nclob", "nclob"},       {"raw", "raw"},         {"bigint", "number"},
    {"int", "number"},        {"bit", "number(1)"},   {"xml", "clob"},
    {"date", "date"},         {"time", "date"},       {"datetime", "date"},
    {"timestamp", "timestamp"}, {"real", "number"},   {"double", "number"},
    {"decimal", "number"},    {"float", "number"},    {"numeric", "number"},
    {"money", "number"},      {"other", "varchar2"},
};
const TPairs GenericToMysql = {
    {"char", "char"},          {"nchar", "char"},      {"varchar", "varchar"},
    {"nvarchar", "varchar"},   {"blob", "longblob"},   {"clob", "longtext"},
    {"nclob", "longtext"},     {"raw", "varbinary"},   {"bigint", "bigint"},
    {"int", "int"},            {"bit", "bit"},         {"xml", "longtext"},
    {"date", "date"},          {"time", "time"},       {"datetime", "datetime"},
    {"timestamp", "timestamp"}, {"real", "real"},      {"double", "double"},
    {"decimal", "decimal"},    {"float", "float"},     {"numeric", "numeric"},
    {"money", "decimal"},      {"other", "varchar"},
};
const TPairs GenericToDb2 = {
    {"char", "character"},     {"nchar", "graphic"},   {"varchar", "varchar"},
    {"nvarchar", "vargraphic"}, {"blob", "blob"},      {"clob", "clob"},
    {"nclob", "dbclob"},       {"raw", "blob"},        {"bigint", "bigint"},
    {"int", "integer"},        {"bit", "smallint"},    {"xml", "xml"},
    {"date", "date"},          {"time", "time"},       {"datetime", "timestamp"},
    {"timestamp", "timestamp"}, {"real", "real"},      {"double", "double"},
    {"decimal", "decimal"},    {"float", "double"},    {"numeric", "decimal"},
    {"money", "decimal"},      {"other", "varchar"},
};
const TPairs GenericToSqlite = {
    {"char", "char"},          {"nchar", "nchar"},     {"varchar", "varchar"},
    {"nvarchar", "nvarchar"},  {"blob", "blob"},       {"clob", "text"},
    {"nclob", "ntext"},        {"raw", "blob"},        {"bigint", "integer"},
    {"int", "integer"},        {"bit", "boolean"},     {"xml", "text"},
    {"date", "date"},          {"time", "datetime"},   {"datetime", "datetime"},
    {"timestamp", "datetime"}, {"real", "real"},       {"double", "real"},
    {"decimal", "decimal"},    {"float", "real"},      {"numeric", "numeric"},
    {"money", "numeric"},      {"other", "varchar"},
};
const TPairs GenericToDbf = {
    {"char", "char"},          {"nchar", "char"},      {"varchar", "varchar"},
    {"nvarchar", "varchar"},   {"blob", "memo"},       {"clob", "memo"},
    {"nclob", "memo"},         {"raw", "memo"},        {"bigint", "numeric"},
    {"int", "numeric"},        {"bit", "logical"},     {"xml", "memo"},
    {"date", "date"},          {"time", "char"},       {"datetime", "datetime"},
    {"timestamp", "datetime"}, {"real", "numeric"},    {"double", "numeric"},
    {"decimal", "numeric"},    {"float", "float"},     {"numeric", "numeric"},
    {"money", "currency"},     {"other", "varchar"},
};

QString Prefix(const QString& typeText) {
    return GetClassPrefix(typeText).toLower();
}

QString Lit(const char* text) {
    return QString::fromLatin1(text);
}

// The text between the first "(" and the next ")"; empty when there are none.
QString BracketText(const QString& text) {
    qsizetype open = text.indexOf(QLatin1Char('('));
    // The ")" is searched for only after the "(", so "numeric(10,2)" yields "10,2". A text with no
    // "(" returns empty before its search result is used.
    qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0)
        return {};
    return text.mid(open + 1, close - open - 1);
}

// The size of a sized varchar, or -1 when it has none that is a whole number.
int VarcharSize(const QString& typeText) {
    if (!IsSizedVarchar(typeText))
        return -1;
    bool ok = false;
    // The bracket text is trimmed first, so "varchar( 50 )" gives 50.
    int size = BracketText(typeText).trimmed().toInt(&ok);
    return ok ? size : -1;
}
} // namespace

// The types are flattened to "name=type" entries for the helper. Only entries it appends after the
// original count are read back into the list. An appended entry without "=" is stored under the
// whole entry as its name, with an empty type.
void AddDialectTypeNames(const TDBHelper& helper, TNameValueList& types) {
    QStringList entries;
    for (qsizetype i = 0; i < types.Count(); ++i)
        entries << types.Name(i) + QLatin1Char('=') + types.ValueAt(i);
    const qsizetype before = entries.size();
    helper.AddTypeNames(entries);
    for (qsizetype i = before; i < entries.size(); ++i) {
        qsizetype eq = entries[i].indexOf(QLatin1Char('='));
        types.SetValue(entries[i].left(eq), eq < 0 ? QString() : entries[i].mid(eq + 1));
    }
}

// Each prefix maps to a pair of tables: a to-generic table for reading and a from-generic table
// for writing. Dbf reuses the SQLite to-generic table.
TDBFieldTypeMap::TDBFieldTypeMap() {
    FTables.insert(Lit("postgres"), {NameValueTable(PostgresToGeneric), NameValueTable(GenericToPostgres)});
    FTables.insert(Lit("access"), {NameValueTable(AccessToGeneric), NameValueTable(GenericToAccess)});
    FTables.insert(Lit("mssql"), {NameValueTable(MsSqlToGeneric), NameValueTable(GenericToMsSql)});
    FTables.insert(Lit("oracle"), {NameValueTable(OracleToGeneric), NameValueTable(GenericToOracle)});
    FTables.insert(Lit("mysql"), {NameValueTable(MysqlToGeneric), NameValueTable(GenericToMysql)});
    FTables.insert(Lit("db2"), {NameValueTable(Db2ToGeneric), NameValueTable(GenericToDb2)});
    FTables.insert(Lit("sqlite"), {NameValueTable(SqliteToGeneric), NameValueTable(GenericToSqlite)});
    FTables.insert(Lit("dbf"), {NameValueTable(SqliteToGeneric), NameValueTable(GenericToDbf)});
}

TDBFieldTypeMap::~TDBFieldTypeMap() = default;

void TDBFieldTypeMap::SetSourceDBType(const QString& typeText) {
    FSourceDBType = typeText;
    // The prefix is the lower-cased class prefix, which matches the keys inserted in the
    // constructor.
    FSourcePrefix = Prefix(typeText);
    auto found = FTables.constFind(FSourcePrefix);
    FSourceTable = found == FTables.constEnd() ? nullptr : &found->ToGeneric;
}

void TDBFieldTypeMap::SetDestDBType(const QString& typeText) {
    FDestDBType = typeText;
    FDestPrefix = Prefix(typeText);
    auto found = FTables.constFind(FDestPrefix);
    FDestTable = found == FTables.constEnd() ? nullptr : &found->FromGeneric;
    // A dialect helper is made only when its class is registered; otherwise it stays null and
    // ConvertTypes skips AddDialectTypeNames.
    FDestHelper = TRttiUtil::IsRegistered(GetQualifiedClassName(typeText, Lit("DBHelper")))
                      ? TDBObjectFactory::NewDBHelper(typeText)
                      : nullptr;
}

TNameValueList TDBFieldTypeMap::ConvertTypes(const TNameValueList& types) const {
    TNameValueList result;
    // Different database types go through the generic tables. Equal types take the patch loop
    // below.
    if (FSourceDBType != FDestDBType) {
        for (qsizetype i = 0; i < types.Count(); ++i)
            result.SetValue(types.Name(i), ConvertType(types.ValueAt(i)));
        if (FDestHelper)
            AddDialectTypeNames(*FDestHelper, result);
        return result;
    }
    // The version is read once for the whole list, and the read can throw.
    bool oldSqlServer = FDestPrefix == QLatin1String("mssql") && GetSqlServerVersion() <= 8;
    for (qsizetype i = 0; i < types.Count(); ++i) {
        QString type = types.ValueAt(i);
        if (FDestPrefix == QLatin1String("postgres")) {
            // An unconstrained numeric, shown as "numeric(,)", returns to plain "numeric".
            if (type == QLatin1String("numeric(,)"))
                type = Lit("numeric");
            // An unbounded varchar stays unbounded: a length would refuse longer values.
            else if (type == QLatin1String("character varying()"))
                type = Lit("character varying");
            else if (type == QLatin1String("character"))
                type = Lit("character(255)");
        } else if (FDestPrefix == QLatin1String("oracle")) {
            if (type == QLatin1String("number(,)"))
                type = Lit("number");
        } else if (oldSqlServer) {
            type = OldSqlServerType(type);
        } else if (FDestPrefix == QLatin1String("mysql")) {
            // Every "enum" inside the text is replaced, and the rest of the text is kept.
            type.replace(QLatin1String("enum"), QLatin1String("varchar"));
        }
        result.SetValue(types.Name(i), type);
    }
    return result;
}

QString TDBFieldTypeMap::ConvertType(const QString& typeText) const {
    if (!FSourceTable || !FDestTable)
        return {};
    QString base = typeText.trimmed().toLower();
    // The "(max)" forms stay whole, so the SQL Server keys such as "nvarchar(max)" match. Other
    // sizes are cut off, so "VARCHAR(50)" gives the base "varchar".
    if (base.contains(QLatin1Char('(')) && !base.contains(QLatin1String("(max)")))
        base = base.left(base.indexOf(QLatin1Char('(')));
    // The suffix is everything after the base in the original case. "VARCHAR(50)" gives "(50)",
    // and "nvarchar(max)" gives an empty suffix.
    qsizetype at = typeText.indexOf(base, 0, Qt::CaseInsensitive);
    QString suffix = at < 0 ? QString() : typeText.mid(at + base.size());

    // GenericType may clear the suffix when the size no longer applies.
    QString generic = GenericType(typeText, base, suffix);
    QString target = FDestTable->Value(generic);
    // A generic type the destination lacks takes the destination's "other" entry.
    if (target.isEmpty())
        target = FDestTable->Value(Lit("other"));
    // Empty precision brackets are dropped, and a zero length becomes 255.
    if (suffix == QLatin1String("(,)"))
        suffix.clear();
    else if (suffix == QLatin1String("(0)"))
        suffix = Lit("(255)");
    // For example, an SQL Server "nvarchar(max)" has generic type "nclob" and becomes PostgreSQL
    // "text"; CorrectSize then leaves it as it is.
    QString result = CorrectSize((target + suffix).trimmed());

    TLog::GetLogger().Info(QLatin1String("TDBFieldTypeMap.ConvertType: ") + FSourceDBType +
                           QLatin1Char(' ') + typeText + QLatin1String(" => ") + FDestDBType +
                           QLatin1Char(' ') + result);
    // The downgrade runs after logging, so the log line shows the type before it.
    if (FDestPrefix == QLatin1String("mssql")) {
        int version = GetSqlServerVersion();
        if (version <= 8) {
            result = OldSqlServerType(result);
            TLog::GetLogger().Info(QLatin1String("For SQL Server version : ") +
                                   QString::number(version) + QLatin1String(" => ") + result);
        }
    }
    return result;
}

QString TDBFieldTypeMap::GenericType(const QString& typeText, const QString& base,
                                     QString& suffix) const {
    // A base missing from the source table maps to "other" with its suffix kept.
    if (!FSourceTable->Contains(base))
        return Lit("other");
    const QString lower = typeText.trimmed().toLower();
    if (FSourcePrefix == QLatin1String("postgres") && lower == QLatin1String("numeric(,)")) {
        suffix.clear();
        return Lit("numeric");
    }
    // SQL Server's "decimal(18,0)" becomes bigint and drops its size.
    if (FSourcePrefix == QLatin1String("mssql") && lower == QLatin1String("decimal(18,0)")) {
        suffix.clear();
        return Lit("bigint");
    }
    if (FSourcePrefix == QLatin1String("sqlite") && lower.contains(QLatin1String("varchar"))) {
        // For example, "varchar(300)" has bracket text 300, which is at least 256, so it becomes
        // clob. A size that is not a number counts as 0.
        if (BracketText(suffix).trimmed().toInt() >= 256) {
            suffix.clear();
            return Lit("clob");
        }
        // A smaller SQLite varchar returns an empty generic type and keeps its suffix.
        return {};
    }
    if (FSourcePrefix == QLatin1String("oracle")) {
        // An Oracle number with scale 0, such as "(10,0)", or with empty brackets becomes bigint
        // without a size.
        if (base == QLatin1String("number") &&
            (suffix.contains(QLatin1String(",0")) || suffix == QLatin1String("(,)"))) {
            suffix.clear();
            return Lit("bigint");
        }
        // An Oracle timestamp loses its precision suffix, such as "(6)".
        if (base == QLatin1String("timestamp"))
            suffix.clear();
    }
    return FSourceTable->Value(base);
}

QString TDBFieldTypeMap::CorrectSize(const QString& typeText) const {
    QString result = typeText;
    // A bare character type gets a length, so "varchar" becomes "varchar(255)".
    for (const char* bare : {"varchar", "varchar2", "nvarchar", "nvarchar2", "char", "nchar"})
        if (result == QLatin1String(bare))
            return result + QLatin1String("(255)");
    if (IsSizedVarchar(result)) {
        QString size = BracketText(result).trimmed();
        bool whole = false;
        size.toInt(&whole);
        // When IsSizedVarchar accepts the text but the size is neither a whole number nor MAX, the
        // size is replaced by 255.
        if (!whole && size.compare(QLatin1String("MAX"), Qt::CaseInsensitive) != 0)
            result = result.left(result.indexOf(QLatin1Char('('))) + QLatin1String("(255)");
    }
    // The size is taken after the correction above, so a replaced size counts as 255.
    int size = VarcharSize(result);
    if (FDestPrefix == QLatin1String("access")) {
        if (result.contains(QLatin1String("numeric")))
            result = Lit("numeric");
        else if (size >= 256)
            result = Lit("longchar");
    } else if (FDestPrefix == QLatin1String("db2") && size > 4000) {
        result = Lit("clob");
    } else if (FDestPrefix == QLatin1String("mssql") && size > 4000) {
        // When VarcharSize yields 5000 for "nvarchar(5000)", the result is "nvarchar(MAX)".
        result = result.left(result.indexOf(QLatin1Char('('))) + QLatin1String("(MAX)");
    } else if (FDestPrefix == QLatin1String("mysql") && size > 21845) {
        result = Lit("text");
    } else if (FDestPrefix == QLatin1String("oracle") && size > 2000) {
        // The national form is checked first, so "nvarchar2" becomes nclob while other types
        // become clob.
        result = result.contains(QLatin1String("nvarchar2")) ? Lit("nclob") : Lit("clob");
    } else if (FDestPrefix == QLatin1String("postgres") && result.contains(QLatin1String("bytea"))) {
        // Any text containing "bytea" becomes plain "bytea", which drops a size such as "(50)".
        result = Lit("bytea");
    }
    return result;
}

QString TDBFieldTypeMap::OldSqlServerType(const QString& typeText) const {
    // The comparison is case-insensitive. Only the three MAX forms change; any other text comes
    // back as given.
    const QString upper = typeText.toUpper();
    if (upper == QLatin1String("VARCHAR(MAX)"))
        return Lit("TEXT");
    if (upper == QLatin1String("NVARCHAR(MAX)"))
        return Lit("NTEXT");
    if (upper == QLatin1String("VARBINARY(MAX)"))
        return Lit("IMAGE");
    return typeText;
}

int TDBFieldTypeMap::GetSqlServerVersion() const {
    // The version comes from the global target factory's connection. Without a connection the
    // method returns 12, which is above the downgrade limit of 8.
    TDBObjectFactory* target = TDBGlobalStore::TargetDBObjectFactory;
    TPgConnection* connection = target ? target->GetConnection() : nullptr;
    if (!connection)
        return 12;
    const QString version = connection->ServerVersionFull();
    const QString marker = Lit("Microsoft SQL Server");
    qsizetype at = version.indexOf(marker);
    QString rest = at < 0 ? QString() : version.mid(at + marker.size()).trimmed();
    bool ok = false;
    // The major number is the text after the marker up to the first dot, or the whole remainder
    // when there is no dot. A missing marker leaves the text empty, so the parse fails and the
    // method throws.
    int major = rest.left(rest.indexOf(QLatin1Char('.'))).toInt(&ok);
    if (!ok)
        throw TException(QLatin1Char('\'') + rest + QLatin1String("' is not a valid integer value"));
    return major;
}
