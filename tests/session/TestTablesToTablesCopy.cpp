/*
 * Runs the program's Tables To Tables copy between a source and a target test database, each run
 * driven by a session file written into a temporary directory. Session writes that file: the
 * selected tables, the load type, one table map per table, any extra keys, and logon sections for
 * both databases. Run starts the program on it and returns its exit code and log. The tests then
 * compare the target with the source by schema description, rows, constraints and refused inserts,
 * and check the run's exit code and the lines it logged. In these tests, exit code 0 goes with a
 * full copy and 2 with a run that is partly done.
 */
#include "support/UQtPrint.h"
#include "support/URowferryRun.h"
#include "support/USchemaFixture.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"
#include "support/UVariedTables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// "Tables To Tables" runs of the program between two PostgreSQL databases.
class TablesToTablesCopy : public ::testing::Test {
protected:
    // Each table gets the map "-1;<source>;<dest>". Here dest is destName, by default "To Be
    // Created", or the table's own name when destName is empty; for example, table "a" with ""
    // gives "-1;a;a". The extra text goes right after the TableMaps line, so it must end with a
    // newline.
    QString Session(const std::vector<std::string>& tables, const QString& load,
                    const QString& destName = QStringLiteral("To Be Created"),
                    const QString& extra = {}) const {
        QStringList chosen;
        QStringList maps;
        for (const std::string& table : tables) {
            chosen << QString::fromStdString(table);
            maps << "-1;" + QString::fromStdString(table) + ";" +
                        (destName.isEmpty() ? QString::fromStdString(table) : destName);
        }
        // The file is always copy.ula, so a later call overwrites the earlier file; the
        // linked-tables test relies on this when it builds its second session.
        return WriteSessionFile(FDir, "copy.ula",
                                "[Load]\nSourceSchema=public\nSelectedItems=" + chosen.join(',') +
                                    "\nDestSchema=public\nLoadType=" + load + "\nTableMaps=" +
                                    maps.join('|') + "\n" + extra + LogonSection("SourceDB", FSource) +
                                    LogonSection("TargetDB", FTarget));
    }
    TRowferryRun Run(const QString& session) const {
        // The session path is passed as session=<path>, and the run's log goes to run.log in the
        // same directory.
        return RunRowferry({"session=" + session}, FDir.filePath("run.log"));
    }
    void ExpectRowsAlike(const std::vector<std::string>& tables) const {
        // The table name follows a failed comparison, so the failure shows which table differs.
        for (const std::string& table : tables)
            EXPECT_EQ(TableRows(FTarget, table), TableRows(FSource, table)) << table;
    }

    TTestDatabase FSource;
    TTestDatabase FTarget;
    QTemporaryDir FDir;
};

} // namespace

TEST_F(TablesToTablesCopy, CreatedTablesCarryTheSourcesDefinitionsAndAReplaceRunKeepsThem) {
    // The fixture schema also provides the partitioned payments table and the shared_seq sequence
    // that are checked below.
    FSource.Exec(SchemaFixtureSql());
    // Children before their parents, partitions before their table.
    std::vector<std::string> tables = SchemaFixtureTables();
    // Reversing the fixture's list, then putting the partitions before everything, gives an order
    // against the links between tables, so the run has to find the load order itself.
    std::reverse(tables.begin(), tables.end());
    tables.insert(tables.begin(), {"payments_2024", "payments_2023"});
    // The second run finds the tables of the first, linked, and replaces their rows.
    const QString session = Session(tables, "Replace");
    // Pass 1 creates the target tables. Pass 2 finds them already there and replaces their rows.
    // Both passes must leave the same schema and rows.
    for (int pass = 1; pass <= 2; ++pass) {
        const TRowferryRun run = Run(session);
        EXPECT_EQ(run.ExitCode, 0) << "pass " << pass << "\n" << run.Text();
        EXPECT_EQ(DescribeSchema(FTarget), DescribeSchema(FSource)) << "pass " << pass;
        ExpectRowsAlike(tables);
        // "only payments" counts the rows stored in the parent table itself; all rows must be in
        // its partitions.
        EXPECT_EQ(FTarget.Scalar("select count(*) from only payments"), "0");
    }
    // The shared sequence goes on after where the source's stands.
    EXPECT_EQ(FTarget.Scalar("select nextval('shared_seq')"), "105");
    // What the source refuses, the target refuses.
    const char* refused[] = {
        "insert into products (sku, title) values ('s1', 'Other')",
        "insert into products (sku, code) values ('s9', 'c')",
        "insert into customers (email, name) values ('A@x', 'Al')",
        "insert into customers (email, name) values ('nobody', 'No')",
        "insert into customers (email, name) values ('d@x', '')",
        "insert into bookings values (2, '[2024-01-01 12:00,2024-01-03)', false)",
        "insert into products (sku, price) values ('s8', -1)",
        "insert into payments values (1, '2023-05-01', 100, 1)",
        "insert into payments values (3, '2026-01-01', 100, 1)",
    };
    // Each statement must throw on the target. The SQL is printed next to any failure, so the
    // statement that got through is named.
    for (const char* sql : refused)
        EXPECT_ANY_THROW(FTarget.Exec(sql)) << sql;
    // A duplicate among inactive rows is allowed; the generated column follows its row.
    FTarget.Exec("insert into customers (email, name, active) values ('c@x', 'Cy2', false)");
    // The expected 3 is the length of the new row's name, 'Cy2', so the generated column was
    // computed for the inserted row.
    EXPECT_EQ(FTarget.Scalar("select name_len from customers where name = 'Cy2'"), "3");
}

TEST_F(TablesToTablesCopy, ForeignKeysComeLastAndOnesTheRowsBreakOrThatLeaveTheRunAreReported) {
    // The c to outside key refers to a table that is not in the run. The d to p key is named d_p,
    // so its report can be matched. The null rows have no parent to check.
    FSource.Exec("create table p (id int primary key);"
                 "create table outside (id int primary key);"
                 "create table c (id int primary key, p_id int references p on delete cascade,"
                 " o_id int references outside);"
                 "create table d (p_id int constraint d_p references p);"
                 "insert into p values (1), (2); insert into outside values (5);"
                 "insert into c values (9, null, null), (10, 2, 5); insert into d values (null), (1)");
    // Skipping each table's first row leaves d's row without its parent.
    const TRowferryRun run = Run(Session({"c", "d", "p"}, "Append", {}, "LoadRowsType=Part\nSkipRows=1\nLoadRows=100\n"));
    // Partly done: the rows are in, one key is not.
    EXPECT_EQ(run.ExitCode, 2) << run.Text();
    // With p's first row skipped, d's only loaded row still points at p 1. Its key fails, and the
    // database's reason is passed on in the log.
    EXPECT_TRUE(run.Mentions("Foreign key d_p of \"public\".\"d\" not made")) << run.Text();
    EXPECT_TRUE(run.Mentions("is not present in table \"p\"")) << run.Text();
    // A key to a table outside the run is reported by name and target, but it does not count
    // against its table.
    EXPECT_TRUE(run.Mentions("Foreign key c_o_id_fkey of \"public\".\"c\" not made: it refers to "
                             "public.outside")) << run.Text();
    // The failed key leaves its own table partly done, not the run one entry more.
    EXPECT_TRUE(run.Mentions("Succeeded 2 tables")) << run.Text();
    // c and p count as succeeded; only d, whose key failed, is partly done. The run's exit code is
    // 2 and no extra entry is added for the links.
    EXPECT_TRUE(run.Mentions("Failed (partly) 1 tables")) << run.Text();
    EXPECT_TRUE(run.Mentions(", Table: public.d")) << run.Text();
    EXPECT_FALSE(run.Mentions("Links between the tables")) << run.Text();
    // The only key made is c's key to p, with its ON DELETE CASCADE kept.
    EXPECT_EQ(FTarget.Scalar("select string_agg(conname || ' ' || pg_get_constraintdef(oid), ', ')"
                             " from pg_constraint where contype = 'f'"),
              "c_p_id_fkey FOREIGN KEY (p_id) REFERENCES p(id) ON DELETE CASCADE");
}

// A created table's key refers to the target columns its parent's column map chose; one
// that refers to a column the map leaves out is reported.
TEST_F(TablesToTablesCopy, ForeignKeysFollowTheColumnMapsOfTheTablesTheyReferTo) {
    FSource.Exec("create table p (id int primary key, code text unique);"
                 "create table c (id int primary key, p_id int references p,"
                 " p_code text constraint c_code references p (code));"
                 "insert into p values (1, 'a'); insert into c values (9, 1, 'a')");
    // The target already has "parents", whose key column has a different name, so the column map
    // decides what c's key must point at.
    FTarget.Exec("create table parents (parent_id int primary key, code text unique)");
    // p goes into the existing parents table and c is created. FieldsMaps for p sends id to
    // parent_id and gives code no target column.
    const QString session = WriteSessionFile(
        FDir, "maps.ula",
        "[Load]\nSourceSchema=public\nSelectedItems=p,c\nDestSchema=public\nLoadType=Append\n"
        "TableMaps=1;p;parents|1;c;To Be Created\n"
        "FieldsMaps=p=1;id;parent_id;;0|0;code;;;0\n" +
            LogonSection("SourceDB", FSource) + LogonSection("TargetDB", FTarget));
    const TRowferryRun run = Run(session);
    // The key on code cannot be made, so the run is partly done and exits with 2, yet c's row is
    // still copied.
    EXPECT_EQ(run.ExitCode, 2) << run.Text();
    EXPECT_TRUE(run.Mentions("Foreign key c_code of \"public\".\"c\" not made: source column "
                             "p.code goes into no target column"))
        << run.Text();
    // The key made on c points at parents(parent_id), the target column that p.id was mapped to.
    EXPECT_EQ(FTarget.Scalar("select string_agg(conname || ' ' || pg_get_constraintdef(oid), ', ')"
                             " from pg_constraint where contype = 'f'"),
              "c_p_id_fkey FOREIGN KEY (p_id) REFERENCES parents(parent_id)");
    EXPECT_EQ(FTarget.Scalar("select count(*) from c"), "1");
}

TEST_F(TablesToTablesCopy, LinkedTablesLoadParentsFirstAndAReplaceEmptiesThemTogether) {
    // b refers to a, c refers to b and to itself, and lone has no links. a's b_id is not a key
    // yet; a key is added later to make a cycle.
    const char* schema = "create table a (id int primary key, b_id int);"
                         "create table b (id int primary key, a_id int references a);"
                         "create table c (id int primary key, c_id int references c, b_id int"
                         " references b);"
                         "create table lone (x int)";
    FSource.Exec(schema);
    FSource.Exec("insert into a values (1, null); insert into b values (2, 1);"
                 "insert into c values (3, null, 2), (4, 3, 2); insert into lone values (9)");
    FTarget.Exec(schema);
    // The target starts with its own rows in every table. Because a Replace empties the linked
    // tables together, the rows 50 to 53 must all be gone after the run.
    FTarget.Exec("insert into a values (50, null); insert into b values (51, 50);"
                 "insert into c values (52, null, 51); insert into lone values (53)");
    // The tables are listed children first. An empty destName maps each one to the same-named
    // table already in the target.
    const std::vector<std::string> tables = {"c", "lone", "b", "a"};
    const QString session = Session(tables, "Replace", "");
    for (int pass = 1; pass <= 2; ++pass) {
        const TRowferryRun run = Run(session);
        EXPECT_EQ(run.ExitCode, 0) << run.Text();
        ExpectRowsAlike(tables);
    }
    // A cycle is loaded in the listed order, with a warning.
    FTarget.Exec("alter table a add foreign key (b_id) references b");
    // After a.b_id becomes a key, a and b refer to each other. The run still loads in the listed
    // order and exits with 0, and every table, including lone from the earlier runs, still matches
    // the source.
    const TRowferryRun run = Run(Session({"c", "a", "b"}, "Replace", ""));
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    ExpectRowsAlike(tables);
    EXPECT_TRUE(run.Mentions("The tables a, b refer to each other in a cycle")) << run.Text();
}

TEST_F(TablesToTablesCopy, APartitionWithoutItsTableBecomesAPlainTableWithAWarning) {
    // m_1 is a range partition of m and has a trigger of its own; only m_1 is copied.
    FSource.Exec("create table m (d date, v int) partition by range (d);"
                 "create table m_1 partition of m for values from ('2024-01-01') to ('2025-01-01');"
                 "create trigger t before update on m_1 for each row execute function"
                 " suppress_redundant_updates_trigger();"
                 "insert into m values ('2024-05-05', 1)");
    const TRowferryRun run = Run(Session({"m_1"}, "Append"));
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    // The run warns that the parent is not copied and that the target lacks the trigger.
    EXPECT_TRUE(run.Mentions("\"public\".\"m_1\" is a partition of m, which is not copied with it")) << run.Text();
    EXPECT_TRUE(run.Mentions("\"public\".\"m_1\" was made without what its source has of: 1 trigger")) << run.Text();
    // In pg_class, relkind 'r' is an ordinary table, and relispartition false means it is not
    // attached to any parent, so the expected text is "rfalse".
    EXPECT_EQ(FTarget.Scalar("select relkind::text || relispartition::text from pg_class where relname = 'm_1'"),
              "rfalse");
    ExpectRowsAlike({"m_1"});
}

// A made table keeps its cleaned name; the next run still finds its keys for the order.
TEST_F(TablesToTablesCopy, ATableMadeUnderItsLowerCasedNameKeepsItsPlaceInTheOrder) {
    // "Parent" is quoted and mixed case, and kid's key refers to it.
    FSource.Exec("create table \"Parent\" (id int primary key);"
                 "create table kid (id int primary key, p int references \"Parent\");"
                 "insert into \"Parent\" values (1), (2); insert into kid values (7, 2), (8, 1)");
    // The first pass creates the table as parent. The second pass must still match it to "Parent"
    // and place it before kid by their key.
    const QString session = Session({"kid", "Parent"}, "Replace");
    for (int pass = 1; pass <= 2; ++pass) {
        const TRowferryRun run = Run(session);
        EXPECT_EQ(run.ExitCode, 0) << "pass " << pass << "\n" << run.Text();
        // The target table is read as parent, and the source table is read quoted as "Parent".
        EXPECT_EQ(TableRows(FTarget, "parent"), TableRows(FSource, "\"Parent\""))
            << "pass " << pass;
        ExpectRowsAlike({"kid"});
    }
    EXPECT_EQ(
        FTarget.Scalar("select pg_get_constraintdef(oid) from pg_constraint where contype = 'f'"),
        "FOREIGN KEY (p) REFERENCES parent(id)");
}
