/*
 * End-to-end tests that run the program on many-item session files against two fresh databases.
 * WriteLoadSession writes the [Load] section plus logon sections for both databases. Run starts
 * the program on that file with a log in the temporary directory, and the tests then read the
 * target back. ExpectSummary checks the log's per-table totals. The cases cover tables created on
 * the target, mapped existing targets with one failing item, structure-only runs, similar tables
 * merged into one, a workspace running both kinds, and a session that names no table.
 */
#include "support/UQtPrint.h"
#include "support/URowferryRun.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"
#include "support/UVariedTables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Many-item session files run by the program, logged on from their own sections.
class MultiItemProgram : public ::testing::Test {
protected:
    QString Session(const QString& name, const QString& load) const {
        return WriteLoadSession(FDir, name, load, FSource, FTarget);
    }
    TRowferryRun Run(const QString& session) const {
        return RunRowferry({"session=" + session}, FDir.filePath("run.log"));
    }
    std::string TargetTables() const {
        // Names are sorted and comma-joined, and coalesce turns "no tables" into "", so each test
        // compares a plain string.
        return FTarget.Scalar("select coalesce(string_agg(tablename, ',' order by tablename), '')"
                              " from pg_tables where schemaname = 'public'");
    }
    // With total 4 and failed 1 it expects "Total 4 tables", "Converted 4 tables", "Succeeded 3
    // tables" and "Failed (partly) 1 tables". The list heading must appear exactly when failed is
    // above zero.
    static void ExpectSummary(const TRowferryRun& run, int total, int failed) {
        const QString noun = QStringLiteral(" tables");
        EXPECT_TRUE(run.Has("Total " + QString::number(total) + noun)) << run.Text();
        EXPECT_TRUE(run.Has("Converted " + QString::number(total) + noun)) << run.Text();
        EXPECT_TRUE(run.Has("Succeeded " + QString::number(total - failed) + noun)) << run.Text();
        EXPECT_TRUE(run.Has("Failed (partly) " + QString::number(failed) + noun)) << run.Text();
        EXPECT_EQ(run.Has("Failed (partly) tables:"), failed > 0) << run.Text();
    }

    TTestDatabase FSource;
    TTestDatabase FTarget;
    QTemporaryDir FDir;
};

// Every table is chosen (flag -1) and mapped to "To Be Created".
QString ToBeCreatedMaps(const std::vector<std::string>& names) {
    QStringList entries;
    for (const std::string& name : names)
        entries << "-1;" + QString::fromStdString(name) + ";To Be Created";
    return entries.join('|');
}

// Every name is quoted with inner quotes doubled, so say "hi" becomes "say ""hi""" and survives
// the comma and space splitting of SelectedItems.
QString ChosenItems(const std::vector<std::string>& names) {
    QStringList quoted;
    for (const std::string& name : names) {
        QString entry = QString::fromStdString(name);
        quoted << "\"" + entry.replace("\"", "\"\"") + "\"";
    }
    return quoted.join(',');
}

} // namespace

TEST_F(MultiItemProgram, TablesToBeCreatedMatchTheirSourcesAndASecondRunCreatesNothing) {
    FSource.Exec(VariedTablesSql());
    const auto names = VariedTableNames();
    const auto created = VariedCreatedNames();
    const QString session =
        Session("all.ula", "SourceSchema=public\nSelectedItems=" + ChosenItems(names) +
                               "\nDestSchema=public\nLoadType=Replace\nTableMaps=" +
                               ToBeCreatedMaps(names) + "\n");
    // The second pass meets tables the first one made. It must leave the same five tables with the
    // same structure and rows rather than create new ones.
    for (int pass = 1; pass <= 2; ++pass) {
        const TRowferryRun run = Run(session);
        EXPECT_EQ(run.ExitCode, 0) << "pass " << pass << "\n" << run.Text();
        ExpectSummary(run, int(names.size()), 0);
        EXPECT_EQ(TargetTables(), "lines,mixed_case,odd_name,orders,weird") << "pass " << pass;
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(DescribeTable(FTarget, QuoteIdent(created[i])),
                      DescribeTable(FSource, QuoteIdent(names[i])))
                << names[i] << " pass " << pass;
            EXPECT_EQ(TableRows(FTarget, QuoteIdent(created[i])),
                      TableRows(FSource, QuoteIdent(names[i])))
                << names[i] << " pass " << pass;
        }
    }
    // Counters go on after the copied values.
    FTarget.Exec("insert into orders (code) values ('new')");
    EXPECT_EQ(FTarget.Scalar("select id from orders where code = 'new'"), "4");
    FTarget.Exec("insert into mixed_case (\"Key A\", \"Key B\") values (9, 'z')");
    EXPECT_EQ(FTarget.Scalar("select n from mixed_case where \"Key A\" = 9"), "41");
}

TEST_F(MultiItemProgram, ExistingTargetsTakeTheirColumnMapsAndBadItemsFailAlone) {
    FSource.Exec("create type mood as enum ('ok', 'sad');"
                 "create table src_t (id int, name text, skip text);"
                 "insert into src_t values (1, 'one', 'x'), (2, null, 'y');"
                 "create table same_t (a int, b text);"
                 "insert into same_t values (5, 'five');"
                 "create table moody (m mood);"
                 "insert into moody values ('ok');"
                 "create table gone (g int);");
    // dest_t uses other column names plus a column with a default. same_t holds the source's
    // columns in another order plus one the source lacks.
    FTarget.Exec("create table dest_t (x int, label text, extra int default 9);"
                 "create table same_t (b text, a int, c int)");
    const QString session = Session(
        "maps.ula", "SourceSchema=public\nSelectedItems=src_t,same_t,gone,moody\n"
                    "DestSchema=public\nLoadType=Append\n"
                    "TableMaps=-1;src_t;dest_t|-1;same_t;same_t|-1;gone;To Be Created|"
                    "-1;moody;To Be Created\n"
                    "FieldsMaps=\"src_t=-1;id;x;;0|-1;name;label;;0|0;skip;;;0\"\n");
    // gone is dropped after the session is written, so that item fails at read time while the
    // others carry on.
    FSource.Exec("drop table gone");
    const TRowferryRun run = Run(session);
    EXPECT_NE(run.ExitCode, 0) << run.Text();
    // One failed item makes the exit code nonzero, yet the other three still count as succeeded.
    ExpectSummary(run, 4, 1);
    // Item indexes count from 0 in TableMaps order: src_t 0, same_t 1, gone 2.
    EXPECT_TRUE(run.Has("Table: gone, Item on index: 2")) << run.Text();
    EXPECT_TRUE(run.Mentions("Can not read source table \"gone\"")) << run.Text();
    // The enum the created table needs is made first.
    EXPECT_EQ(FTarget.Scalar("select m::text from moody"), "ok");
    // The column map drops skip, sends id and name to x and label, and leaves extra to its default
    // of 9; the null name stays null.
    EXPECT_EQ(FTarget.Query("select x, label, extra from dest_t order by x"),
              (std::vector<TTestRow>{{"1", "one", "9"}, {"2", std::nullopt, "9"}}));
    // same_t has no column map, so columns are matched by name, not position, and c stays null.
    EXPECT_EQ(FTarget.Query("select a, b, c from same_t"),
              (std::vector<TTestRow>{{"5", "five", std::nullopt}}));
    EXPECT_EQ(TargetTables(), "dest_t,moody,same_t");
}

TEST_F(MultiItemProgram, StructOnlyCreatesTablesWithoutRows) {
    FSource.Exec("create table a (id int primary key, t text);"
                 "insert into a values (1, 'x');"
                 "create table b (v numeric(5,1) default 1.5);"
                 "insert into b values (2.5)");
    const QString session = Session(
        "struct.ula", "SourceSchema=public\nSelectedItems=a,b\nDestSchema=public\n"
                      "LoadType=Struct Only\nTableMaps=-1;a;To Be Created|-1;b;new_b\n");
    const TRowferryRun run = Run(session);
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    ExpectSummary(run, 2, 0);
    EXPECT_EQ(TargetTables(), "a,new_b");
    // The two counts are joined as strings, so "00" means both tables are empty.
    EXPECT_EQ(FTarget.Scalar("select count(*) from a") + FTarget.Scalar("select count(*) from new_b"),
              "00");
    // The renamed table gets the source's structure, checked through both tables' descriptions.
    EXPECT_EQ(DescribeTable(FTarget, "new_b"), DescribeTable(FSource, "b"));
}

TEST_F(MultiItemProgram, SimilarTablesFillOneTargetTruncatedOnceBeforeTheFirst) {
    FSource.Exec("create table t1 (id int, v text); insert into t1 values (1, 'a'), (2, 'b');"
                 "create table t2 (id int, v text); insert into t2 values (3, null);"
                 "create table t3 (id int, v text); insert into t3 values (4, ''), (5, 'e')");
    FTarget.Exec("create table all_t (id int, v text); insert into all_t values (99, 'old')");
    // LoadType 1 in a .uls is Replace. The old row 99 is gone, but t1's rows survive t2 and t3, so
    // the target is cleared only before the first table.
    const QString session = Session("similar.uls", "SourceSchema=public\nSelectedItems=t1,t2,t3\n"
                                                   "DestSchema=public\nDestTable=all_t\n"
                                                   "LoadType=1\n");
    const TRowferryRun run = Run(session);
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    ExpectSummary(run, 3, 0);
    // 2 rows from t1, 1 from t2 and 2 from t3 make 5.
    EXPECT_TRUE(run.Has("Total Convert Records: 5")) << run.Text();
    EXPECT_EQ(FTarget.Query("select id, v from all_t order by id"),
              (std::vector<TTestRow>{{"1", "a"}, {"2", "b"}, {"3", std::nullopt}, {"4", ""},
                                     {"5", "e"}}));
}

TEST_F(MultiItemProgram, WorkspaceRunsBothManyItemKinds) {
    FSource.Exec("create table p (id int primary key); insert into p values (1), (2);"
                 "create table q (id int primary key); insert into q values (3)");
    FTarget.Exec("create table pq (id int)");
    const QString all = Session("all.ula", "SourceSchema=public\nSelectedItems=p,q\n"
                                           "DestSchema=public\nLoadType=Append\n"
                                           "TableMaps=-1;p;To Be Created|-1;q;To Be Created\n");
    const QString similar = Session("similar.uls", "SourceSchema=public\nSelectedItems=p,q\n"
                                                   "DestSchema=public\nDestTable=pq\nLoadType=0\n");
    // The workspace lists one session file per line, and the program runs them in turn.
    const QString workspace = WriteSessionFile(FDir, "nightly.txt", all + "\n" + similar + "\n");
    // The logons come from the session parameter's file.
    const TRowferryRun run =
        RunRowferry({"workspace=" + workspace, "session=" + all}, FDir.filePath("run.log"));
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    EXPECT_EQ(TargetTables(), "p,pq,q");
    EXPECT_EQ(FTarget.Scalar("select string_agg(id::text, ',' order by id) from pq"), "1,2,3");
    // "21" is p's two rows followed by q's one.
    EXPECT_EQ(FTarget.Scalar("select count(*) from p") + FTarget.Scalar("select count(*) from q"),
              "21");
}

// A many-item session that names no table fails instead of "succeeding" with nothing.
TEST_F(MultiItemProgram, SessionThatNamesNoTableIsRefused) {
    FTarget.Exec("create table all_t (id int)");
    // Both kinds are run, since each reads its selected tables in its own way.
    for (const char* file : {"none.ula", "none.uls"}) {
        SCOPED_TRACE(file);
        const TRowferryRun run = Run(Session(QString::fromLatin1(file),
                                             "SourceSchema=public\nSelectedItems=\n"
                                             "DestSchema=public\nDestTable=all_t\nLoadType=1\n"));
        EXPECT_EQ(run.ExitCode, 1) << run.Text();
        EXPECT_TRUE(run.Mentions("The session names no table to copy.")) << run.Text();
    }
}
