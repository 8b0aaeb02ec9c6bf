/*
 * Tests for the reader that runs a statement or script on a PostgreSQL connection and hands out
 * its rows as text. A test sets a query through the fixture, opens it, reads from record index 1
 * with HasNext, Value or FilteredValue and Next, and closes. Several tests then check that the
 * connection has no transaction left open. The cases cover reading a script's last row set, error
 * logging, null and every built-in type, fetch sizes, a row count taken in the same snapshot and
 * alongside the copy, samples from OpenFirst and OpenFirstForCopy, and the column and row wrappers
 * over this reader.
 */
#include "app/UConfigSettings.h"
#include "app/UException.h"
#include "app/ULogger.h"
#include "app/UMemoryLogAppender.h"
#include "db/UDBConvertObjectFactory.h"
#include "UFakeWriter.h"
#include "engine/UGridDataConverter.h"
#include "engine/UPartColumnDataReader.h"
#include "engine/UPartRowDataReader.h"
#include "engine/UUniDBReader.h"
#include "support/UPgTestConnection.h"
#include "support/UTestFiles.h"

#include <chrono>
#include <thread>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TReaderFixture {
    TTestDatabase Db;
    std::unique_ptr<TPgConnection> Conn = OpenTestConnection(Db);
    TUniDBReader Reader;

    // The reader uses the fixture's connection, which is declared before it and so is destroyed
    // after it.
    TReaderFixture() { Reader.SetConnection(Conn.get()); }

    // Sets the source kind to Query and stores the SQL without opening. It returns the reader so a
    // test can chain Open or OpenFirst.
    TUniDBReader& Query(const QString& sql) {
        Reader.SetSourceKind(QStringLiteral("Query"));
        Reader.SetSql(sql);
        return Reader;
    }
};

// Every record from the current one on; NULL stays a null QString.
std::vector<QStringList> ReadRows(TDataReader& reader) {
    std::vector<QStringList> rows;
    // Reading stops once HasNext is false, so the reader is left past its last record.
    while (reader.HasNext()) {
        QStringList row;
        for (int column = 0; column < reader.ColumnCount(); ++column)
            row.append(reader.FilteredValue(column));
        rows.push_back(row);
        reader.Next();
    }
    return rows;
}

// An absent server value (SQL NULL) becomes a null QString, so it compares the same way as the
// reader's nulls.
QString Text(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}

} // namespace

// Only the last statement that returns rows is read. Semicolons inside quoted or dollar-quoted
// text, and a comment, don't split the script. A trailing SET after INSERT ... RETURNING doesn't
// replace the returned rows. A query with no rows still gives its column names.
TEST(UniDBReader, ReadsTheLastRowSetOfAScript) {
    struct TCase {
        QString Script;
        QStringList Names;
        std::vector<QStringList> Rows;
    } cases[] = {
        {"create temp table t(a int, b text);\n"
         "insert into t values (1, 'x;y'), (2, $$'$$);\n"
         "-- the rows: \n select a, b from t order by a;",
         {"a", "b"},
         {{"1", "x;y"}, {"2", "'"}}},
        {"select 1 as first; select 2 as second", {"second"}, {{"2"}}},
        {"create temp table u(a int); insert into u values (7) returning a, 'new' as state; "
         "set search_path = public",
         {"a", "state"},
         {{"7", "new"}}},
        {"values (1), (2), (3)", {"column1"}, {{"1"}, {"2"}, {"3"}}},
        {"select 1 as one where false", {"one"}, {}},
    };
    for (const TCase& c : cases) {
        // Each case gets a fresh fixture and database, so temp tables from one script don't reach
        // the next.
        TReaderFixture f;
        f.Query(c.Script).Open();
        EXPECT_EQ(f.Reader.FieldNames(), c.Names) << c.Script.toStdString();
        EXPECT_EQ(f.Reader.RecordCount(), int(c.Rows.size()));
        // Open leaves the reader on the first record, so the index is 1 even when there are no
        // rows.
        EXPECT_EQ(f.Reader.Index(), 1);
        EXPECT_EQ(ReadRows(f.Reader), c.Rows) << c.Script.toStdString();
        f.Reader.Close();
        // After Close no transaction may remain open on the connection.
        EXPECT_EQ(f.Conn->TransactionStatus(), PQTRANS_IDLE);
    }
}

// The script stops at the failing statement. The debug log gets "Script Error:" with that
// statement and the server message on the next line. The cmdline logger gets one error per failed
// Open, and the statement after the failure never appears.
TEST(UniDBReader, ScriptErrorIsLoggedAndRaised) {
    TReaderFixture f;
    TMemoryLogAppender debug, cmdline;
    TLog::GetLogger().AddAppender(&debug);
    TLog::GetLogger("cmdline").AddAppender(&cmdline);
    f.Query("select 1;\nselect * from missing_table;\nselect 2");
    EXPECT_THROW(f.Reader.Open(), TException);
    f.Query("select * from missing_table");
    EXPECT_THROW(f.Reader.Open(), TException);
    TLog::RemoveAppender(&debug);
    TLog::RemoveAppender(&cmdline);

    const QString failure = QStringLiteral(
        "select * from missing_table\r\nrelation \"missing_table\" does not exist");
    EXPECT_TRUE(debug.GetText().contains("Script Error: " + failure)) << debug.GetText().toStdString();
    EXPECT_EQ(cmdline.GetText().count("[error]"), 2);
    EXPECT_EQ(cmdline.GetText().count("Run sql error: " + failure), 2)
        << cmdline.GetText().toStdString();
    EXPECT_FALSE(cmdline.GetText().contains("select 2"));
    EXPECT_EQ(f.Conn->TransactionStatus(), PQTRANS_IDLE);
}

// A query of at least 85 characters is still shown whole. The query built from 60 quoted words is
// longer than the limit, so it is cut to its first 40 and last 20 characters.
TEST(UniDBReader, DescribesItsSource) {
    TReaderFixture f;
    const QString query = QStringLiteral(
        "select id, name, price from shop_orders where price > 100 and name like 'A%' order by id");
    ASSERT_GE(query.size(), 85);
    f.Query(query);
    EXPECT_EQ(f.Reader.Describe(), "DataReader class TUniDBReader\r\n Desc: From Query: " + query);
    const QString longQuery = "select " + QStringList(60, "'column'").join(", ") + " as tail_column";
    f.Query(longQuery);
    EXPECT_EQ(f.Reader.Desc(), "From Query: " + longQuery.left(40) + "   ......   " + longQuery.right(20));
}

// SQL NULL of any type gives a null string and empty text gives an empty non-null one. A single
// space stays a space, and empty bytea reads as "\x" in hex output.
TEST(UniDBReader, NullAndEmptyTextStayApart) {
    TReaderFixture f;
    f.Query("select null::text, ''::text, ' '::text, null::int, ''::bytea").Open();
    const QStringList row = ReadRows(f.Reader).at(0);
    EXPECT_TRUE(row[0].isNull());
    EXPECT_FALSE(row[1].isNull());
    EXPECT_TRUE(row[1].isEmpty());
    EXPECT_EQ(row[2], " ");
    EXPECT_TRUE(row[3].isNull());
    EXPECT_EQ(row[4], "\\x");
}

// The values of every built-in type read exactly as the server's text output.
TEST(UniDBReader, EveryTypeReadsAsTheServerText) {
    // The rows hold extreme and special values: minimum and maximum integers, a 30-digit numeric,
    // NaN and the infinities, escapes in text, padded char, BC and far-future dates, every byte
    // value in bytea, arrays with NULL and empty elements, an enum, a domain, and NULLs in nearly
    // every column.
    TReaderFixture f;
    f.Db.Exec(R"(
        create type mood as enum ('sad', 'ok', 'happy');
        create domain short_text as varchar(5) check (length(value) > 0);
        create table every_type (
            n int, c_int2 int2, c_int4 int4, c_int8 int8, c_numeric numeric, c_num30 numeric(30, 10),
            c_float4 float4, c_float8 float8, c_money money, c_text text, c_varchar varchar(20),
            c_char char(5), c_name name, c_bool bool, c_date date, c_time time, c_timetz timetz,
            c_timestamp timestamp(6), c_timestamptz timestamptz, c_interval interval,
            c_bytea bytea, c_uuid uuid, c_json json, c_jsonb jsonb, c_xml xml, c_inet inet,
            c_cidr cidr, c_macaddr macaddr, c_bit bit(4), c_varbit varbit, c_intarr int[],
            c_textarr text[], c_mood mood, c_short short_text, c_oid oid, c_point point);
        insert into every_type values
          (1, -32768, 2147483647, -9223372036854775808, 123456789012345678901234567890,
           12345678901234567890.0123456789, 'NaN', 'Infinity', 1234.56, e'line\nnext\ttab\\',
           'ünïcödé ✓', 'ab', 'a name', true, '2024-02-29', '23:59:59.999999',
           '12:00:00.5+05:30', '2024-01-05 01:02:03.123456', '1999-12-31 23:59:59.000001+00',
           '1 year 2 mons -3 days 04:05:06.789', (select string_agg(set_byte('\x00'::bytea, 0, b), ''::bytea order by b) from generate_series(0, 255) b),
           'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '{"b": 1,  "a": [1, 2.50]}', '{"b": 1, "a": [1, 2.50]}',
           '<a x="1">t &amp; u</a>', '192.168.0.1/24', '10.0.0.0/8', '08:00:2b:01:02:03',
           B'1010', B'101', '{1,NULL,3}', '{"a b","c,d",NULL,""}', 'happy', 'abc', 4294967295,
           '(1.5,-2)'),
          (2, 0, 0, 0, -0.000000000000000000001, 0, '-Infinity', 'NaN', -0.01, '', '', '', '',
           false, '0001-01-01 BC', '00:00', '00:00+00', '294276-12-31 23:59:59.999999',
           'infinity', '-178000000 years', '\x', '00000000-0000-0000-0000-000000000000', 'null',
           '[]', '', '::1', '::/0', 'ff:ff:ff:ff:ff:ff', B'0000', B'', '{}', '{}', 'sad', 'x', 0,
           '(0,0)'),
          (3, null, null, null, null, null, 1.17549435e-38, 2.2250738585072014e-308, null, null,
           null, null, null, null, null, null, null, null, null, null, null, null, null, null,
           null, null, null, null, null, null, null, null, null, null, null, null),
          (4, null, null, null, 'NaN', null, 3.4028235e+38, 0.1, null, null, null, null, null,
           null, 'infinity', '24:00:00', null, '-infinity', null, null, null, null, null, null,
           null, null, null, null, null, null, null, null, null, null, null, null);
        )");
    // Column names come from the catalog in column order, so the comparison query lists the same
    // columns as select *.
    const auto columns = f.Db.Query(
        "select attname from pg_attribute where attrelid = 'every_type'::regclass "
        "and attnum > 0 order by attnum");
    QStringList names;
    for (const TTestRow& column : columns)
        names.append(Text(column[0]));
    // What an ordinary client session receives for the same rows.
    const auto serverText =
        f.Db.Query("select " + names.join(", ").toStdString() + " from every_type order by n");

    f.Query("select * from every_type order by n").Open();
    ASSERT_EQ(f.Reader.ColumnCount(), int(columns.size()));
    const auto rows = ReadRows(f.Reader);
    ASSERT_EQ(rows.size(), serverText.size());
    // Every cell must match both in text and in nullness, so a NULL can never pass for an empty
    // string.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            const QString want = Text(serverText[r][c]);
            EXPECT_EQ(rows[r][int(c)], want) << "row " << r << " " << *columns[c][0];
            EXPECT_EQ(rows[r][int(c)].isNull(), want.isNull()) << "row " << r << " " << *columns[c][0];
        }

    // Spot checks of the forms a copy relies on.
    EXPECT_EQ(rows[0][5], "12345678901234567890.0123456789");
    EXPECT_EQ(rows[0][4], "123456789012345678901234567890");
    EXPECT_EQ(rows[0][6], "NaN");
    EXPECT_EQ(rows[0][7], "Infinity");
    EXPECT_EQ(rows[1][6], "-Infinity");
    EXPECT_EQ(rows[2][7], "2.2250738585072014e-308");
    EXPECT_EQ(rows[3][7], "0.1");
    EXPECT_EQ(rows[0][17], "2024-01-05 01:02:03.123456");
    EXPECT_EQ(rows[0][16], "12:00:00.5+05:30");
    // Column 20 holds the bytea of byte values 0 to 255 in order, so its hex text is "\x" plus 512
    // digits.
    EXPECT_TRUE(rows[0][20].startsWith("\\x000102"));
    EXPECT_TRUE(rows[0][20].endsWith("fdfeff"));
    EXPECT_EQ(rows[0][20].size(), 2 + 2 * 256);
    EXPECT_EQ(rows[1][20], "\\x");
    EXPECT_EQ(rows[0][9], "line\nnext\ttab\\");
    // char(5) keeps its blank padding: "ab" comes back as five characters.
    EXPECT_EQ(rows[0][11], "ab   ");
}

// The same 200000 rows are read with fetch sizes 50 and 10000. Each id must come once and in
// order, and the index ends one past the last record (200001). The connection is already idle
// before Close once every row is read.
TEST(UniDBReader, StreamsEveryRowOnce) {
    TReaderFixture f;
    f.Db.Exec("create table big as select g as id, md5(g::text) as h from generate_series(1, 200000) g");
    for (int fetchRows : {50, 10000}) {
        f.Reader.SetFetchRows(fetchRows);
        EXPECT_EQ(f.Reader.GetFetchRows(), fetchRows);
        f.Query("select id, h from big order by id").Open();
        EXPECT_EQ(f.Reader.RecordCount(), 200000);
        qint64 expectedId = 1;
        bool inOrder = true;
        while (f.Reader.HasNext()) {
            inOrder = inOrder && f.Reader.Value(0).toLongLong() == expectedId;
            ++expectedId;
            f.Reader.Next();
        }
        EXPECT_TRUE(inOrder) << fetchRows;
        EXPECT_EQ(expectedId - 1, 200000) << fetchRows;
        EXPECT_EQ(f.Reader.Index(), 200001);
        EXPECT_EQ(f.Conn->TransactionStatus(), PQTRANS_IDLE);
        f.Reader.Close();
    }
}

// Fetch sizes from 1 to 65535 are kept. Zero, negative and larger values fall back to the default
// of 50, which is also the starting value.
TEST(UniDBReader, FetchRowsOutsideTheRangeFallBackTo50) {
    TUniDBReader reader;
    EXPECT_EQ(reader.GetFetchRows(), 50);
    for (auto [given, expected] : {std::pair{1, 1}, {65535, 65535}, {0, 50}, {-5, 50}, {70000, 50}}) {
        reader.SetFetchRows(given);
        EXPECT_EQ(reader.GetFetchRows(), expected) << given;
    }
}

// Without a connection the factory can't make a reader. ReadBuffer in the [DBRead] section becomes
// the reader's fetch size when the reader is made, and the reader keeps that size after the
// settings are reloaded from a file that doesn't exist.
TEST(UniDBReader, ConvertFactoryMakesReadersWithTheConfiguredFetchRows) {
    TDBConvertObjectFactory factory;
    EXPECT_THROW(factory.NewReader(), TException);

    TTestDatabase db;
    auto conn = OpenTestConnection(db);
    factory.SetConnection(conn.get());
    QTemporaryDir dir;
    ASSERT_TRUE(WriteWholeFile(dir.filePath("config.ini"), "[DBRead]\r\nReadBuffer=10000\r\n"));
    TConfigSettings::LoadFrom(dir.filePath("config.ini"));
    auto reader = factory.NewReader();
    TConfigSettings::LoadFrom(dir.filePath("missing.ini"));
    EXPECT_EQ(reader->GetFetchRows(), 10000);
    reader->SetSql("select 42");
    reader->Open();
    EXPECT_EQ(reader->Value(0), "42");
}

// The count and the rows come from one repeatable-read snapshot. Rows another session inserts
// (500) and deletes (100) after Open are not seen, so the count stays 1000 and all 990 records
// left after ten Next calls are read. A new Open sees 1000 + 500 - 100 = 1400.
TEST(UniDBReader, CountAndRowsComeFromOneSnapshot) {
    TReaderFixture f;
    f.Db.Exec("create table grows as select g as id from generate_series(1, 1000) g");
    f.Reader.SetFetchRows(50);
    f.Query("select id from grows").Open();
    ASSERT_EQ(f.Reader.RecordCount(), 1000);
    EXPECT_EQ(f.Conn->Exec("show transaction_isolation").Value(0, 0), "repeatable read");
    for (int i = 0; i < 10; ++i)
        f.Reader.Next();
    f.Db.Exec("insert into grows select g from generate_series(1001, 1500) g; delete from grows where id <= 100");
    EXPECT_EQ(f.Reader.RecordCount(), 1000);
    EXPECT_EQ(ReadRows(f.Reader).size(), 990u);
    EXPECT_EQ(f.Conn->TransactionStatus(), PQTRANS_IDLE);
    f.Reader.Close();
    f.Reader.Open();
    EXPECT_EQ(f.Reader.RecordCount(), 1400);
}

// A count that fails is logged together with the wrapped count query and makes RecordCount -1. All
// five rows are still read.
TEST(UniDBReader, FailedCountGivesMinusOne) {
    TReaderFixture f;
    // The first row is fetched; counting evaluates the rows again and divides by zero.
    f.Db.Exec("create sequence s");
    TMemoryLogAppender debug;
    TLog::GetLogger().AddAppender(&debug);
    // A fetch size of 1 means only the first row has been evaluated when the count runs.
    f.Reader.SetFetchRows(1);
    f.Query("select g, 1 / (nextval('s') - 3) as q from generate_series(1, 5) g").Open();
    EXPECT_EQ(f.Reader.RecordCount(), -1);
    TLog::RemoveAppender(&debug);
    EXPECT_TRUE(debug.GetText().contains("count query error: select count(1) from (select g,"));
    EXPECT_EQ(ReadRows(f.Reader).size(), 5u);
}

// OpenFirst reads a sample by running the statement with " limit 10" appended, yet Sql() keeps the
// full statement, so a later Open reads all 30 rows. Close clears the names and sets the count to
// 0.
TEST(UniDBReader, OpenFirstSamplesATableAndKeepsTheFullStatement) {
    TReaderFixture f;
    f.Db.Exec("create table \"Sample Rows\" as select g as id, g * 2 as twice from generate_series(1, 30) g");
    const QString sql = QStringLiteral("select * from \"Sample Rows\"");
    f.Reader.SetSourceKind("Table");
    f.Reader.SetTableName("Sample Rows");
    f.Reader.SetSql(sql);
    TMemoryLogAppender debug;
    TLog::GetLogger().AddAppender(&debug);
    f.Reader.OpenFirst(10);
    TLog::RemoveAppender(&debug);
    EXPECT_TRUE(debug.GetText().contains("TUniDBReader.OpenFirst\r\n"));
    EXPECT_TRUE(debug.GetText().contains(sql + " limit 10"));
    EXPECT_EQ(f.Reader.Sql(), sql);
    EXPECT_EQ(f.Reader.RecordCount(), 10);
    EXPECT_EQ(f.Reader.FieldNames(), QStringList({"id", "twice"}));
    EXPECT_EQ(f.Reader.FieldName(1), "twice");
    EXPECT_EQ(ReadRows(f.Reader).size(), 10u);
    f.Reader.Close();
    EXPECT_TRUE(f.Reader.FieldNames().isEmpty());
    EXPECT_EQ(f.Reader.RecordCount(), 0);
    f.Reader.Open();
    EXPECT_EQ(f.Reader.RecordCount(), 30);
    EXPECT_EQ(ReadRows(f.Reader).size(), 30u);

    // A failing sample leaves the reader closed, without names, and raises nothing.
    f.Reader.Close();
    // A failed sample must leave the reader closed, with no names and no open transaction.
    f.Reader.SetSql("select * from missing_table");
    f.Reader.OpenFirst(10);
    EXPECT_TRUE(f.Reader.FieldNames().isEmpty());
    EXPECT_FALSE(f.Reader.HasNext());
    EXPECT_EQ(f.Conn->TransactionStatus(), PQTRANS_IDLE);
}

// GotoIndex needs an open reader with a current record and throws "Query is not active" or "Query
// is end" otherwise. It only moves forward, so asking for 3 after 15 leaves the reader on 15.
TEST(UniDBReader, GotoIndexMovesForwardAndChecksTheQuery) {
    TReaderFixture f;
    auto expectFailure = [&](const char* message) {
        try {
            f.Reader.GotoIndex(1);
            ADD_FAILURE() << "no exception for " << message;
        } catch (const TException& error) {
            EXPECT_EQ(error.Message(), message);
        }
    };
    f.Query("select 1");
    expectFailure("Query is not active");
    f.Reader.SetSourceKind("Table");
    f.Reader.SetSql("select 1 where false");
    f.Reader.OpenFirst(10);
    expectFailure("Query is end");

    f.Query("select g from generate_series(1, 20) g").Open();
    f.Reader.GotoIndex(1);
    EXPECT_EQ(f.Reader.Value(0), "1");
    f.Reader.GotoIndex(15);
    EXPECT_EQ(f.Reader.Index(), 15);
    EXPECT_EQ(f.Reader.Value(0), "15");
    f.Reader.GotoIndex(3);
    EXPECT_EQ(f.Reader.Value(0), "15");
}

// The column map gives amount, an all-null column and id, in that order. The range of up to 5
// records from record 11 of 12 gives 2 records, and its first record moves the base reader to
// index 11. So the first row read is amount 110 with a null, and the last row ends with id 12.
TEST(UniDBReader, ColumnSubsetsAndRowRangesThroughWrappers) {
    TReaderFixture f;
    f.Db.Exec("create table w as select g as id, 'n' || g as name, g * 10 as amount "
              "from generate_series(1, 12) g");
    f.Query("select * from w order by id").Open();
    TPartColumnDataReader columns(f.Reader, {"2", "-1", "0"});
    TPartRowDataReader rows(columns, 5, 11);
    EXPECT_EQ(rows.RecordCount(), 2);
    rows.GotoIndex(1);
    EXPECT_EQ(rows.Index(), 1);
    EXPECT_EQ(f.Reader.Index(), 11);
    EXPECT_EQ(columns.FieldName(0), "amount");
    const auto read = ReadRows(rows);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0][0], "110");
    EXPECT_TRUE(read[0][1].isNull());
    EXPECT_EQ(read[1][2], "12");
}

TEST(UniDBReader, CopyGoesOnWhileTheRowsAreCounted) {
    // The count waits at the gate, which only its read-only transaction meets, until
    // the test lifts the lock: half-way through the copy, when the copy is stopped,
    // or never. A row range asks for its total before the copy starts, as the
    // convert item does.
    struct TCase {
        const char* Name;
        bool Gate;
        int LiftAt; // record at which the gate opens and the count is awaited
        int StopAt; // record at which the gate opens and the copy stops
        int Skip, Load; // a row range; Load 0: every row
    };
    // The stop case stops at record 2500 while the count is still blocked. The range case skips
    // 4000 rows and loads 500, rows 4001 to 4500.
    const TCase cases[] = {
        {"count known half-way", true, 1000, 0, 0, 0},
        {"count still running at the end", true, 0, 0, 0, 0},
        {"stopped while counting", true, 0, 2500, 0, 0},
        {"row range", false, 0, 0, 4000, 500},
    };
    struct TRangeItem : TFakeItem {
        using TFakeItem::TFakeItem;
        void DoAfterDataReaderOpen() override {
            TFakeItem::DoAfterDataReaderOpen();
            Reader->RecordCount();
        }
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReaderFixture f;
        // pg_advisory_xact_lock_shared waits while another session holds lock 7 exclusively, and
        // it is released when its own transaction ends.
        f.Db.Exec("create table big as select g as id from generate_series(1, 6000) g; "
                  "create function gate() returns boolean language plpgsql as $$ begin "
                  "if current_setting('transaction_read_only')::boolean then "
                  "perform pg_advisory_xact_lock_shared(7); end if; return true; end $$");
        // A separate session holds lock 7, so the gate blocks until this test releases it.
        TPgConnection holder(TestConnectParams(f.Db));
        holder.Open();
        if (c.Gate)
            holder.Exec("select pg_advisory_lock(7)");
        f.Query("select id from big where gate() order by id");
        // The start is Skip + 1 because the range counts records from 1. With Load 0 the range
        // isn't used and the plain reader is the source.
        TPartRowDataReader range(f.Reader, c.Load, c.Skip + 1);
        TDataReader& source = c.Load ? static_cast<TDataReader&>(range) : f.Reader;
        TFakeWriter writer({"id"});
        TRangeItem rangeItem(source, writer);
        TFakeItem plainItem(source, writer);
        TFakeItem& item = c.Load ? rangeItem : plainItem;
        TGridDataConverter converter;
        converter.SetItem(&item);
        int totalAt3000 = 0;
        // The hook runs after each record. At record 1 a plain copy's total must still be -1,
        // which shows the count runs alongside the copy. For the range it must already equal Load.
        converter.SetAfterRecordHook([&] {
            const int current = converter.Status().Current;
            if (current == 1) {
                EXPECT_EQ(converter.Status().Total, c.Load ? c.Load : -1);
            }
            // Lifting the lock and waiting until the count is known makes the total at record 3000
            // certain.
            if (current == c.LiftAt) {
                holder.Exec("select pg_advisory_unlock(7)");
                while (!f.Reader.RecordCountKnown())
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Stopping also releases the lock, so the count can finish and the stopped copy still
            // reports all 6000 rows.
            if (current == c.StopAt) {
                holder.Exec("select pg_advisory_unlock(7)");
                converter.Stop();
            }
            if (current == 3000)
                totalAt3000 = converter.Status().Total;
        });
        TMemoryLogAppender debug;
        TLog::GetLogger().AddAppender(&debug);
        converter.Execute();
        TLog::RemoveAppender(&debug);
        // A copy stopped at 2500 writes rows 1 to 2500. Otherwise every selected row is written:
        // 6000, or the 500 from row 4001 on.
        const int expected = c.Load ? c.Load : 6000;
        const int copied = c.StopAt ? c.StopAt : expected;
        EXPECT_EQ(writer.Rows.size(), copied);
        // The first and last copied ids show that the copy began right after the skipped rows and
        // ran in order.
        EXPECT_EQ(writer.Rows.value(0).value(0), QString::number(c.Skip + 1));
        EXPECT_EQ(writer.Rows.last().value(0), QString::number(c.Skip + copied));
        EXPECT_EQ(converter.Status().Total, expected) << "a stopped copy keeps the count";
        EXPECT_EQ(converter.Status().Current, copied);
        if (c.LiftAt) {
            EXPECT_EQ(totalAt3000, 6000) << "the total is taken while the rows stream";
        }
        // Only the unranged copies count while the records are read; the range asked for its total
        // before the first record.
        if (!c.Load) {
            EXPECT_TRUE(debug.GetText().contains("CalcTotalRows: counting while the records are read"));
        }
        EXPECT_TRUE(debug.GetText().contains(QStringLiteral("CalcTotalRows: %1\r\n").arg(expected)));
        EXPECT_EQ(f.Conn->TransactionStatus(), PQTRANS_IDLE);
    }
}

// A sample of a query that deletes rows must not change any data: it gives no rows, and the three
// rows remain.
TEST(UniDBReader, AQuerySampleNeverWritesAndACopysRunIsSampledWithoutMoving) {
    TReaderFixture f;
    f.Db.Exec("create table queue (id int); insert into queue values (1), (2), (3)");
    const QString deleting = "with d as (delete from queue returning *) select * from d";
    f.Query(deleting).OpenFirst(10);
    EXPECT_FALSE(f.Reader.HasNext());
    f.Reader.Close();
    EXPECT_EQ(f.Db.Scalar("select count(*) from queue"), "3");
    EXPECT_EQ(f.Conn->TransactionStatus(), PQTRANS_IDLE);

    // For the copy it runs once: the sample looks at the rows, Open reads them all.
    f.Reader.OpenFirstForCopy(10);
    // The sample's run is the one the copy reads. After Close and Open the same rows come out with
    // their field kind known, without the delete running a second time. At the end the delete is
    // kept and the table is empty.
    EXPECT_EQ(ReadRows(f.Reader).size(), 3u);
    f.Reader.Close();
    f.Reader.Open();
    EXPECT_EQ(f.Reader.FieldKind(0), TFieldType::ftInteger);
    EXPECT_EQ(ReadRows(f.Reader), (std::vector<QStringList>{{"1"}, {"2"}, {"3"}}));
    f.Reader.Close();
    EXPECT_EQ(f.Db.Scalar("select count(*) from queue"), "0");
    EXPECT_EQ(f.Conn->TransactionStatus(), PQTRANS_IDLE);

    // A run the copy never reads is undone.
    f.Db.Exec("insert into queue values (4)");
    // Closing without Open discards this run, and the later query sample changes nothing, so the
    // one row left is row 4.
    f.Reader.OpenFirstForCopy(10);
    f.Reader.Close();
    f.Query(deleting).OpenFirst(10);
    f.Reader.Close();
    EXPECT_EQ(f.Db.Scalar("select count(*) from queue"), "1");
}
