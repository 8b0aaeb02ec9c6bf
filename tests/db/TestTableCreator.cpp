/*
 * Tests TPostgresTableCreator. It checks how the creator builds create table and create index
 * statements from a TTableInfo, how it makes field and index names clean and unique, and how it
 * writes default clauses. The helpers fill the per-name maps of TTableInfo that the creator reads.
 * The last test runs the statements on a test server through TUniSqlExecutor in order: drop
 * missing defaults, create the table, load rows, create indexes, then run the after-load
 * statements.
 */
#include "app/UClassInit.h"
#include "app/UException.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniSqlExecutor.h"
#include "db/postgres/UPostgresTableCreator.h"
#include "support/UPgTestConnection.h"

#include <gtest/gtest.h>

namespace {
// IndexTypes is keyed by field names here and by index names in AddIndex, so fields and indexes
// share that one map.
void AddField(TTableInfo& info, const QString& name, const QString& type, bool key = false,
              const QString& defaultValue = {}, bool notNull = false) {
    info.FieldNames << name;
    info.FieldTypes.SetValue(name, type);
    info.PrimaryKeys.SetBool(name, key);
    info.NotNulls.SetBool(name, notNull);
    info.DefaultValues.SetValue(name, defaultValue);
    info.IndexTypes.SetValue(name, QStringLiteral("No"));
}

// Index columns are a comma-separated list of field names, as in "id,code".
void AddIndex(TTableInfo& info, const QString& name, const QString& columns, bool unique) {
    info.IndexColumns.SetValue(name, columns);
    info.IndexTypes.SetValue(name, unique ? QStringLiteral("UNIQUE") : QStringLiteral("NON_UNIQUE"));
}
} // namespace

TEST(TableCreator, RegistryMakesThePostgresCreator) {
    RegisterCoreClasses();
    auto creator = TDBObjectFactory::NewTableCreator("Postgres");
    EXPECT_EQ(creator->ClassName(), "TPostgresTableCreator");
    EXPECT_EQ(creator->DefaultType, "varchar(255)");
    EXPECT_EQ(creator->FieldTypeModes, QStringList({"varchar(255)", "text"}));
    // Names longer than this are cut to 63 characters, as UniqueFieldNames and CleanFieldName show
    // below.
    EXPECT_EQ(creator->GetMaxFieldNameLength(), 63);
}

TEST(TableCreator, BuildSqlQuotesEveryNameAndKeepsKeyNullsAndDefaults) {
    TTableInfo info;
    info.Schema = "s";
    info.TableName = "My Table";
    AddField(info, "id", "integer", true);
    AddField(info, "code", "varchar(10)");
    AddField(info, "Name", "text", false, "'it''s'::text", true);
    AddField(info, "created", "timestamp", false, "0");
    AddField(info, "note", "varchar(255)", false, "a'b");
    AddField(info, "odd\"col", "");
    AddIndex(info, "idx", "code", true);
    AddIndex(info, "ix2", "id,code", false);
    AddIndex(info, "key_again", "id", true);
    TPostgresTableCreator creator;
    creator.SetTableInfo(&info);
    creator.BuildSql();
    // The key field gets not null and no default. An empty type becomes varchar(255), and a double
    // quote in a name is doubled. The primary key is named pk_ plus the table name with its space
    // removed.
    EXPECT_EQ(creator.Sql, "create table \"s\".\"My Table\" (\r\n"
                           "\"id\" integer not null ,\r\n"
                           "\"code\" varchar(10),\r\n"
                           "\"Name\" text DEFAULT ('it''s'::text)  not null ,\r\n"
                           "\"created\" timestamp DEFAULT now() ,\r\n"
                           "\"note\" varchar(255) DEFAULT 'a''b' ,\r\n"
                           "\"odd\"\"col\" varchar(255),\r\n"
                           "CONSTRAINT \"pk_MyTable\" PRIMARY KEY(\"id\")\r\n)");
    // Index names get _MyTable appended. key_again, a unique index on the key column alone,
    // produces no statement.
    EXPECT_EQ(creator.IndexSqls,
              QStringList({"create unique index \"idx_MyTable\" on \"s\".\"My Table\" (\"code\")",
                           "create index \"ix2_MyTable\" on \"s\".\"My Table\" (\"id\",\"code\")"}));
    // Without a key the last comma goes.
    TTableInfo plain;
    plain.TableName = "t";
    AddField(plain, "a", "integer");
    AddIndex(plain, "idx_t", "a", false);
    creator.SetTableInfo(&plain);
    creator.BuildSql();
    // Without a key, the last field line has no comma and no constraint follows it.
    EXPECT_EQ(creator.Sql, "create table \"t\" (\r\n\"a\" integer\r\n)");
    EXPECT_EQ(creator.IndexSqls, QStringList({"create index \"idx_t\" on \"t\" (\"a\")"}));
    // GetSql puts the table statement and each index statement on lines of their own, each ending
    // in CRLF.
    EXPECT_EQ(creator.GetSql(), creator.Sql + "\r\n" + creator.IndexSqls[0] + "\r\n");
}

TEST(TableCreator, UniqueFieldAndIndexNames) {
    const QString long63 = QString(63, 'x');
    TTableInfo info;
    info.TableName = "t";
    AddField(info, long63 + "a", "integer");
    AddField(info, long63 + "b", "integer");
    AddField(info, "n", "integer");
    AddField(info, "n", "text");
    AddIndex(info, "same", "n", false);
    AddIndex(info, "same_t", "n", false);
    AddIndex(info, "other.x", "n", false);
    TPostgresTableCreator creator;
    creator.SetTableInfo(&info);
    creator.BuildSql();
    // Both long names are cut to 63 characters and collide, so the second becomes 61 x's plus _2,
    // which is still 63 long. The repeated n becomes n_2.
    EXPECT_EQ(creator.UniqueFieldNames,
              QStringList({long63, QString(61, 'x') + "_2", "n", "n_2"}));
    ASSERT_EQ(creator.IndexSqls.size(), 3);
    // "same" gets the table suffix and becomes same_t. The index already named same_t then
    // collides and becomes sam_0. The dot in other.x becomes an underscore before the suffix.
    EXPECT_TRUE(creator.IndexSqls[0].contains("\"same_t\""));
    EXPECT_TRUE(creator.IndexSqls[1].contains("\"sam_0\"")) << creator.IndexSqls[1].toStdString();
    EXPECT_TRUE(creator.IndexSqls[2].contains("\"other_x_t\"")) << creator.IndexSqls[2].toStdString();
}

// A name repeated thousands of times, and one that takes a number made for it.
TEST(TableCreator, RepeatedFieldNamesStayUnique) {
    TTableInfo many;
    many.TableName = "m";
    // The input is 4000 copies of c, then c_3, then c. The copies take c and c_2 up to c_4000, so
    // c_3 is already used and becomes c_3_2. The last c takes the next free number, c_4001.
    for (const QString& name : QStringList(4000, QStringLiteral("c")) + QStringList{"c_3", "c"})
        many.FieldNames << name;
    TPostgresTableCreator creator;
    creator.SetTableInfo(&many);
    creator.BuildSql();
    ASSERT_EQ(creator.UniqueFieldNames.size(), 4002);
    EXPECT_EQ(creator.UniqueFieldNames.mid(0, 3), QStringList({"c", "c_2", "c_3"}));
    EXPECT_EQ(creator.UniqueFieldNames.mid(3998), QStringList({"c_3999", "c_4000", "c_3_2", "c_4001"}));
}

TEST(TableCreator, CleansAndChecksNames) {
    TPostgresTableCreator creator;
    const struct {
        const char* Name;
        const char* Table;
        const char* Field;
    } cleaned[] = {
        {"Price (USD)", "price_usd", "price_usd"},
        {"Mixed Case", "mixed_case", "mixed_case"},
        {"a/b", "a_b", "a_b"},
        {" \"Quoted\" ", "quoted", "quoted"},
        {"a.b.c", "a_b_c", "c"},
        {"orders.order", "orders_order", "orders_order"},
        {"x#y$z", "xyz", "xyz"},
    };
    // Table and field cleaning give the same result except for a.b.c, where the table keeps every
    // part joined by underscores and the field keeps only c.
    for (const auto& c : cleaned) {
        EXPECT_EQ(creator.CleanTableName(c.Name), QString::fromUtf8(c.Table)) << c.Name;
        EXPECT_EQ(creator.CleanFieldName(c.Name), QString::fromUtf8(c.Field)) << c.Name;
    }
    // A 70-character name is lower-cased and cut to 63 characters.
    EXPECT_EQ(creator.CleanFieldName(QString(70, 'A')), QString(63, 'a'));

    EXPECT_EQ(creator.CheckTableName("fine_name"), "");
    // Each message lists the characters in the name that are not allowed.
    EXPECT_EQ(creator.CheckTableName("my #table"), "Table Name can not contain char \" #    \".");
    EXPECT_EQ(creator.CheckFieldName("a-b(c"), "Field Name can not contain char \" ( -  \".");
    EXPECT_EQ(creator.CheckIndexName(QString(64, 'i')), "Index Name length can not > 63.");
    EXPECT_EQ(creator.CheckTableName(QString(64, 't')), "Table Name length can not > 63.");
}

TEST(TableCreator, DefaultClauses) {
    const struct {
        const char* Type;
        const char* Default;
        const char* Clause;
    } cases[] = {
        {"timestamp", "0", " DEFAULT now() "},
        {"date", "today", " DEFAULT now() "},
        {"date", "CURRENT_DATE", " DEFAULT (CURRENT_DATE) "},
        {"timestamp with time zone", "'2020-01-01 00:00:00+00'::timestamp with time zone",
         " DEFAULT ('2020-01-01 00:00:00+00'::timestamp with time zone) "},
        {"varchar(10)", "abc", " DEFAULT 'abc' "},
        {"text", "back\\slash 'q'", " DEFAULT E'back\\\\slash ''q''' "},
        {"uuid", "gen_random_uuid()", " DEFAULT (gen_random_uuid()) "},
        {"integer", "-1", " DEFAULT (-1) "},
        {"boolean", "false", " DEFAULT (false) "},
    };
    // Each case builds its own one-field table. 0 and today become now(). Function calls, casts,
    // numbers and booleans are wrapped in parentheses. Plain text is quoted, with backslashes
    // doubled in the E'' form.
    for (const auto& c : cases) {
        TTableInfo info;
        info.TableName = "t";
        AddField(info, "f", c.Type, false, c.Default);
        TPostgresTableCreator creator;
        creator.SetTableInfo(&info);
        creator.BuildSql();
        EXPECT_TRUE(creator.Sql.contains(QString::fromUtf8(c.Clause)))
            << c.Default << " -> " << creator.Sql.toStdString();
    }
}

TEST(TableCreator, CreatesOnTheServerAndContinuesCountersAfterTheRows) {
    TTestDatabase db;
    auto conn = OpenTestConnection(db);
    TUniSqlExecutor executor;
    executor.SetConnection(conn.get());
    // The sequence exists before the table is made, so a default that names it is kept.
    db.Exec("create sequence shared_seq");

    TTableInfo info;
    info.Schema = "public";
    info.TableName = "Weird \"Name\"";
    AddField(info, "id", "integer generated always as identity", true);
    AddField(info, "n", "bigserial");
    AddField(info, "u", "uuid", false, "gen_random_uuid()");
    AddField(info, "s", "integer", false, "nextval('shared_seq'::regclass)");
    AddField(info, "gone", "integer", false, "nextval('missing_seq'::regclass)");
    AddField(info, "Mixed Col", "text", false, "'x;y'::text");
    AddIndex(info, "by mixed", "Mixed Col", false);

    TPostgresTableCreator creator;
    creator.SetExecutor(&executor);
    creator.SetTableInfo(&info);
    // This runs before the table is made. It clears the default that names missing_seq and keeps
    // the existing sequence and the function default.
    creator.DropDefaultsTargetLacks();
    EXPECT_EQ(info.DefaultValues.Value("gone"), "");
    EXPECT_EQ(info.DefaultValues.Value("s"), "nextval('shared_seq'::regclass)");
    EXPECT_EQ(info.DefaultValues.Value("u"), "gen_random_uuid()");

    ASSERT_TRUE(creator.CreateTable());
    // These rows give explicit ids 5 and 9 and n values 7 and 3, and s takes 1 and 2 from the
    // shared sequence.
    db.Exec("insert into \"Weird \"\"Name\"\"\" (id, n) values (5, 7), (9, 3)");
    creator.CreateIndexes();
    // After this, the counters continue past the loaded rows: the next id is 10 (9 + 1) and the
    // next n is 8 (7 + 1).
    creator.RunAfterLoadSqls();
    db.Exec("insert into \"Weird \"\"Name\"\"\" default values");
    auto rows = db.Query("select id, n, s, \"Mixed Col\", u is not null from \"Weird \"\"Name\"\"\" "
                         "order by id");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][0], "10");
    EXPECT_EQ(rows[2][1], "8");
    EXPECT_EQ(rows[2][2], "3"); // the shared sequence gave 1 and 2 to the first rows
    EXPECT_EQ(rows[2][3], "x;y");
    EXPECT_EQ(rows[2][4], "t");
    // The id column is still marked as generated always, as declared.
    EXPECT_EQ(db.Scalar("select attidentity from pg_attribute where attname = 'id' and "
                        "attrelid = '\"Weird \"\"Name\"\"\"'::regclass"),
              "a");
    // The index name drops the space from "by mixed" and appends the table name with its space
    // removed.
    EXPECT_EQ(db.Scalar("select count(*) from pg_indexes where indexname = "
                        "'bymixed_Weird\"Name\"'"),
              "1");

    // A statement the server refuses carries the statement and the server's message.
    try {
        // A second create is refused by the server. The exception text starts with the statement
        // and includes the server's message.
        creator.CreateTable();
        FAIL() << "created twice";
    } catch (const TException& e) {
        EXPECT_TRUE(e.Message().startsWith("create table \"public\".\"Weird \"\"Name\"\"\" ("));
        EXPECT_TRUE(e.Message().contains("already exists")) << e.Message().toStdString();
    }
}
