/*
 * Runs multi-statement text through TUniSqlExecutor on a test server. Semicolons inside quoted and
 * dollar-quoted text do not split statements. Statements before a failing one stay applied and the
 * ones after it never run. The exception carries the server's message and its SQLSTATE code.
 */
#include "app/UException.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniSqlExecutor.h"
#include "support/UPgTestConnection.h"

#include <gtest/gtest.h>

namespace {
// The failing statement's message arrives; what ran before it stays; what follows never runs.
TEST(TestUniSqlExecutor, StopsAtTheFirstFailureAndKeepsEarlierStatements) {
    TTestDatabase db;
    std::unique_ptr<TPgConnection> connection = OpenTestConnection(db);
    std::unique_ptr<TUniSqlExecutor> made = TDBObjectFactory::NewSqlExecutor(connection.get());
    TUniSqlExecutor& executor = *made;

    // 'x;y' and $$a'b$$ each hold a character that could end or open a statement, and the count of
    // two rows shows both stayed whole.
    EXPECT_TRUE(executor.Execute(
        QStringLiteral("create table t (a text);\ninsert into t values ('x;y'), ($$a'b$$);")));
    EXPECT_EQ(db.Scalar("select count(*) from t"), "2");

    try {
        executor.Execute(QStringLiteral("insert into t values ('first');\n"
                                        "insert into missing_table values (1);\n"
                                        "insert into t values ('third');"));
        FAIL() << "no failure";
    } catch (const TException& e) {
        EXPECT_TRUE(
            e.Message().contains(QStringLiteral("relation \"missing_table\" does not exist")))
            << e.Message().toStdString();
        EXPECT_EQ(e.SqlState(), QStringLiteral("42P01"));
    }
    // first is present and third is not, so the statement before the failure stayed and the one
    // after it never ran.
    EXPECT_EQ(db.Scalar("select string_agg(a, ',' order by a) from t"), "a'b,first,x;y");

    // The connection stays usable after a failure.
    EXPECT_TRUE(executor.Execute(QStringLiteral("insert into t values ('after')")));
    // Four rows: the two from the first call, first, and after.
    EXPECT_EQ(db.Scalar("select count(*) from t"), "4");
}
} // namespace
