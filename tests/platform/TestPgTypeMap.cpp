/*
 * Checks how query results map PostgreSQL column types to field kinds, and that values come back
 * as the same text. The first test builds one table with a column for each case and inserts every
 * case's text as a parameter of a single INSERT. It then reads the row back through TPgQuery, so
 * column i lines up with case i. The other two tests look up built-in oids directly and read the
 * kinds of expression results that never come from a table.
 */
#include "platform/UPgQuery.h"
#include "platform/UPgTypeMap.h"
#include "support/UPgTestConnection.h"

#include <QStringList>
#include <gtest/gtest.h>

using enum TFieldType;

// One column of each type: its kind, and that its value comes back as the same text.
TEST(PgTypeMap, EveryBuiltinTypeHasItsKindAndKeepsItsText) {
    // Type goes unchanged into the CREATE TABLE column list. Text is both the inserted parameter
    // and the value expected back, so it must already be in the exact form the server prints for
    // that type, down to spacing and key order.
    struct TCase {
        const char* Type;
        const char* Text;
        TFieldType Kind;
    };
    // The entries from mood on use the types created below. The enum reads as ftWideString and the
    // composite pair as ftMemo. The user range reads as ftString. Each domain takes its base
    // type's kind: positive gives ftInteger, price gives ftFMTBcd through money_amount, and tags
    // gives ftArray.
    const TCase cases[] = {
        {"bool", "t", ftBoolean},
        {"bytea", "\\x00ab10ff", ftBlob},
        {"\"char\"", "a", ftString},
        {"name", "some name", ftWideString},
        {"int2", "-32768", ftSmallint},
        {"int4", "2147483647", ftInteger},
        {"int8", "-9223372036854775808", ftLargeint},
        {"int2vector", "1 2", ftString},
        {"oidvector", "1 2", ftString},
        {"oid", "4294967295", ftLongWord},
        {"tid", "(1,2)", ftString},
        {"xid", "42", ftString},
        {"xid8", "42", ftString},
        {"cid", "7", ftString},
        {"text", "line 1\r\nline 2 'quoted' \\ ünïcödé", ftMemo},
        {"varchar(10)", "vc", ftWideString},
        {"char(4)", "ab  ", ftFixedChar},
        {"numeric", "-12345678901234567890.123456789000", ftFMTBcd},
        {"numeric(5,2)", "NaN", ftFMTBcd},
        {"float4", "3.4028235e+38", ftSingle},
        {"float8", "0.1", ftFloat},
        {"float8", "-Infinity", ftFloat},
        {"money", "$1,234.56", ftCurrency},
        {"date", "2024-02-29", ftDate},
        {"time", "23:59:59.999999", ftTime},
        {"timetz", "23:59:59.5+05:30", ftTime},
        {"timestamp", "2024-02-29 23:59:59.123456", ftTimeStamp},
        {"timestamptz", "2024-02-29 23:59:59.123456+00", ftTimeStampOffset},
        {"interval", "1 year 2 mons -3 days +04:05:06.789", ftString},
        {"bit(3)", "101", ftString},
        {"varbit", "10101", ftString},
        {"uuid", "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11", ftGuid},
        {"json", "{\"b\": 1,   \"a\": [1, 2]}", ftMemo},
        {"jsonb", "{\"a\": [1, 2], \"b\": 1}", ftMemo},
        {"jsonpath", "$.\"a\"[*]", ftString},
        {"xml", "<a x=\"1\">text</a>", ftMemo},
        {"point", "(1,2)", ftString},
        {"lseg", "[(1,2),(3,4)]", ftString},
        {"path", "[(1,2),(3,4)]", ftString},
        {"box", "(3,4),(1,2)", ftString},
        {"polygon", "((1,2),(3,4),(5,0))", ftString},
        {"line", "{1,-1,0}", ftString},
        {"circle", "<(1,2),3>", ftString},
        {"cidr", "10.0.0.0/8", ftString},
        {"inet", "192.168.0.1/24", ftString},
        {"macaddr", "08:00:2b:01:02:03", ftString},
        {"macaddr8", "08:00:2b:01:02:03:04:05", ftString},
        {"tsvector", "'a' 'b':2", ftMemo},
        {"tsquery", "'a' & 'b'", ftMemo},
        {"txid_snapshot", "10:20:10,14,15", ftString},
        {"pg_snapshot", "10:20:10,14,15", ftString},
        {"pg_lsn", "16/B374D848", ftString},
        {"aclitem", "rowferry=r/rowferry", ftString},
        {"refcursor", "cur", ftString},
        {"regproc", "now", ftString},
        {"regprocedure", "now()", ftString},
        {"regoper", "||/", ftString},
        {"regoperator", "+(integer,integer)", ftString},
        {"regclass", "pg_class", ftString},
        {"regtype", "integer", ftString},
        {"regconfig", "english", ftString},
        {"regdictionary", "simple", ftString},
        {"regnamespace", "public", ftString},
        {"regrole", "rowferry", ftString},
        {"regcollation", "\"default\"", ftString},
        {"int4range", "[1,5)", ftString},
        {"int8range", "[1,10)", ftString},
        {"numrange", "[1.5,2.5)", ftString},
        {"daterange", "[2024-01-01,2024-02-01)", ftString},
        {"tsrange", "[\"2024-01-01 00:00:00\",\"2024-01-02 00:00:00\")", ftString},
        {"tstzrange", "[\"2024-01-01 00:00:00+00\",\"2024-01-02 00:00:00+00\")", ftString},
        {"int4multirange", "{[1,3),[5,7)}", ftString},
        {"int8multirange", "{[1,3)}", ftString},
        {"nummultirange", "{[1.5,2.5)}", ftString},
        {"datemultirange", "{[2024-01-01,2024-01-05)}", ftString},
        {"tsmultirange", "{[\"2024-01-01 00:00:00\",\"2024-01-02 00:00:00\")}", ftString},
        {"tstzmultirange", "{[\"2024-01-01 00:00:00+00\",\"2024-01-02 00:00:00+00\")}", ftString},
        {"int4[]", "{1,2,NULL}", ftArray},
        {"text[]", "{\"a b\",NULL,\"\",\"\\\"q\\\"\"}", ftArray},
        {"numeric[]", "{{1.5,2},{3,4}}", ftArray},
        {"bytea[]", "{\"\\\\x00ff\"}", ftArray},
        {"timestamptz[]", "{\"2024-01-01 00:00:00+00\"}", ftArray},
        {"mood", "ok", ftWideString},
        {"mood[]", "{ok,sad}", ftArray},
        {"positive", "5", ftInteger},
        {"price", "1.25", ftFMTBcd},
        {"tags", "{a,b}", ftArray},
        {"pair", "(1,x)", ftMemo},
        {"pair[]", "{\"(1,x)\"}", ftArray},
        {"floatrange", "[1.5,2.5)", ftString},
    };

    TTestDatabase db;
    // price is a domain over another domain, so its kind is found only by following both steps
    // down to numeric.
    db.Exec(
        "CREATE TYPE mood AS ENUM ('sad', 'ok'); CREATE DOMAIN positive AS int CHECK (VALUE > 0);"
        "CREATE DOMAIN money_amount AS numeric(10,2); CREATE DOMAIN price AS money_amount;"
        "CREATE DOMAIN tags AS text[]; CREATE TYPE pair AS (n int, t text);"
        "CREATE TYPE floatrange AS RANGE (subtype = float8)");
    auto connection = OpenTestConnection(db);
    // The timestamptz and tstzrange texts end in +00, which the server prints only for a session
    // zone with zero offset. Setting the zone here keeps the comparison independent of the
    // machine's zone.
    connection->Exec("SET TimeZone = 'UTC'");
    QStringList columns, placeholders;
    TPgParams values;
    // Columns are numbered from zero but placeholders from one, so case 0 gives the column "c0
    // bool" and the placeholder $1. Every value is sent as text and left to the server to parse.
    for (size_t i = 0; i < std::size(cases); ++i) {
        columns << QString("c%1 %2").arg(i).arg(cases[i].Type);
        placeholders << QString("$%1").arg(i + 1);
        values.Add(QString::fromUtf8(cases[i].Text));
    }
    connection->Exec("CREATE TABLE every_type (" + columns.join(", ") + ")");
    connection->Exec("INSERT INTO every_type VALUES (" + placeholders.join(", ") + ")", values);

    TPgQuery query(connection.get());
    query.Open("SELECT * FROM every_type");
    // The table holds one row, and the column count check guards the index-based loop below.
    ASSERT_FALSE(query.Eof());
    ASSERT_EQ(query.FieldCount(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        int column = static_cast<int>(i);
        // Comparing FieldTypeName strings rather than the enums makes a failure print readable
        // kind names. The type name streamed after each check says which case failed.
        EXPECT_EQ(FieldTypeName(query.Field(column).Kind), FieldTypeName(cases[i].Kind))
            << cases[i].Type;
        EXPECT_EQ(query.Value(column), QString::fromUtf8(cases[i].Text)) << cases[i].Type;
    }
}

// Oids 23 and 1007 are the built-in int4 and its array type, whose catalog name carries a leading
// underscore. 16384 has no built-in entry, so it gets ftUnknown and no name.
TEST(PgTypeMap, NamesAndKindsOfBuiltinOids) {
    EXPECT_EQ(PgBuiltinTypeName(23), "int4");
    EXPECT_EQ(PgBuiltinTypeName(1007), "_int4");
    EXPECT_EQ(PgBuiltinFieldKind(1007), ftArray);
    EXPECT_EQ(PgBuiltinFieldKind(1700), ftFMTBcd);
    EXPECT_EQ(PgBuiltinFieldKind(16384), ftUnknown);
    EXPECT_EQ(PgBuiltinTypeName(16384), "");
}

// Results of expressions carry built-in pseudo and catalog types too.
TEST(PgTypeMap, ExpressionResultsHaveKinds) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.Open("SELECT row(1, 'a'), pg_sleep(0), 'information_schema'::name::"
               "information_schema.sql_identifier, relacl FROM pg_class LIMIT 1");
    // The columns are a record from row(), the void result of pg_sleep, a value of the
    // sql_identifier domain over name, and relacl, an aclitem array. Only kinds are checked, so
    // the one row pg_class gives is enough.
    const TFieldType expected[] = {ftMemo, ftString, ftWideString, ftArray};
    ASSERT_EQ(query.FieldCount(), 4);
    for (int column = 0; column < query.FieldCount(); ++column)
        EXPECT_EQ(FieldTypeName(query.Field(column).Kind), FieldTypeName(expected[column]))
            << column;
}
