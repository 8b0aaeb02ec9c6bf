/*
 * Drives the program as a separate process over session files written into a temporary folder,
 * with source and target databases made fresh for each test by the fixture. Each test prepares
 * tables, writes a session naming them and runs it. It then checks the exit code, the lines of the
 * run log, and what the target or source tables hold afterwards. Several tests loop over cases
 * that share the same databases, so most cases first reset the tables they read.
 */
#include "support/UQtPrint.h"
#include "support/URowferryRun.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TRows = std::vector<TTestRow>;

// Session files whose runs must not lose, misdirect or misreport rows, run by the
// program itself and logged on from their own sections.
class SessionFaults : public ::testing::Test {
protected:
    // Every session written here is given FSource and FTarget, so runs log on from the file itself
    // rather than from the command line.
    QString Session(const QString& name, const QString& load) const {
        return WriteLoadSession(FDir, name, load, FSource, FTarget);
    }
    TRowferryRun Run(const QStringList& arguments) const {
        return RunRowferry(arguments, FDir.filePath("run.log"));
    }
    TRowferryRun RunSession(const QString& load) const {
        return Run({"session=" + Session("run.uld", load)});
    }
    // The rows of "dst" as "a,b;c,d", ordered by their text, NULL as nothing.
    std::string TargetRows() const {
        // A row (10, NULL) prints as (10,) and becomes 10,; an empty table gives the empty string
        // instead of NULL through coalesce.
        return FTarget.Scalar("select coalesce(string_agg(trim(both '()' from d::text), ';' "
                              "order by d::text), '') from dst d");
    }

    TTestDatabase FSource;
    TTestDatabase FTarget;
    QTemporaryDir FDir;
};

} // namespace

TEST_F(SessionFaults, SqlFileNamingAFolderIsRefusedAndTheFolderStays) {
    FSource.Exec("create table src (id int); insert into src values (1)");
    FTarget.Exec("create table dst (id int)");
    // A folder with content stands where the SQL file should go; the run must fail without
    // replacing or backing it up.
    ASSERT_TRUE(QDir(FDir.path()).mkpath("out.sql/kept"));
    const TRowferryRun run = RunSession("SourceTable=src\nDestTable=dst\nLoadType=0\n"
                                        "SaveToSqlFile=" +
                                        FDir.filePath("out.sql") + "\n");
    EXPECT_EQ(run.ExitCode, 1) << run.Text();
    EXPECT_TRUE(run.Mentions("out.sql\" is a folder")) << run.Text();
    EXPECT_TRUE(QFileInfo(FDir.filePath("out.sql/kept")).isDir());
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath("out.sql.bak")));
}

TEST_F(SessionFaults, UpdateKeyTheSourceDoesNotFeedIsRefusedBeforeTheTargetIsTouched) {
    FSource.Exec("create table src (id int, name text); insert into src values (1, 'new')");
    FTarget.Exec("create table dst (id int primary key, name text, code text);"
                 "insert into dst values (1, 'old', 'c1')");
    // Each case asks for a key the source never writes. In turn: code has no source column;
    // explicit DestFields name code without a source column behind it; only id is selected while
    // the key is name; and an SQL-file output is refused the same way.
    const std::string cases[] = {
        "LoadType=2\nUpdateKey=code\n",
        "LoadType=3\nUpdateKey=code\n",
        "LoadType=2\nUpdateKey=code\nDestFields=id;int4;;|name;text;;|code;text;;\n",
        "LoadType=3\nUpdateKey=name\nColumns=1\nSelectedColumnNames=id\n",
        "LoadType=2\nUpdateKey=code\nSaveToSqlFile=" + FDir.filePath("out.sql").toStdString() +
            "\n",
    };
    for (const std::string& load : cases) {
        const TRowferryRun run =
            RunSession("SourceTable=src\nDestTable=dst\n" + QString::fromStdString(load));
        EXPECT_EQ(run.ExitCode, 1) << load << run.Text();
        EXPECT_TRUE(run.Mentions(" is not one of the columns written to \"dst\"")) << load
                                                                                 << run.Text();
        // The single target row must stay as it was and no SQL file may appear, so the key is
        // refused before anything is written.
        EXPECT_EQ(FTarget.Query("select * from dst"), (TRows{{V("1"), V("old"), V("c1")}}))
            << load;
        EXPECT_FALSE(QFileInfo::exists(FDir.filePath("out.sql"))) << load;
    }
}

TEST_F(SessionFaults, ColumnsMatchByNameOrElseByPositionWithAWarning) {
    FSource.Exec("create table src (customer_id int, staff_id int);"
                 "insert into src values (1, 10), (2, 20)");
    // Case by case: names match across a swapped order, and a target column absent from the source
    // takes its default 'n'. Selecting only position 2 leaves customer_id NULL, printed as 10,.
    // With no matching names, values go by position and a warning is logged. A stored DestFields
    // list is used in its own order, so customer_id lands in staff_id.
    struct TCase {
        const char* Target;
        const char* Load;
        const char* Rows;
        bool Warns;
    } cases[] = {
        {"staff_id int, customer_id int", "", "10,1;20,2", false},
        {"note text default 'n', staff_id int, customer_id int", "", "n,10,1;n,20,2", false},
        {"staff_id int, customer_id int", "Columns=2\nSelectedColumnNames=staff_id\n",
         "10,;20,", false},
        {"a int, b int", "", "1,10;2,20", true},
        // A stored column list is kept as it is.
        {"staff_id int, customer_id int",
         "DestFields=staff_id;int4;;|customer_id;int4;;\n", "1,10;2,20", false},
    };
    for (const TCase& c : cases) {
        // Each case builds dst anew so that column order and defaults come from the case.
        FTarget.Exec(std::string("drop table if exists dst; create table dst (") + c.Target + ")");
        const TRowferryRun run = RunSession("SourceTable=src\nDestTable=dst\nLoadType=0\n" +
                                            QString::fromLatin1(c.Load));
        EXPECT_EQ(run.ExitCode, 0) << c.Target << run.Text();
        EXPECT_EQ(TargetRows(), c.Rows) << c.Target;
        EXPECT_EQ(run.Has("[warn]\tTarget table \"dst\" has no column \"customer_id\": source and "
                          "target columns are matched by position."),
                  c.Warns)
            << c.Target << run.Text();
    }
}

TEST_F(SessionFaults, GeneratedTargetColumnsAreNeverWritten) {
    FSource.Exec("create table src (id int, name text, total int);"
                 "insert into src values (1, 'a', 100), (2, 'b', 200)");
    // total is computed as id * 2 on the target, so the expected rows are 1,a,2 and 2,b,4 whatever
    // the source total holds.
    FTarget.Exec("create table dst (id int primary key, name text,"
                 " total int generated always as (id * 2) stored)");
    const QString sqlFile = FDir.filePath("out.sql");
    const QString skipped = "[warn]\tSource column \"total\" is not written: the database "
                            "generates \"dst\".\"total\".";
    // Skips tells whether the warning is expected: selecting only id and name gives the run no
    // total to drop, so no warning then.
    struct TCase {
        std::string Load;
        bool Skips;
    } cases[] = {
        {"LoadType=1\n", true},
        {"LoadType=1\nColumns=1|2\nSelectedColumnNames=id|name\n", false},
        {"LoadType=3\nUpdateKey=id\n", true},
        {"LoadType=1\nSqlToSqlEncoding=UTF-8\nSaveToSqlFile=" + sqlFile.toStdString() + "\n", true},
    };
    for (const TCase& c : cases) {
        // Each case starts from one row (1, 'old'); Replace must remove it and Upsert on id must
        // overwrite it, so every case ends with the same rows.
        FTarget.Exec("truncate dst; insert into dst values (1, 'old')");
        const TRowferryRun run =
            RunSession("SourceTable=src\nDestTable=dst\n" + QString::fromStdString(c.Load));
        EXPECT_EQ(run.ExitCode, 0) << c.Load << run.Text();
        EXPECT_EQ(run.Has(skipped), c.Skips) << c.Load << run.Text();
        // When the session writes an SQL file, that file must leave total out, and running it on
        // the target must produce the same rows.
        if (QFileInfo::exists(sqlFile)) {
            EXPECT_FALSE(ReadWholeFile(sqlFile).contains("total"))
                << ReadWholeFile(sqlFile).toStdString();
            FTarget.Exec(ReadWholeFile(sqlFile).toStdString());
            QFile::remove(sqlFile);
        }
        EXPECT_EQ(TargetRows(), "1,a,2;2,b,4") << c.Load;
    }

    // Naming the generated column in DestFields is a fault of the session and fails the run
    // instead of being skipped with a warning.
    const TRowferryRun mapped = RunSession(
        "SourceTable=src\nDestTable=dst\nLoadType=0\nDestFields=id;;;|name;;;|total;;;\n");
    EXPECT_EQ(mapped.ExitCode, 1) << mapped.Text();
    EXPECT_TRUE(mapped.Mentions("Session key \"DestFields\": column \"total\" of \"dst\" is "
                                "generated by the database and takes no values."))
        << mapped.Text();
}

TEST_F(SessionFaults, SimilarTablesInAnotherColumnOrderMatchByName) {
    // t2's columns are in the reverse order of t1's; with dst as (v, id), matching by name puts
    // 'b' in v and 2 in id.
    FSource.Exec("create table t1 (id int, v text); insert into t1 values (1, 'a');"
                 "create table t2 (v text, id int); insert into t2 values ('b', 2)");
    FTarget.Exec("create table dst (v text, id int)");
    const TRowferryRun run =
        Run({"session=" + Session("similar.uls", "SourceSchema=public\nSelectedItems=t1,t2\n"
                                                 "DestSchema=public\nDestTable=dst\nLoadType=1\n")});
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    EXPECT_EQ(TargetRows(), "a,1;b,2");
}

TEST_F(SessionFaults, AQueryThatChangesDataRunsOnce) {
    FSource.Exec("create table queue (id int, v text); insert into queue values (1, 'a'), (2, 'b');"
                 "create table log (n int); create sequence s");
    FTarget.Exec("create table dst (id int, v text)");
    // Check and Expected read the source after the run. The delete empties queue and the insert
    // adds one log row. The sequence stopping at 2 after two rows shows the query ran once, since
    // a second execution would leave 4.
    struct TCase {
        const char* Sql;
        const char* Rows;
        // What the source holds afterwards.
        const char* Check;
        const char* Expected;
    } cases[] = {
        {"with d as (delete from queue returning *) select * from d", "1,a;2,b",
         "select count(*) from queue", "0"},
        {"insert into log values (1); select * from queue", "1,a;2,b", "select count(*) from log",
         "1"},
        {"select nextval('s')::int as id, 'x' as v from generate_series(1, 2)", "1,x;2,x",
         "select last_value from s", "2"},
        {"select * from queue", "1,a;2,b", "select count(*) from queue", "2"},
    };
    for (const TCase& c : cases) {
        // Restarting the sequence makes nextval give 1 and 2 again in each case.
        FSource.Exec("truncate queue, log; insert into queue values (1, 'a'), (2, 'b');"
                     "alter sequence s restart");
        const TRowferryRun run =
            Run({"session=" + Session("run.ulq", "ConvertType=QueryToTable\nSourceType=Query\n"
                                                 "DestType=Table\nDestTable=dst\nLoadType=1\nSql=" +
                                                     QString::fromLatin1(c.Sql) + "\n")});
        EXPECT_EQ(run.ExitCode, 0) << c.Sql << run.Text();
        EXPECT_EQ(TargetRows(), c.Rows) << c.Sql << run.Text();
        EXPECT_EQ(FSource.Scalar(c.Check), c.Expected) << c.Sql;
    }

    // A copy that fails before it reads the run leaves the source as it was.
    const TRowferryRun failed = Run(
        {"session=" + Session("run.ulq", "ConvertType=QueryToTable\nSourceType=Query\n"
                                         "DestType=Table\nDestTable=nosuch\nLoadType=1\nSql=" +
                                             QString::fromLatin1(cases[0].Sql) + "\n")});
    // The missing target makes the run fail, and queue still holding 2 rows shows the deleting
    // query was never executed.
    EXPECT_EQ(failed.ExitCode, 1) << failed.Text();
    EXPECT_EQ(FSource.Scalar("select count(*) from queue"), "2");
}

TEST_F(SessionFaults, WorkspaceSessionsRunOnTheirOwnLogons) {
    // A third database with only a dst table, reached only through other.uld's target logon.
    TTestDatabase second;
    FSource.Exec("create table src (id int); insert into src values (1), (2);"
                 "create table dst (id int)");
    FTarget.Exec("create table dst (id int)");
    second.Exec("create table dst (id int)");
    const QString load = "[Load]\nSourceTable=src\nDestTable=dst\nLoadType=0\n";
    // first.uld logs on to FSource and FTarget, other.uld reads FSource and writes second, and
    // bare.uld has no logon sections.
    const QString first = Session("first.uld", "SourceTable=src\nDestTable=dst\nLoadType=0\n");
    const QString other = WriteSessionFile(FDir, "other.uld",
                                           load + LogonSection("SourceDB", FSource) +
                                               LogonSection("TargetDB", second));
    const QString bare = WriteSessionFile(FDir, "bare.uld", load);
    const auto count = [](const TTestDatabase& db) { return db.Scalar("select count(*) from dst"); };
    const TTestServer& server = TestServer();
    const auto where = [&](const TTestDatabase& db) {
        return server.User + "@" + server.Host + ":" + QString::number(server.Port) + "/" +
               db.Name();
    };

    // Each workspace session uses its own logons: two rows go to FTarget and two to second, and
    // the log names each target.
    TRowferryRun run = Run({"workspace=" + WriteSessionFile(FDir, "w1.txt", first + "\n" + other)});
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    EXPECT_EQ(count(FTarget), "2");
    EXPECT_EQ(count(second), "2");
    EXPECT_TRUE(run.Has("[info]\tTarget DB: " + where(FTarget))) << run.Text();
    EXPECT_TRUE(run.Has("[info]\tTarget DB: " + where(second))) << run.Text();
    EXPECT_TRUE(run.Has("[info]\tSource DB: " + where(FSource))) << run.Text();

    // A session without logons runs on the connections opened first.
    run = Run({"workspace=" + WriteSessionFile(FDir, "w2.txt", other + "\n" + bare),
               "session=" + first});
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    EXPECT_EQ(count(FTarget), "4");
    EXPECT_EQ(count(second), "4");

    // Without them, it is refused.
    run = Run({"workspace=" + WriteSessionFile(FDir, "w3.txt", bare + "\n" + other)});
    EXPECT_EQ(run.ExitCode, 1) << run.Text();
    EXPECT_TRUE(run.Has("[error]\tCan not logon Source DB, no cmd params, no ini values."))
        << run.Text();
    EXPECT_EQ(count(second), "6");

    // Logon parameters serve every session, source and target alike.
    run = Run({"workspace=" + WriteSessionFile(FDir, "w4.txt", first + "\n" + other),
               "postgres_server=" + server.Host, "postgres_port=" + QString::number(server.Port),
               "postgres_username=" + server.User, "postgres_password=" + server.Password,
               "postgres_database=" + FSource.Name()});
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    EXPECT_EQ(count(FSource), "4");
    EXPECT_EQ(count(FTarget), "4");
    EXPECT_EQ(count(second), "6");
}

TEST_F(SessionFaults, RejectedRowsAreKeptWholeOrTheLossIsLogged) {
    FSource.Exec("create table rejects (id int, v text);"
                 "insert into rejects values (1, 'ok'), (2, E'two\\r\\nlines \"q\"'), (3, 'x')");
    // v holds at most 3 characters, so only row 2, with its line break and quotes, is rejected;
    // ErrorsToAllow=0 turns that single rejection into exit code 2.
    FTarget.Exec("create table dst (id int, v varchar(3))");
    const QString badFile =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
        "/Rowferry/rejects_bad.csv";
    const QString load = "SourceTable=rejects\nDestTable=dst\nLoadType=0\nErrorsToAllow=0\n";
    TRowferryRun run = RunSession(load);
    EXPECT_EQ(run.ExitCode, 2) << run.Text();
    QFile file(badFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << run.Text();
    // The rejected row is written as quoted CSV: the line break stays inside the quoted field and
    // each inner quote is doubled.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF\"2\",\"two\r\nlines \"\"q\"\"\"\r\n"));
    file.close();
    QFile::remove(badFile);

    // A folder where the file should be: the rows are lost, and the log says so.
    ASSERT_TRUE(QDir().mkpath(badFile));
    run = RunSession(load);
    QDir(badFile).removeRecursively();
    EXPECT_EQ(run.ExitCode, 2) << run.Text();
    EXPECT_TRUE(run.Has("[error]\tThe rejected-row file \"" + badFile +
                        "\" could not be written, so 1 rejected rows were not saved: \"" +
                        badFile + "\" is a folder; name a file to write."))
        << run.Text();
    // When the file could not be written, the log must not point the reader to it.
    EXPECT_FALSE(run.Mentions("Please see the Bad File")) << run.Text();
}
