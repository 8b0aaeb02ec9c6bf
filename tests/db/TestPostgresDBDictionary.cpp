/*
 * Runs the PostgreSQL data dictionary against a scratch database whose schema, table, view, index
 * and column names need quoting, and checks what its catalog queries report. SetUp creates those
 * objects, opens a connection, has the object factory make a dictionary for it and casts the
 * result to TUniDBDictionary. Each test then works through FDictionary: listing names, describing
 * columns and indexes, building statements that the connection runs, reporting failures on a
 * closed connection and quoting names.
 */
#include "app/UException.h"
#include "db/UDBObjectFactory.h"
#include "db/postgres/UPostgresDBDictionary.h"
#include "support/UPgTestConnection.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Converts to std::string so that gtest failure messages can show the non-ASCII names.
std::string Utf8(const QString& text) {
    return text.toStdString();
}

// These are the unquoted names made in SetUp; the SQL there doubles each double quote inside a
// quoted identifier.
const QString Schema = QStringLiteral("Sch\"ema 'ü' Ä");
const QString Table = QStringLiteral("Tab'le \"X\" ö");
const QString View = QStringLiteral("Vi'ew");

// One database with awkward names: quotes of both kinds, blanks, capitals and
// non-ASCII letters in the schema, the table, a view and the columns.
class TestPostgresDBDictionary : public ::testing::Test {
protected:
    void SetUp() override {
        // Only id and "Näme" are not null, and "b then a" lists b before a so that key order can
        // be checked.
        FDb.Exec(R"(create schema "Sch""ema 'ü' Ä";
            create table "Sch""ema 'ü' Ä"."Tab'le ""X"" ö" (
                id integer primary key,
                "Näme" varchar(30) not null,
                amount numeric(10,2),
                free numeric,
                note text default 'x',
                code char(5),
                "Mixed Case" int,
                a int,
                b int);
            create unique index "a only" on "Sch""ema 'ü' Ä"."Tab'le ""X"" ö" (a);
            create unique index "b then a" on "Sch""ema 'ü' Ä"."Tab'le ""X"" ö" (b, a);
            create index "by näme" on "Sch""ema 'ü' Ä"."Tab'le ""X"" ö" ("Näme");
            create view "Sch""ema 'ü' Ä"."Vi'ew" as select id from "Sch""ema 'ü' Ä"."Tab'le ""X"" ö";
            create table public.plain (k int);)");
        FConnection = OpenTestConnection(FDb);
        // Made by name, as the object factory makes it.
        FMade = TDBObjectFactory::NewDictionary(FConnection.get());
        // ASSERT ends SetUp here, so the cast below is reached only for the expected class.
        ASSERT_EQ(FMade->ClassName(), QStringLiteral("TPostgresDBDictionary"));
        // CheckedCast fails with a cast error naming the real type if the factory's object is not
        // a TUniDBDictionary.
        FDictionary = &CheckedCast<TUniDBDictionary>(*FMade);
    }

    // Declared first, so it is destroyed after the dictionary and the connection.
    TTestDatabase FDb;
    std::unique_ptr<TPgConnection> FConnection;
    std::unique_ptr<TDBDictionary> FMade;
    // Points into the object FMade owns and is valid only while FMade lives.
    TUniDBDictionary* FDictionary = nullptr;
};

TEST_F(TestPostgresDBDictionary, ListsSchemasTablesViewsAndDatabases) {
    QStringList schemas = FDictionary->GetSchemaNames();
    EXPECT_TRUE(schemas.contains(Schema));
    EXPECT_TRUE(schemas.contains(QStringLiteral("public")));
    EXPECT_EQ(FDictionary->GetTableNames(Schema), QStringList{Table});
    EXPECT_EQ(FDictionary->GetViewNames(Schema), QStringList{View});
    EXPECT_EQ(FDictionary->GetTableNames(QStringLiteral("public")),
              QStringList{QStringLiteral("plain")});
    EXPECT_TRUE(FDictionary->GetDatabaseNames().contains(FDb.Name()));
    EXPECT_EQ(FDictionary->GetDefaultSchema(), QStringLiteral("public"));
    EXPECT_EQ(FDictionary->GetDatabaseName(), FDb.Name());
    // The connection name has the form user@host:port:database.
    EXPECT_EQ(FDictionary->GetConnectionName(), QStringLiteral("%1@%2:%3:%4")
                                                    .arg(TestServer().User, TestServer().Host)
                                                    .arg(TestServer().Port)
                                                    .arg(FDb.Name()));

    // With a search_path that names no existing schema, the default schema reads as empty rather
    // than "public".
    FConnection->Exec(QStringLiteral("set search_path to no_such_schema"));
    EXPECT_EQ(FDictionary->GetDefaultSchema(), QString());
}

TEST_F(TestPostgresDBDictionary, DescribesColumnsKeysAndIndexes) {
    const QStringList fields{"id",   "Näme",       "amount", "free", "note",
                             "code", "Mixed Case", "a",      "b"};
    // A numeric column without precision is reported as "numeric(,)" with both parts empty; other
    // types keep the server's long names.
    const QStringList types{"integer", "character varying(30)", "numeric(10,2)", "numeric(,)",
                            "text",    "character(5)",          "integer",       "integer",
                            "integer"};
    std::unique_ptr<TTableInfo> info = FDictionary->GetTableInfo(Schema, Table);
    EXPECT_EQ(info->Schema, Schema);
    EXPECT_EQ(info->TableName, Table);
    ASSERT_EQ(info->FieldNames, fields);
    TNameValueList dbTypes = FDictionary->GetDBFieldTypes(Schema, Table);
    ASSERT_EQ(dbTypes.Count(), fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(info->FieldTypes.Value(fields[i]), types[i]) << Utf8(fields[i]);
        EXPECT_EQ(dbTypes.Name(i), fields[i]);
        EXPECT_EQ(dbTypes.ValueAt(i), types[i]) << Utf8(fields[i]);
        // Not-null flags are the strings "-1" and "0"; only indices 0 and 1 (id and "Näme") are
        // "-1".
        EXPECT_EQ(info->NotNulls.Value(fields[i]), i < 2 ? "-1" : "0") << Utf8(fields[i]);
        // IndexTypes holds an entry for each column, "No" here, as well as the entries keyed by
        // index name checked below.
        EXPECT_EQ(info->IndexTypes.Value(fields[i]), "No") << Utf8(fields[i]);
    }
    EXPECT_EQ(info->DefaultValues.Value("note"), "'x'::text");
    // A column without a default has an empty entry.
    EXPECT_EQ(info->DefaultValues.Value("id"), "");

    // The primary key marks its column only; other indexes keep their key order.
    EXPECT_EQ(info->PrimaryKeys.Count(), 1);
    EXPECT_EQ(info->PrimaryKeys.Value("id"), "-1");
    // The three entries are the indexes created in SetUp; the primary key's own index is not among
    // them.
    EXPECT_EQ(info->IndexColumns.Count(), 3);
    EXPECT_EQ(info->IndexColumns.Value("a only"), "a");
    // A multi-column index lists its columns joined by commas in key order, not table order.
    EXPECT_EQ(info->IndexColumns.Value("b then a"), "b,a");
    EXPECT_EQ(info->IndexColumns.Value("by näme"), "Näme");
    EXPECT_EQ(info->IndexTypes.Value("a only"), "UNIQUE");
    EXPECT_EQ(info->IndexTypes.Value("b then a"), "UNIQUE");
    EXPECT_EQ(info->IndexTypes.Value("by näme"), "NON_UNIQUE");

    // Single-column unique indexes, the primary key's among them.
    EXPECT_EQ(FDictionary->GetUniqueColumns(Schema, Table), (QStringList{"id", "a"}));
}

TEST_F(TestPostgresDBDictionary, StatementsAddressTheAwkwardTable) {
    EXPECT_EQ(FDictionary->GetFieldNames(Schema, Table).size(), 9);
    // A missing table gives an empty list, not an error.
    EXPECT_EQ(FDictionary->GetFieldNames(Schema, QStringLiteral("missing")), QStringList());
    // The count statement runs on the empty table and returns "0" in row 0, column 0.
    EXPECT_EQ(FConnection->Exec(FDictionary->GetCountSql(Schema, Table)).Value(0, 0), "0");
    FConnection->Exec(FDictionary->GetSelectAllSql(Schema, View));
    // The view depends on the table, so it is dropped first; otherwise dropping the table fails.
    FConnection->Exec(QLatin1String("drop view ") + FDictionary->GetFullTableName(Schema, View));
    FConnection->Exec(FDictionary->GetDropTableSql(Schema, Table));
    EXPECT_EQ(FDictionary->GetTableNames(Schema), QStringList());
    EXPECT_TRUE(FDictionary->HasSchemas());
    EXPECT_TRUE(FDictionary->SupportsRecordCount(QStringLiteral("select 1")));
}

TEST_F(TestPostgresDBDictionary, CatalogFailuresReachTheCaller) {
    // Once the connection is closed the methods differ: GetTableInfo and GetTableNames raise
    // TException, GetFieldNames returns an empty list and GetDefaultSchema falls back to "public".
    FConnection->Close();
    EXPECT_THROW(FDictionary->GetTableInfo(Schema, Table), TException);
    EXPECT_THROW(FDictionary->GetTableNames(Schema), TException);
    EXPECT_EQ(FDictionary->GetFieldNames(Schema, Table), QStringList());
    EXPECT_EQ(FDictionary->GetDefaultSchema(), QStringLiteral("public"));
}

// Plain lower-case names stay bare; any name the server would fold or misread is quoted.
TEST_F(TestPostgresDBDictionary, QuoteNameLeavesOnlyPlainNamesBare) {
    // Lower-case letters, digits after the first character, "_" and "$" stay bare; capitals,
    // blanks, double quotes (doubled), non-ASCII letters, a leading digit or a keyword each force
    // quoting.
    const struct {
        QString Name;
        QString Quoted;
    } cases[] = {
        {"orders", "orders"},         {"order_2$", "order_2$"}, {"Orders", "\"Orders\""},
        {"my table", "\"my table\""}, {"a\"b", "\"a\"\"b\""},   {"größe", "\"größe\""},
        {"1st", "\"1st\""},           {"select", "\"select\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FDictionary->QuoteName(c.Name), c.Quoted) << Utf8(c.Name);
    // Every reserved (R) and type or function name (T) keyword the server reports must be quoted,
    // so QuoteName is checked against the server's own list and not only a fixed sample.
    for (const TTestRow& row :
         FDb.Query("select word from pg_get_keywords() where catcode in ('R', 'T')")) {
        QString word = QString::fromStdString(*row[0]);
        EXPECT_EQ(FDictionary->QuoteName(word), QLatin1Char('"') + word + QLatin1Char('"'))
            << *row[0];
    }
}
} // namespace
