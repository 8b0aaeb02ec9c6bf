/*
 * Tests the PostgreSQL script helpers. SplitPgScript splits text into statements at semicolons,
 * but not inside quotes, quoted identifiers, dollar quotes, comments, parenthesized rule actions
 * or BEGIN ATOMIC bodies. It also reports each statement's starting line, upper-cased first
 * keyword and whether it is a query. PgPositionalParams rewrites :name placeholders as $n,
 * numbering each distinct name once in order of first use.
 */
#include "platform/UPgScriptSplitter.h"
#include "support/UPgTestConnection.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Keeps only the statement texts, which come back trimmed, without their terminating semicolons.
QStringList Texts(const QString& script) {
    QStringList texts;
    for (const auto& statement : SplitPgScript(script))
        texts << statement.Text;
    return texts;
}

} // namespace

TEST(PgScriptSplitter, SplitsOnlyAtStatementEnds) {
    struct TCase {
        const char* Name;
        QString Script;
        QStringList Expected;
    };
    // In a standard string a backslash is ordinary, so 'a\' closes; only an E or e directly before
    // the quote, not a word ending in e, makes it an escape. $1 and a$b$c start no dollar quote,
    // and an unterminated quote runs to the end of the text.
    const TCase cases[] = {
        {"plain", "select 1; select 2;\n", {"select 1", "select 2"}},
        {"no final semicolon", "select 1;\n  select 2  ", {"select 1", "select 2"}},
        {"empty pieces", " ; ;select 1;;", {"select 1"}},
        {"quote", "select 'a;b''c;'; select 2", {"select 'a;b''c;'", "select 2"}},
        {"backslash in standard string",
         R"(select 'a\'; select 2)",
         {R"(select 'a\')", "select 2"}},
        {"E-string",
         R"(select E'it\'s; here'; select 2)",
         {R"(select E'it\'s; here')", "select 2"}},
        {"e-string after operator",
         R"(select 1||e'\';'; select 2)",
         {R"(select 1||e'\';')", "select 2"}},
        {"word ending in e", R"(select name'a\'; select 2)", {R"(select name'a\')", "select 2"}},
        {"identifier", R"(select 1 as "a;""b"; select 2)", {R"(select 1 as "a;""b")", "select 2"}},
        {"dollar quote", "select $$a;b$$; select 2", {"select $$a;b$$", "select 2"}},
        {"tagged dollar quote",
         "do $fn$ begin perform 'x;'; $$ inner; $$; end $fn$; select 2",
         {"do $fn$ begin perform 'x;'; $$ inner; $$; end $fn$", "select 2"}},
        {"parameter is no quote", "select $1; select $2", {"select $1", "select $2"}},
        {"dollar inside identifier", "select a$b$c; select 2", {"select a$b$c", "select 2"}},
        {"line comment",
         "select 1 -- no; split\n; select 2",
         {"select 1 -- no; split", "select 2"}},
        {"nested block comment",
         "select /* a /* b; */ c; */ 1; select 2",
         {"select /* a /* b; */ c; */ 1", "select 2"}},
        {"comment-only tail", "select 1; -- bye;\n/* end; */", {"select 1"}},
        {"leading comment kept", "/*+ hint */ select 1", {"/*+ hint */ select 1"}},
        {"rule actions",
         "create rule r as on insert to t do also (insert into a values (1); "
         "delete from b); select 2",
         {"create rule r as on insert to t do also (insert into a values (1); delete from b)",
          "select 2"}},
        {"atomic body",
         "create or replace function f() returns int language sql begin atomic select 1; "
         "select case when true then 2 end; end; select 3",
         {"create or replace function f() returns int language sql begin atomic select 1; "
          "select case when true then 2 end; end",
          "select 3"}},
        {"transaction begin", "begin; select 1; end;", {"begin", "select 1", "end"}},
        {"unterminated quote", "select 1; select 'open;", {"select 1", "select 'open;"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Texts(c.Script), c.Expected) << c.Name;
}

TEST(PgScriptSplitter, ReportsLineAndFirstWord) {
    auto statements = SplitPgScript("-- head\n\n  Select 1;\n/* c */ WITH a AS (select 1)\n"
                                    "table a; (values (1)); insert into t values (1)");
    ASSERT_EQ(statements.size(), 4u);
    const std::tuple<int, const char*, bool> expected[] = {
        {3, "SELECT", true}, {4, "WITH", true}, {5, "(", true}, {5, "INSERT", false}};
    for (size_t i = 0; i < statements.size(); ++i) {
        EXPECT_EQ(statements[i].Line, std::get<0>(expected[i])) << i;
        EXPECT_EQ(statements[i].Keyword, std::get<1>(expected[i])) << i;
        EXPECT_EQ(statements[i].IsQuery(), std::get<2>(expected[i])) << i;
    }
}

TEST(PgScriptSplitter, NamedPlaceholdersBecomePositional) {
    struct TCase {
        QString Sql;
        QString Expected;
        QStringList Names;
    };
    // A repeated :v reuses $1; "::" casts, slice bounds like [1:2] and names inside quotes or
    // comments are left as they are.
    const TCase cases[] = {
        {"insert into t (a,b) values (:p_a_0,:p_b_0)",
         "insert into t (a,b) values ($1,$2)",
         {"p_a_0", "p_b_0"}},
        {"update t set v=:v where k=:k and :v is not null",
         "update t set v=$1 where k=$2 and $1 is not null",
         {"v", "k"}},
        {"select :a::int, ':b', \":c\", $$:d$$, e':f' -- :g\n/* :h */ from t",
         "select $1::int, ':b', \":c\", $$:d$$, e':f' -- :g\n/* :h */ from t",
         {"a"}},
        {"select x[1:2], 'a'::text, :name_1", "select x[1:2], 'a'::text, $1", {"name_1"}},
        {"select 1", "select 1", {}},
    };
    for (const auto& c : cases) {
        auto converted = PgPositionalParams(c.Sql);
        EXPECT_EQ(converted.Sql, c.Expected);
        EXPECT_EQ(converted.Names, c.Names) << c.Sql.toStdString();
    }
}
