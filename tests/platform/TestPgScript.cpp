/*
 * Tests TPgScript running multi-statement text. On failure it stops at the first failing
 * statement, throws, and reports that statement through the on-error callback, while earlier
 * statements stay committed. With a rows query attached, the rows of the last row-returning
 * statement stay readable. Streaming is expected only where a SELECT ends the script outside an
 * explicit transaction.
 */
#include "app/UException.h"
#include "platform/UPgQuery.h"
#include "platform/UPgScript.h"
#include "support/UPgTestConnection.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(PgScript, StopsAtTheFirstErrorKeepingEarlierStatements) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    TPgScript script(connection.get());
    std::vector<TPgScriptError> reported;
    script.SetOnError([&](const TPgScriptError& error) { reported.push_back(error); });
    try {
        script.Execute("CREATE TABLE t(a int);\nINSERT INTO t VALUES (1);\n"
                       "INSERT INTO nope VALUES (2);\nINSERT INTO t VALUES (3);");
        ADD_FAILURE() << "script did not fail";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "relation \"nope\" does not exist");
        EXPECT_EQ(e.SqlState(), "42P01");
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].Index, 2);
    EXPECT_EQ(reported[0].Line, 3);
    EXPECT_EQ(reported[0].Statement, "INSERT INTO nope VALUES (2)");
    EXPECT_EQ(reported[0].Message, "relation \"nope\" does not exist");
    // Only the two statements before the failing one ran; the fourth was never sent.
    EXPECT_EQ(script.ExecutedCount(), 2);
    ASSERT_TRUE(script.LastError());
    // Only the first insert's row remains, showing no statement after the error ran.
    EXPECT_EQ(db.Scalar("SELECT string_agg(a::text, ',') FROM t"), "1");
    EXPECT_FALSE(connection->InTransaction());
}

TEST(PgScript, RowsOfTheLastRowReturningStatementCanBeRead) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    struct TCase {
        const char* Script;
        bool Streams;
        QStringList Rows; // first column; empty when no statement returns rows
    };
    const TCase cases[] = {
        {"CREATE TEMP TABLE x AS SELECT generate_series(1, 3) a; SELECT a FROM x ORDER BY a",
         true,
         {"1", "2", "3"}},
        {"SELECT 'first'; SELECT 'second'; SET search_path = public;", false, {"second"}},
        {"CREATE TABLE y(id serial, v text); INSERT INTO y(v) VALUES ('a'), ('b') RETURNING id",
         false,
         {"1", "2"}},
        {"BEGIN; CREATE TABLE z(v text); INSERT INTO z VALUES ('in'); SELECT v FROM z; COMMIT",
         false,
         {"in"}},
        {"CREATE FUNCTION two() RETURNS int LANGUAGE plpgsql AS $f$ BEGIN RETURN 2; END; $f$;\n"
         "SELECT two()",
         true,
         {"2"}},
        {"CREATE TABLE w(v int); -- nothing returns rows", false, {}},
    };
    for (const auto& c : cases) {
        TPgQuery query;
        // A fetch size of 2 below the three streamed rows means reading them takes more than one
        // fetch.
        query.SetFetchRows(2);
        TPgScript script(connection.get());
        script.SetRowsQuery(&query);
        script.Execute(c.Script);
        // An empty expected list marks a script where no statement returns rows.
        EXPECT_EQ(query.ReturnsRows(), !c.Rows.isEmpty()) << c.Script;
        EXPECT_EQ(query.IsStreaming(), c.Streams) << c.Script;
        QStringList rows;
        for (; !query.Eof(); query.Next())
            rows << query.Value(0);
        EXPECT_EQ(rows, c.Rows) << c.Script;
        EXPECT_FALSE(connection->InTransaction()) << c.Script;
    }
}
