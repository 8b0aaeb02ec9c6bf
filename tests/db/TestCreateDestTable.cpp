/*
 * Builds destination tables in one test PostgreSQL database through TCreateDestTableCommand and
 * checks names, columns and failure messages. The tables come either from tables in another test
 * database, read through its dictionary, or from a name-to-type list. Index creation is separate
 * from table creation: CreateIndexes adds the indexes of the last table made. A table left without
 * its indexes gets them before the next table is created. SimplifyDefaultValue is checked on
 * defaults written in another database's form.
 */
#include "app/UException.h"
#include "db/UCreateDestTableCommand.h"
#include "db/UTableCreator.h"
#include "db/UTableInfo.h"
#include "db/UTableInfoMapper.h"
#include "support/UTestDBFactory.h"
#include "support/UVariedTables.h"

#include <gtest/gtest.h>

namespace {
// QString::toStdString gives UTF-8, which gtest can print on failure.
std::string Utf8(const QString& text) { return text.toStdString(); }
} // namespace

TEST(CreateDestTable, TablesMadeFromSourceTablesMatchTheirSources) {
    TTestDatabase source;
    TTestDatabase target;
    source.Exec(VariedTablesSql());
    TTestDBFactory sourceFactory(source);
    TTestDBFactory targetFactory(target);
    // The command writes through the target factory but reads the source definitions from the
    // source dictionary.
    TCreateDestTableCommand command(targetFactory, sourceFactory.GetDictionary());

    const auto names = VariedTableNames();
    const auto created = VariedCreatedNames();
    for (size_t i = 0; i < names.size(); ++i) {
        QString name = command.CreateFromSourceTable(
            "Postgres", "public", QString::fromStdString(names[i]), "public", "Postgres",
            QString::fromStdString(names[i]));
        // The returned name can differ from the source name, so it is compared with the expected
        // created name first.
        EXPECT_EQ(Utf8(name), created[i]);
        // Indexes are made before describing so that the comparison covers them too.
        command.CreateIndexes();
        EXPECT_EQ(DescribeTable(target, QuoteIdent(created[i])),
                  DescribeTable(source, QuoteIdent(names[i])))
            << names[i];
    }
}

TEST(CreateDestTable, MissingSourceTableAndRefusedTableFailWithClearMessages) {
    TTestDatabase source;
    TTestDatabase target;
    source.Exec("create table t (a int); create table u (b int)");
    TTestDBFactory sourceFactory(source);
    TTestDBFactory targetFactory(target);
    TCreateDestTableCommand command(targetFactory, sourceFactory.GetDictionary());
    try {
        command.CreateFromSourceTable("Postgres", "public", "gone", "public", "Postgres", "gone");
        FAIL() << "no error";
    } catch (const TException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Source table public.gone does not exist or has no columns");
    }
    // A table already in the target makes the create statement fail, and the message starts with
    // that statement.
    target.Exec("create table t (x int)");
    try {
        command.CreateFromSourceTable("Postgres", "public", "t", "public", "Postgres", "t");
        FAIL() << "no error";
    } catch (const TException& e) {
        EXPECT_TRUE(e.Message().startsWith("create table \"public\".\"t\" (")) << Utf8(e.Message());
        EXPECT_TRUE(e.Message().contains("already exists")) << Utf8(e.Message());
    }
    // Indexes wait for nothing after a failure, and run once after a success.
    command.CreateIndexes();
    // Given "U" and "u" as the two table names, the command creates and returns u.
    EXPECT_EQ(Utf8(command.CreateFromSourceTable("Postgres", "public", "U", "public", "Postgres", "u")),
              "u");
    command.CreateIndexes();
    // A second call right after the first has nothing left to create and must not fail.
    command.CreateIndexes();
}

TEST(CreateDestTable, FromFieldTypesCleansNamesAndCreatesAtOnce) {
    TTestDatabase target;
    TTestDBFactory targetFactory(target);
    // Built without a source dictionary, so only CreateFromFieldTypes is used.
    TCreateDestTableCommand command(targetFactory);
    TNameValueList types;
    types.SetValue("Price (USD)", "numeric");
    types.SetValue("Name", "varchar(255)");
    // Names are lower-cased, runs of other characters become one underscore, and trailing ones are
    // dropped: "Price (USD)" becomes price_usd and "My Query" becomes my_query. The table exists
    // as soon as the call returns.
    EXPECT_EQ(Utf8(command.CreateFromFieldTypes("public", "My Query", types)), "my_query");
    // Columns follow the order in which the types were set, price first, each with its declared
    // type.
    EXPECT_EQ(target.Scalar("select string_agg(attname || ':' || format_type(atttypid, atttypmod),"
                            " ',' order by attnum) from pg_attribute where attrelid ="
                            " 'my_query'::regclass and attnum > 0"),
              "price_usd:numeric,name:character varying(255)");
}

TEST(TableInfoMapper, DefaultsOfAnotherDatabaseTypeAreReducedToTheirLiteral) {
    const struct {
        const char* Default;
        const char* Simple;
    } cases[] = {
        {"nextval('orders_id_seq'::regclass)", ""},
        {"'abc'::character varying", "abc"},
        {"'it''s'", "it's"},
        {"(N'x')", "x"},
        {"42", "42"},
        {"now()", ")"},
    };
    // A sequence call becomes empty, casts, N prefixes and parentheses are stripped, doubled
    // quotes become single, and plain numbers stay.
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(TTableInfoMapper::SimplifyDefaultValue(c.Default)), c.Simple) << c.Default;
}

TEST(CreateDestTable, ATableLeftWithoutItsIndexesGetsThemBeforeTheNextIsMade) {
    TTestDatabase source;
    TTestDatabase target;
    source.Exec("create table a (k int); create unique index a_k on a (k); create table b (x int)");
    TTestDBFactory sourceFactory(source);
    TTestDBFactory targetFactory(target);
    TCreateDestTableCommand command(targetFactory, sourceFactory.GetDictionary());
    command.CreateFromSourceTable("Postgres", "public", "a", "public", "Postgres", "a");
    // Creating a leaves its unique index pending.
    EXPECT_EQ(target.Scalar("select count(*) from pg_indexes where tablename = 'a'"), "0");
    command.CreateFromSourceTable("Postgres", "public", "b", "public", "Postgres", "b");
    // Creating b first adds the index that a was still waiting for.
    EXPECT_EQ(target.Scalar("select count(*) from pg_indexes where tablename = 'a'"), "1");
}
