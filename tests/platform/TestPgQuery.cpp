#include "app/UException.h"
#include "platform/UPgQuery.h"
#include "support/UPgTestConnection.h"

#include <gtest/gtest.h>

namespace {

struct TReadout {
    qint64 Rows = 0;
    qint64 Sum = 0;
    bool PositionsInOrder = true;
};

TReadout ReadAll(TPgQuery& query) {
    TReadout out;
    for (; !query.Eof(); query.Next()) {
        ++out.Rows;
        out.Sum += query.RawValue(0).toLongLong();
        out.PositionsInOrder &= query.RecNo() == out.Rows;
    }
    return out;
}

QString ScalarOf(TPgConnection& connection, const QString& sql) {
    return connection.Exec(sql).Value(0, 0);
}

} // namespace

TEST(PgQuery, StreamsLargeResultsInBlocks) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    for (int fetchRows : {50, 10000}) {
        TPgQuery query(connection.get());
        query.SetFetchRows(fetchRows);
        query.Open("SELECT x FROM generate_series(1, 100000) x");
        EXPECT_TRUE(query.IsStreaming());
        EXPECT_EQ(query.RecordCount(), 100000);
        EXPECT_EQ(
            ScalarOf(*connection, "SELECT count(*) FROM pg_cursors WHERE name LIKE 'rowferry%'"),
            "1");
        TReadout read = ReadAll(query);
        EXPECT_EQ(read.Rows, 100000) << fetchRows;
        EXPECT_EQ(read.Sum, 5000050000LL) << fetchRows;
        EXPECT_TRUE(read.PositionsInOrder);
        EXPECT_EQ(query.RecordCount(), 100000);
        // Exhausted rows end the query's own transaction at once.
        EXPECT_FALSE(connection->InTransaction());
    }
}

TEST(PgQuery, CountAndRowsComeFromOneSnapshot) {
    TTestDatabase db;
    db.Exec("CREATE TABLE t(x int); INSERT INTO t SELECT generate_series(1, 100)");
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetFetchRows(10);
    query.Open("SELECT x FROM t");
    db.Exec("INSERT INTO t SELECT generate_series(101, 150)");
    EXPECT_EQ(query.RecordCount(), 100);
    EXPECT_EQ(ReadAll(query).Rows, 100);
}

TEST(PgQuery, ReadsInsideTheCallersTransaction) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Begin(TPgIsolation::RepeatableRead, true);
    TPgQuery query(connection.get());
    query.SetFetchRows(7);
    query.Open("SELECT x FROM generate_series(1, $1::int) x WHERE x % $2::int = 0",
               {QString("100"), QString("3")});
    EXPECT_TRUE(query.IsStreaming());
    EXPECT_EQ(query.RecordCount(), 33);
    EXPECT_EQ(ReadAll(query).Sum, 1683);
    query.Close();
    EXPECT_EQ(ScalarOf(*connection, "SHOW transaction_read_only"), "on");
    EXPECT_EQ(ScalarOf(*connection, "SELECT count(*) FROM pg_cursors WHERE name LIKE 'rowferry%'"),
              "0");
    connection->Commit();
}

TEST(PgQuery, DescribesFieldsAndKeepsNullApartFromEmpty) {
    TTestDatabase db;
    db.Exec("CREATE TABLE t(id int, name varchar(20), price numeric(10,2), note text, raw bytea)");
    db.Exec("INSERT INTO t VALUES (1, '', 1.50, NULL, '\\x00ab'), (2, NULL, NULL, 'x', '')");
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.Open("SELECT * FROM t ORDER BY id");
    ASSERT_EQ(query.FieldCount(), 5);
    EXPECT_EQ(query.Field(1).Name, "name");
    EXPECT_EQ(query.Field(1).Type, 1043u);
    EXPECT_EQ(query.Field(1).Modifier, 24);
    EXPECT_EQ(query.Field(2).Kind, TFieldType::ftFMTBcd);
    EXPECT_EQ(query.FieldIndex("note"), 3);
    EXPECT_EQ(query.FieldIndex("missing"), -1);

    EXPECT_FALSE(query.IsNull(1));
    EXPECT_EQ(query.Value(1), "");
    EXPECT_EQ(query.Value(2), "1.50");
    EXPECT_TRUE(query.IsNull(3));
    EXPECT_EQ(query.Value(4), "\\x00ab");
    query.Next();
    EXPECT_TRUE(query.IsNull(1));
    EXPECT_EQ(query.Value(1), "");
    EXPECT_EQ(query.Value(4), "\\x");
    query.Next();
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecNo(), 0);
}

// Statements that are not cursor queries run once and keep their result.
TEST(PgQuery, RunsOtherStatementsOnce) {
    TTestDatabase db;
    db.Exec("CREATE TABLE t(id serial, v text)");
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    struct TCase {
        const char* Sql;
        bool ReturnsRows;
        qint64 Rows;
    };
    const TCase cases[] = {
        {"INSERT INTO t(v) SELECT 'a' FROM generate_series(1, 5)", false, 0},
        {"INSERT INTO t(v) VALUES ('b'), ('c') RETURNING id", true, 2},
        {"UPDATE t SET v = 'z' WHERE id <= 3", false, 0},
        {"WITH gone AS (DELETE FROM t WHERE id = 1 RETURNING id) SELECT id FROM gone", true, 1},
        {"SELECT id INTO copy_of_t FROM t", false, 0},
        {"  -- only a comment\n", false, 0},
    };
    for (const auto& c : cases) {
        query.Open(c.Sql);
        EXPECT_FALSE(query.IsStreaming()) << c.Sql;
        EXPECT_EQ(query.ReturnsRows(), c.ReturnsRows) << c.Sql;
        EXPECT_EQ(query.RecordCount(), c.Rows) << c.Sql;
        EXPECT_FALSE(connection->InTransaction()) << c.Sql;
    }
    query.Open("UPDATE t SET v = 'y'");
    EXPECT_EQ(query.RowsAffected(), 6);
    EXPECT_EQ(query.CommandTag(), "UPDATE 6");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM copy_of_t"), "6");
}

TEST(PgQuery, AcceptsTrailingSemicolonAndComment) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetFetchRows(2);
    query.Open("SELECT x FROM generate_series(1, 5) x; -- the end");
    EXPECT_TRUE(query.IsStreaming());
    EXPECT_EQ(query.RecordCount(), 5);
    EXPECT_EQ(ReadAll(query).Rows, 5);
}

TEST(PgQuery, ErrorsLeaveTheConnectionUsable) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetFetchRows(100);
    query.Open("SELECT 1 / (x - 500) FROM generate_series(1, 1000) x");
    try {
        ReadAll(query);
        ADD_FAILURE() << "division by zero not reported";
    } catch (const TException& e) {
        EXPECT_EQ(e.SqlState(), "22012");
    }
    query.Close();
    EXPECT_FALSE(connection->InTransaction());

    EXPECT_THROW(query.Open("SELECT * FROM missing_table"), TException);
    EXPECT_FALSE(query.IsActive());
    EXPECT_FALSE(connection->InTransaction());

    query.Open("SELECT x FROM generate_series(1, 1000) x");
    query.Next();
    query.Close(); // early: the cursor and its transaction go
    EXPECT_FALSE(connection->InTransaction());

    query.Open("SELECT 1 WHERE false");
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.FieldCount(), 1);
    EXPECT_EQ(query.RecordCount(), 0);
}

TEST(PgQuery, FailedCountDoesNotBreakTheRows) {
    TTestDatabase db;
    db.Exec("CREATE FUNCTION refuse_count(v int) RETURNS int LANGUAGE plpgsql AS $$ BEGIN "
            "IF current_query() LIKE '%rowferry_count%' THEN RAISE 'no counting'; END IF; "
            "RETURN v; END $$");
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetFetchRows(10);
    query.Open("SELECT x FROM generate_series(1, 25) x WHERE refuse_count(x) > 0");
    EXPECT_THROW(query.RecordCount(), TException);
    EXPECT_EQ(ReadAll(query).Rows, 25);
    EXPECT_FALSE(connection->InTransaction());
}
