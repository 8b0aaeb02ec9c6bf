/*
 * Describes one test column for each of many PostgreSQL types and builds the SQL that sets up and
 * fills a table of them. It also compares two databases' copies of that table as text. Columns()
 * is the one list that EveryTypeTableSql, EveryTypeRowsSql and EveryTypeColumns all read. The row
 * SQL gives id 1 only NULLs and gives each later id the next value of each column, with columns
 * whose list is shorter left NULL. The columns typed with mood, posint, price, label, tags, pair,
 * floatrange, floatranges and tagged need EveryTypeUserTypesSql run before the table SQL.
 * ValueDifferences reads the table from both databases under the same output settings, matches
 * rows by id and reports at most 20 differing items, followed by a count of the rest.
 */
#include "support/UEveryType.h"

#include <algorithm>
#include <map>

namespace {

// Each entry becomes one column of the table and one cast in each row that has a value for it.
struct TTypeColumn {
    // This is the column's name in the table; it is used without quotes.
    const char* Name;
    // This type text goes into both the column definition and the cast, so it must be valid in
    // both places, for example "numeric(40,10)" or "interval second(2)".
    const char* Type;
    // SQL literals of rows 2, 3, ...; rows past the end, and row 1, hold NULL.
    std::vector<const char*> Values;
    // Whether a copy may carry it in binary form (built-in, with send and receive, and
    // meaning the same in any database).
    bool Binary = true;
};

// The list is a function-local static, so it is built on the first call and shared after that.
// Values are SQL expressions rather than only quoted literals, such as repeat(...) or a subselect.
// Each value is wrapped in parentheses before its cast, so such expressions stay whole.
const std::vector<TTypeColumn>& Columns() {
    static const std::vector<TTypeColumn> columns = {
        {"c_bool", "bool", {"false", "true"}},
        {"c_char1", "\"char\"", {"''", "'a'", "'\\'"}},
        {"c_name", "name", {"''", "'some name'", "repeat('n', 63)"}},
        {"c_int2", "int2", {"0", "-32768", "32767"}},
        {"c_int4", "int4", {"0", "-2147483648", "2147483647"}},
        {"c_int8", "int8", {"0", "-9223372036854775808", "9223372036854775807"}},
        {"c_oid", "oid", {"0", "4294967295", "1"}},
        {"c_numeric",
         "numeric",
         {"0", "'NaN'", "'Infinity'", "'-Infinity'", "'-0.000'",
          "'123456789012345678901234567890.123456789012345'", "'1.10'",
          "'0.' || repeat('0', 300) || '1'", "'1e100'"}},
        {"c_numeric_scale",
         "numeric(40,10)",
         {"0", "'-123456789012345678901234567890.1234567890'", "'0.0000000001'", "'NaN'"}},
        {"c_numeric_small", "numeric(5,2)", {"0", "'-999.99'", "'0.5'"}},
        {"c_float4",
         "float4",
         {"'-0'", "'NaN'", "'Infinity'", "'-Infinity'", "'3.4028235e+38'", "'1.17549435e-38'",
          "'1e-45'", "'0.1'", "'1.0000001'"}},
        {"c_float8",
         "float8",
         {"'-0'", "'NaN'", "'-Infinity'", "'Infinity'", "'5e-324'", "'1.7976931348623157e+308'",
          "'0.1'", "'0.30000000000000004'", "'2.2250738585072014e-308'"}},
        {"c_money",
         "money",
         {"0", "'-92233720368547758.08'", "'92233720368547758.07'", "'1234.5'", "'-0.01'"},
         false},
        {"c_text",
         "text",
         {"''", "' '", "'  both ends  '",
          "E'q '' dq \" bs \\\\ \\\\x41 tab \\t cr \\r lf \\n \\u00fc \\u20ac \\U0001F600 $$ -- /* "
          ":p_t_0 '",
          "E'\\\\N'", "'NULL'", "E'\\\\.'", "E'a\\n\\\\.\\nb'", "E'\\r\\n'", "'null'"}},
        {"c_varchar", "varchar", {"''", "'05.03.2024'", "'1,234.50'", "'N/A'", "E'\\t'"}},
        {"c_varchar_len", "varchar(40)", {"''", "' '", "repeat('\U0001F600', 40)", "'-'"}},
        {"c_char", "char(6)", {"''", "'ab'", "'ab  '", "'\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc'"}},
        {"c_bpchar", "bpchar", {"''", "'ab  '", "' '"}},
        {"c_bytea",
         "bytea",
         {"'\\x'", "'\\x00'",
          "(select decode(string_agg(lpad(to_hex(i), 2, '0'), ''), 'hex') from "
          "generate_series(0, 255) i)",
          "'\\x5c4e'", "'\\x5c2e0a'"}},
        {"c_date",
         "date",
         {"'infinity'", "'-infinity'", "'4713-01-01 BC'", "'5874897-12-31'", "'2024-02-29'",
          "'0001-01-01 BC'", "'1900-01-01'", "'1899-12-31'"}},
        {"c_time", "time", {"'00:00:00'", "'24:00:00'", "'23:59:59.999999'", "'12:34:56.5'"}},
        {"c_time_prec", "time(2)", {"'00:00:00'", "'23:59:59.99'", "'12:34:56.5'"}},
        {"c_timetz",
         "timetz",
         {"'00:00:00+00'", "'23:59:59.999999+15:59'", "'00:00:00-15:59'", "'12:00:00+05:30'",
          "'12:00:00-03:30:52'"}},
        {"c_timestamp",
         "timestamp",
         {"'infinity'", "'-infinity'", "'294276-12-31 23:59:59.999999'", "'4713-01-01 00:00:00 BC'",
          "'2024-03-05 10:11:12.123456'", "'2024-03-10 02:30:00'", "'2024-11-03 01:30:00'",
          "'2024-03-31 02:30:00'", "'1900-01-01 00:00:00'"}},
        {"c_timestamp_prec",
         "timestamp(3)",
         {"'2024-01-02 03:04:05.678'", "'1999-12-31 23:59:59.999'"}},
        {"c_timestamptz",
         "timestamptz",
         {"'infinity'", "'-infinity'", "'4713-01-01 00:00:00+00 BC'",
          "'2024-03-05 10:11:12.123456+05:30'", "'1883-11-18 12:00:00+00'", "'epoch'",
          "'294276-12-31 23:59:59.999999+00'", "'2024-03-10 07:30:00+00'"}},
        {"c_timestamptz_prec", "timestamptz(0)", {"'2024-01-02 03:04:05+00'"}},
        {"c_interval",
         "interval",
         {"'0'", "'1 year 2 mons -3 days +04:05:06.789'", "'-178000000 years'",
          "'-1 days +02:03:04'", "'1 day -00:00:01'", "'-00:00:00.000001'", "'1 mon -1 day'",
          "'-1 year -2 mons +3 days -04:05:06'", "'178000000 years'", "'-2147483648 days'"}},
        {"c_interval_ym", "interval year to month", {"'0'", "'1 year 2 mons'", "'-1 mons'"}},
        {"c_interval_sec",
         "interval second(2)",
         {"'0'", "'1.25 seconds'", "'-3 days -00:00:01.5'"}},
        {"c_uuid",
         "uuid",
         {"'00000000-0000-0000-0000-000000000000'", "'ffffffff-ffff-ffff-ffff-ffffffffffff'",
          "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'"}},
        {"c_json",
         "json",
         {"'\"\"'", "'{\"a\": 1, \"a\": 2,  \"b\":[1, 2]}'", "'  [ ]  '", "'null'",
          "'{\"e\": \"\\u00e9\\ud83d\\ude00\", \"z\": \"\\u0000\"}'", "E'{\\n\"x\":\\t1.0}'"}},
        {"c_jsonb",
         "jsonb",
         {"'{}'", "'{\"k\": \"v\\\"q\", \"n\": null}'",
          "'[1, \"a\", {\"b\": [true, false, null]}]'", "'1.000'", "'{\"b\":1,\"a\":2}'",
          "'\"\"'"}},
        {"c_xml",
         "xml",
         {"''", "'<a b=\"1\">t&amp;&lt;</a>'", "'<r>&#x20AC;\u20ac</r>'", "'  text only  '",
          "'<?xml version=\"1.0\"?><x/>'"},
         false},
        {"c_inet",
         "inet",
         {"'0.0.0.0'", "'::ffff:1.2.3.4'", "'2001:db8::1/64'", "'192.168.0.1/24'"}},
        {"c_cidr", "cidr", {"'0.0.0.0/0'", "'10.0.0.0/8'", "'2001:db8::/32'"}},
        {"c_macaddr",
         "macaddr",
         {"'00:00:00:00:00:00'", "'ff:ff:ff:ff:ff:ff'", "'08:00:2b:01:02:03'"}},
        {"c_macaddr8", "macaddr8", {"'00:00:00:00:00:00:00:00'", "'08:00:2b:01:02:03:04:05'"}},
        {"c_bit", "bit(8)", {"B'00000000'", "B'10101010'", "B'11111111'"}},
        {"c_varbit", "varbit", {"B''", "B'1011'", "B'0'"}},
        {"c_varbit_len", "varbit(4)", {"B''", "B'101'"}},
        {"c_point",
         "point",
         {"'(0,0)'", "'(-0,1e-300)'", "'(NaN,Infinity)'", "'(0.1,0.30000000000000004)'"}},
        {"c_line", "line", {"'{1,-1,0}'", "'{0.1,2,-3.5}'"}},
        {"c_lseg", "lseg", {"'[(1,2),(3,4)]'", "'[(0.1,0),(0,0.1)]'"}},
        {"c_box", "box", {"'(3,4),(1,2)'", "'(0,0),(0,0)'"}},
        {"c_path", "path", {"'[(1,2),(3,4)]'", "'((0,0),(1,1),(2,0))'"}},
        {"c_polygon", "polygon", {"'((1,2),(3,4),(5,0))'", "'((0.1,0.2))'"}},
        {"c_circle", "circle", {"'<(1,2),3>'", "'<(0,0),0>'"}},
        {"c_tsvector",
         "tsvector",
         {"''", "'a:1A b:2,3'", "$$'it''s':1 'back\\\\slash' 'sp ace'$$"}},
        {"c_tsquery", "tsquery", {"''", "'''a'' & !''b'' | ''c'':*'", "'x <-> y <2> z'"}},
        {"c_int4range", "int4range", {"'empty'", "'[1,5)'", "'(,)'", "'[-2147483648,0)'"}},
        {"c_int8range", "int8range", {"'empty'", "'[1,10)'"}},
        {"c_numrange", "numrange", {"'empty'", "'[1.5,2.50)'", "'(,NaN)'"}},
        {"c_daterange",
         "daterange",
         {"'empty'", "'[-infinity,infinity)'", "'[2024-01-01,2024-02-01)'"}},
        {"c_tsrange", "tsrange", {"'empty'", "'[\"2024-01-01 00:00:00.5\",)'"}},
        {"c_tstzrange", "tstzrange", {"'empty'", "'[\"2024-01-01 00:00:00+05:30\",infinity]'"}},
        {"c_int4multirange", "int4multirange", {"'{}'", "'{[1,3),[5,7)}'"}},
        {"c_int8multirange", "int8multirange", {"'{}'", "'{[1,3)}'"}},
        {"c_nummultirange", "nummultirange", {"'{}'", "'{[1.5,2.50)}'"}},
        {"c_datemultirange", "datemultirange", {"'{}'", "'{[2024-01-01,2024-01-05)}'"}},
        {"c_tsmultirange",
         "tsmultirange",
         {"'{}'", "'{[\"2024-01-01 00:00:00\",\"2024-01-02 00:00:00\")}'"}},
        {"c_tstzmultirange", "tstzmultirange", {"'{}'", "'{[\"2024-01-01 00:00:00+01\",)}'"}},
        {"c_int4_array",
         "int4[]",
         {"'{}'", "'{1,NULL,3}'", "'{{1,2},{3,4}}'", "'[0:1]={5,6}'", "'{{{1}},{{2}}}'"}},
        {"c_text_array",
         "text[]",
         {"'{}'", "'{\"a,b\",\"q\\\"uote\",NULL,\"\",\"NULL\",\"\\\\\\\\\"}'", "'{{a,b},{c,d}}'",
          "E'{\"tab\\t\",\" sp \",\"nl\\n\"}'"}},
        {"c_varchar_array", "varchar(3)[]", {"'{}'", "'{abc,\"\"}'"}},
        {"c_numeric_array", "numeric[]", {"'{}'", "'{1.50,NaN,-0.0}'"}},
        {"c_float8_array", "float8[]", {"'{}'", "'{-0,NaN,Infinity,0.1,5e-324}'"}},
        {"c_bool_array", "bool[]", {"'{}'", "'{t,f,NULL}'"}},
        {"c_bytea_array", "bytea[]", {"'{}'", "'{\"\\\\x00ff\",\"\\\\x\",NULL}'"}},
        {"c_date_array", "date[]", {"'{}'", "'{infinity,\"4713-01-01 BC\"}'"}},
        {"c_timestamptz_array",
         "timestamptz[]",
         {"'{}'", "'{\"2024-01-01 00:00:00.25+05\",-infinity}'"}},
        {"c_interval_array", "interval[]", {"'{}'", "'{\"-1 days +02:03:04\",\"1 mon\"}'"}},
        {"c_jsonb_array", "jsonb[]", {"'{}'", "'{\"{\\\"a\\\": 1}\",null}'"}},
        {"c_uuid_array", "uuid[]", {"'{}'", "'{a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11}'"}},
        {"c_tid", "tid", {"'(0,0)'", "'(4294967295,65535)'"}},
        {"c_xid", "xid", {"'0'", "'4294967295'"}},
        {"c_xid8", "xid8", {"'0'", "'18446744073709551615'"}},
        {"c_cid", "cid", {"'0'", "'4294967295'"}},
        {"c_pg_lsn", "pg_lsn", {"'0/0'", "'16/B374D848'", "'FFFFFFFF/FFFFFFFF'"}},
        {"c_pg_snapshot", "pg_snapshot", {"'10:20:10,14,15'", "'1:1:'"}},
        {"c_txid_snapshot", "txid_snapshot", {"'10:20:10,14,15'"}},
        {"c_int2vector", "int2vector", {"''", "'1 2'"}},
        {"c_oidvector", "oidvector", {"''", "'1 4294967295'"}},
        {"c_refcursor", "refcursor", {"''", "'cur'"}},
        {"c_jsonpath", "jsonpath", {"'$'", "'$.\"a\"[*] ? (@ > 1)'", "'strict $.a.b'"}},
        {"c_aclitem", "aclitem", {"'=r/rowferry'"}, false},
        {"c_regclass", "regclass", {"'pg_class'", "'-'"}, false},
        {"c_regtype", "regtype", {"'integer'", "'timestamp with time zone[]'"}, false},
        {"c_regproc", "regproc", {"'now'"}, false},
        {"c_regprocedure", "regprocedure", {"'now()'", "'sum(integer)'"}, false},
        {"c_regoper", "regoper", {"'||/'"}, false},
        {"c_regoperator", "regoperator", {"'+(integer,integer)'"}, false},
        {"c_regconfig", "regconfig", {"'english'"}, false},
        {"c_regdictionary", "regdictionary", {"'simple'"}, false},
        {"c_regnamespace", "regnamespace", {"'public'"}, false},
        {"c_regrole", "regrole", {"'rowferry'"}, false},
        {"c_regcollation", "regcollation", {"'\"C\"'"}, false},
        {"c_mood", "mood", {"'sad'", "'happy'", "'it''s \"fine\"'"}, false},
        {"c_mood_array", "mood[]", {"'{}'", "'{sad,NULL,\"it''s \\\"fine\\\"\"}'"}, false},
        {"c_posint", "posint", {"1", "2147483647"}, false},
        {"c_price", "price", {"0", "'-99999999.99'", "'0.50'"}, false},
        {"c_label", "label", {"''", "' x '"}, false},
        {"c_tags", "tags", {"'{}'", "'{a,NULL,\"\"}'"}, false},
        {"c_pair", "pair", {"'(,)'", "'(1,\"\")'", "'(2,\"a\\\"b,c\")'", "'(-1,)'"}, false},
        {"c_pair_array", "pair[]", {"'{}'", "'{\"(1,\\\"\\\")\",\"(,)\",NULL}'"}, false},
        {"c_floatrange", "floatrange", {"'empty'", "'[-0,0.1)'"}, false},
        {"c_floatmultirange", "floatranges", {"'{}'", "'{[1,2),[3.5,4]}'"}, false},
        {"c_tagged", "tagged", {"'(\"(1,x)\",\"{sad,NULL}\",\"[1,2)\")'", "'(,,)'"}, false},
    };
    return columns;
}

// The longest Values list sets the row count, and one more row is added for the all-NULL id 1. The
// longest lists here are c_text and c_interval, with 10 values each, so the count is 11 and the
// ids run from 1 to 11.
size_t RowCount() {
    size_t rows = 0;
    for (const TTypeColumn& column : Columns())
        rows = std::max(rows, column.Values.size());
    return rows + 1;
}

// The separator goes only between pieces; for example, {"a", "b"} with ", " gives "a, b", and an
// empty vector gives "".
std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

// Each row of the table's columns, values as text, by id.
std::map<std::string, std::vector<std::string>> RowsAsText(const TTestDatabase& db,
                                                           const std::vector<std::string>& columns,
                                                           const std::string& table) {
    // Each value as a client reads it, through its type's output.
    std::vector<std::string> texts;
    // Each column is read through the alias t, which follows the table name in the FROM clause.
    // The table name is put into the query as given, so a mixed-case name must come already
    // quoted.
    for (const std::string& column : columns)
        texts.push_back("t." + column);
    // The same output settings on both sides, whatever each database is set to.
    const auto result =
        db.Query("set DateStyle = 'ISO, YMD'; set IntervalStyle = 'postgres'; set TimeZone = 'UTC';"
                 "set extra_float_digits = 3; set bytea_output = 'hex'; set lc_monetary = 'C';"
                 "select " +
                 Join(texts, ", ") + " from " + table + " t");
    // The set commands are in the same query text as the select, ahead of it, so that select
    // already runs with UTC times, hex bytea and extra float digits on either side.
    std::map<std::string, std::vector<std::string>> rows;
    for (const TTestRow& row : result) {
        std::vector<std::string> values;
        for (const auto& value : row)
            values.push_back(value ? "'" + *value + "'" : "NULL");
        // The raw first value is the key, which is the id because callers list id first. A row
        // with a NULL first value is filed under "NULL". Keys are strings, so "10" sorts before
        // "2".
        rows[row.front().value_or("NULL")] = values;
    }
    return rows;
}

} // namespace

// The types are created in the order they depend on each other. tagged comes last because it uses
// pair, mood[] and floatrange. The range names its multirange floatranges, which is the type of
// c_floatmultirange.
const char* EveryTypeUserTypesSql() {
    return R"(
create type mood as enum ('sad', 'ok', 'happy', 'it''s "fine"');
create domain posint as int check (value > 0);
create domain price as numeric(10,2);
create domain label as text collate "C" check (value <> 'forbidden');
create domain tags as text[];
create type pair as (n int, t text);
create type floatrange as range (subtype = float8, subtype_diff = float8mi,
  multirange_type_name = floatranges);
create type tagged as (p pair, m mood[], r floatrange);
)";
}

std::string EveryTypeTableSql(const std::string& table) {
    // id is the primary key and comes first, followed by each listed column in list order.
    std::vector<std::string> columns = {"id int primary key"};
    for (const TTypeColumn& column : Columns())
        columns.push_back(std::string(column.Name) + " " + column.Type);
    return "create table " + table + " (" + Join(columns, ", ") + ");\n";
}

std::string EveryTypeRowsSql(const std::string& table) {
    // Row 1 sets only id, so every other column holds NULL in it.
    std::string sql = "insert into " + table + " (id) values (1);\n";
    for (size_t row = 1; row < RowCount(); ++row) {
        std::vector<std::string> names = {"id"};
        // Row n gets id n + 1 and each column's value at index n - 1. For example, row 1 gives id
        // 2 the first value of each column, and c_bool's two values fill ids 2 and 3.
        std::vector<std::string> values = {std::to_string(row + 1)};
        for (const TTypeColumn& column : Columns()) {
            // A column whose list has run out is left out of the insert and stays NULL in this
            // row.
            if (row > column.Values.size())
                continue;
            names.push_back(column.Name);
            // Each value is written as "(expr)::type", for example "(0)::int2", so every value
            // takes the column's own type whatever the expression alone would give.
            values.push_back("(" + std::string(column.Values[row - 1]) + ")::" + column.Type);
        }
        sql += "insert into " + table + " (" + Join(names, ", ") + ") values (" +
               Join(values, ", ") + ");\n";
    }
    return sql;
}

std::vector<std::string> EveryTypeColumns(TEveryTypeColumns which) {
    std::vector<std::string> names = {"id"};
    for (const TTypeColumn& column : Columns()) {
        // BinaryForm drops the columns marked as not carried in binary form.
        if (which == TEveryTypeColumns::BinaryForm && !column.Binary)
            continue;
        // NoBytea drops any type that starts with "bytea", so c_bytea_array goes as well as
        // c_bytea.
        if (which == TEveryTypeColumns::NoBytea && std::string(column.Type).starts_with("bytea"))
            continue;
        names.push_back(column.Name);
    }
    // id is always first in the returned names, which RowsAsText needs for its key.
    return names;
}

std::string ValueDifferences(const TTestDatabase& source, const TTestDatabase& target,
                             const std::vector<std::string>& columns, const std::string& table) {
    std::map<std::string, std::vector<std::string>> from, to;
    // If either read throws, its message is returned in place of a list of differences, so a
    // failed query also counts as a difference.
    try {
        from = RowsAsText(source, columns, table);
        to = RowsAsText(target, columns, table);
    } catch (const std::exception& error) {
        return error.what();
    }
    std::string differences;
    int count = 0;
    // Only the first 20 differences are written out, but all of them are counted.
    auto differ = [&](const std::string& id, const std::string& what) {
        if (++count <= 20)
            differences += "id " + id + " " + what + "\n";
    };
    for (const auto& [id, values] : from) {
        const auto found = to.find(id);
        if (found == to.end()) {
            differ(id, "is missing");
            continue;
        }
        // Column 0 is the id, which is the key, so the comparison starts at 1. Both rows come from
        // the same column list, so index c exists on both sides.
        for (size_t c = 1; c < columns.size(); ++c)
            if (values[c] != found->second[c])
                differ(id, columns[c] + ": " + values[c] + " -> " + found->second[c]);
    }
    // Rows that exist only in the target are reported too, so an extra row is noticed as well as a
    // missing one.
    for (const auto& [id, values] : to)
        if (!from.contains(id))
            differ(id, "is not in the source");
    // Past the cap, one line gives the remainder; for example, 23 differences give 20 lines and
    // "and 3 more". An empty result means the two tables read the same.
    if (count > 20)
        differences += "and " + std::to_string(count - 20) + " more\n";
    return differences;
}
