/*
 * Tests how the program ends a copy between two PostgreSQL databases that is cut short: by a lost
 * target or source connection, a signal, an error limit, a lock timeout, a full output file or a
 * stopped server. Source view filters or target triggers call wait_at_5000, so the copy's backend
 * blocks on advisory lock 4217 at id 5000 while a TAdvisoryLock holds it in another session. The
 * during callback given to RunRowferry finds that waiting backend in pg_stat_activity, ends it or
 * signals the program, and then releases the lock. Most checks compare the log's "Total Convert
 * Records" with what dst really holds.
 */
#include "support/URowferryRun.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"
#include "support/UTempHome.h"
#include "support/UTestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <signal.h>

namespace {

// SetUp fills src with ids 1 to 20000, so the wait at id 5000 comes a quarter of the way through
// the copy.
constexpr int SourceRows = 20000;

// Holds an advisory lock in a session of its own, so that a statement of the copy
// that takes it waits there until the test has done what it wants.
class TAdvisoryLock {
public:
    // Takes lock 4217 at once; the lock belongs to this session, so it holds across statements
    // until Release or until PQfinish closes the connection when the object is destroyed.
    explicit TAdvisoryLock(const TTestDatabase& db)
        : FConn(PQconnectdb(db.ConnInfo().c_str()), &PQfinish) {
        Run("select pg_advisory_lock(4217)");
    }
    // Unlocking every advisory lock of the session lets the waiting backend run on: wait_at_5000
    // then takes and drops the lock itself and returns true.
    void Release() { Run("select pg_advisory_unlock_all()"); }

private:
    void Run(const char* sql) {
        PGresult* result = PQexec(FConn.get(), sql);
        // EXPECT rather than ASSERT, so a failed statement is recorded but the caller goes on; the
        // result is cleared either way.
        EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(FConn.get());
        PQclear(result);
    }
    std::unique_ptr<PGconn, decltype(&PQfinish)> FConn;
};

// A function that waits for the test's advisory lock when it meets id 5000.
const char* const WaitAt5000 = R"sql(
create function wait_at_5000(id bigint) returns boolean language plpgsql as $$
begin
  if id = 5000 then
    perform pg_advisory_lock(4217);
    perform pg_advisory_unlock(4217);
  end if;
  return true;
end $$;
)sql";

// The backend of the copy waiting for the lock in that database, the statement it runs
// beside it; a backend whose statement holds avoid is passed over.
struct TWaiter {
    std::string Pid;
    std::string Query;
};
// Polls every 20 ms for up to 60 s and answers an empty TWaiter on timeout, so callers test
// Pid.empty(). avoid is pasted into the SQL unquoted, so it must not contain a quote; only the
// first row of the result is looked at.
TWaiter WaitForLockWaiter(const TTestDatabase& db, const std::string& avoid = "\x01") {
    QElapsedTimer timer;
    timer.start();
    std::string seen;
    while (timer.elapsed() < 60000) {
        const auto rows = db.Query(
            "select pid::text, query from pg_stat_activity where datname = current_database()"
            " and wait_event = 'advisory' and strpos(query, '" + avoid + "') = 0");
        // The view reads a backend's statement before its wait: a backend seen waiting twice
        // shows the statement that waits, not the one before it.
        if (!rows.empty() && *rows[0][0] == seen)
            return {*rows[0][0], *rows[0][1]};
        // An empty poll resets seen, so the two sightings must come from back-to-back polls.
        // Example: polls find pid 812, then 812 again: the second one returns; polls find 812,
        // nothing, 812: the count starts over.
        seen = rows.empty() ? std::string() : *rows[0][0];
        QThread::msleep(20);
    }
    return {};
}

// Answers count(*) as text, so it can be compared directly with Total's string and with counts
// such as "0".
std::string Count(const TTestDatabase& db, const char* table) {
    return db.Scalar(std::string("select count(*) from ") + table);
}

// A copy of 20,000 rows whose connection to one side is ended from outside at row 5000.
class CopyFaults : public ::testing::Test {
public:
    // Only the target gets hold(); each test makes its own dst and decides whether to attach hold
    // as a trigger. With no TAdvisoryLock alive, wait_at_5000 takes and drops the free lock, so
    // the trigger delays nothing.
    void SetUp() override {
        FSource.Exec("create table src (id int primary key, name text);"
                           "insert into src select g, 'name ' || g from generate_series(1, " +
                           std::to_string(SourceRows) + ") g");
        FSource.Exec(WaitAt5000);
        FTarget.Exec(WaitAt5000);
        FTarget.Exec("create function hold() returns trigger language plpgsql as $$"
                           " begin perform wait_at_5000(new.id); return new; end $$");
    }

    void UseCopy(bool on) {
        // The whole config text is given at once, so a setting written earlier, such as
        // LockTimeout, is not in the new text.
        WriteConfig(on ? "[DBWrite]\r\nUseCopy=1\r\n" : "[DBWrite]\r\nUseCopy=0\r\n");
    }
    void WriteConfig(const char* text) {
        // The folder is created first, because the file can only be written into an existing
        // folder.
        QDir().mkpath(FHome.Path() + "/data/Rowferry");
        // An ASSERT inside a void helper leaves only this helper, not the test that called it.
        ASSERT_TRUE(WriteWholeFile(FHome.Path() + "/data/Rowferry/config.ini", text));
    }

    // during receives the program's process id, which the signal tests pass to kill.
    TRowferryRun Run(const QString& load, const std::function<void(qint64)>& during) {
        const QString session = WriteLoadSession(FDir, "copy.uld", load, FSource, FTarget);
        // A run that hangs is killed, so the test fails instead of waiting for ever.
        return RunRowferry({"session=" + session}, FDir.filePath("run.log"), during, 120000);
    }

    // Runs the session; when the lock's waiter shows up on the side given, its backend is
    // ended and the lock let go.
    TRowferryRun Run(const QString& load, const TTestDatabase& side, TAdvisoryLock& lock,
                     TWaiter& ended, const std::string& avoid = "\x01") {
        // The backend is terminated while it still waits at id 5000 and only then is the lock
        // released, so the copy can never get past that row. The lock is released even if no
        // waiter was found, so a run that missed its moment can still finish.
        return Run(load, [&](qint64) {
            ended = WaitForLockWaiter(side, avoid);
            if (!ended.Pid.empty())
                side.Exec("select pg_terminate_backend(" + ended.Pid + ")");
            lock.Release();
        });
    }

    // Runs the session; when the source waits at row 5000 the program gets the signal.
    TRowferryRun RunSignalled(const QString& load, int signal) {
        // "count(" passes over the program's row count, which reads the slow view and waits at id
        // 5000 as well, so the signal is sent while the copy's own read is waiting.
        TAdvisoryLock lock(FSource);
        return Run(load, [&](qint64 pid) {
            EXPECT_FALSE(WaitForLockWaiter(FSource, "count(").Pid.empty());
            kill(pid_t(pid), signal);
            lock.Release();
        });
    }

    // What the log says the run wrote.
    static std::string Total(const TRowferryRun& run) {
        // 23 is the length of "Total Convert Records: ". Answering "none" when the line is missing
        // makes any comparison with a real count fail.
        for (const QString& message : run.Messages)
            if (message.startsWith("Total Convert Records: "))
                return message.mid(23).toStdString();
        return "none";
    }

    // The trigger stops the target at id 5000, so only rows written before it can have been
    // committed. held must therefore lie between 1 and 4999 and equal both the logged total and
    // the figure the failure message reports.
    void ExpectFailedAt5000(const TRowferryRun& run) {
        EXPECT_EQ(run.ExitCode, 1) << run.Text();
        EXPECT_TRUE(run.Has("Convert Failed")) << run.Text();
        // Which message appears depends on whether the program sees the termination notice or only
        // the closed socket.
        EXPECT_TRUE(run.Mentions("terminating connection due to administrator command") ||
                    run.Mentions("server closed the connection unexpectedly"))
            << run.Text();
        const std::string held = Count(FTarget, "dst");
        EXPECT_EQ(Total(run), held) << run.Text();
        EXPECT_TRUE(run.Has(QString::fromStdString(
            "Records written by this item before it failed: " + held)))
            << run.Text();
        EXPECT_GT(std::stoi(held), 0);
        EXPECT_LT(std::stoi(held), 5000);
        // Nothing was refused, so no rejected-row file, no error per record.
        EXPECT_FALSE(QFile::exists(FHome.Path() + "/Documents/Rowferry/src_bad.csv"));
        EXPECT_FALSE(run.Mentions("rows can not convert")) << run.Text();
        // A small bound on log lines, so a failure logged once per record would fail the test.
        EXPECT_LT(run.Messages.size(), 60) << run.Text();
    }

    // The temporary home holds config.ini and Documents/Rowferry, where rejected-row files go;
    // FDir holds the session files and run logs.
    TTempHome FHome;
    TTestDatabase FSource;
    TTestDatabase FTarget;
    QTemporaryDir FDir;
};

} // namespace

// Each row is one way of writing to the target. Statement is text the ended backend's query must
// contain. The roads differ only in id type, UseCopy and load settings: an int id with COPY ends
// in the binary form, a bigint id in the text form.
TEST_F(CopyFaults, LostTargetFailsTheItemAndCountsWhatTheTargetHolds) {
    const struct {
        const char* Road;
        bool Copy;
        const char* Columns;
        const char* Load;
        const char* Statement; // what the target ran when its connection ended
    } roads[] = {
        {"COPY, binary values", true, "id int primary key, name text", "LoadType=0\n",
         " from stdin (format binary)"},
        {"COPY, text values", true, "id bigint primary key, name text", "LoadType=0\n",
         " from stdin\n"},
        {"multi-row inserts", false, "id int primary key, name text", "LoadType=0\n",
         "  values"},
        {"one statement per record", false, "id int primary key, name text",
         "LoadType=3\nUpdateKey=id\n", "WITH upsert AS"},
        {"COPY, then upsert", true, "id int primary key, name text",
         "LoadType=3\nUpdateKey=id\n", "with updated as"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Road);
        // dst is dropped and made again each round, so rows from an earlier road cannot change the
        // count.
        FTarget.Exec(std::string("drop table if exists dst; create table dst (") +
                           road.Columns +
                           "); create trigger hold before insert or update on dst for each row "
                           "execute function hold()");
        UseCopy(road.Copy);
        // A new lock each round; it goes out of scope at the end of the round and its connection
        // closes.
        TAdvisoryLock lock(FTarget);
        TWaiter ended;
        const TRowferryRun run =
            Run(QStringLiteral("SourceTable=src\nDestTable=dst\n") + road.Load, FTarget,
                lock, ended);
        // The appended newline lets " from stdin\n" also match a query that ends right after
        // "stdin".
        EXPECT_NE((ended.Query + "\n").find(road.Statement), std::string::npos) << ended.Query;
        ExpectFailedAt5000(run);
    }
}

// The view filters through wait_at_5000, so it is the source read, not the target write, that
// blocks at id 5000.
TEST_F(CopyFaults, LostSourceFailsTheItem) {
    FSource.Exec("create view slow_src as select * from src where wait_at_5000(id)");
    FTarget.Exec("create table dst (id int primary key, name text)");
    TAdvisoryLock lock(FSource);
    TWaiter ended;
    // The row count beside the copy waits too; the copy's own backend is ended.
    const TRowferryRun run = Run("SourceTable=slow_src\nShowViews=1\nDestTable=dst\nLoadType=0\n",
                                 FSource, lock, ended, "count(");
    // The ended backend must be the copy's read of the view, not the count query that "count("
    // passes over.
    EXPECT_NE(ended.Query.find("slow_src"), std::string::npos) << ended.Query;
    ExpectFailedAt5000(run);
    EXPECT_TRUE(run.Mentions("Reading the source failed: ")) << run.Text();
}

namespace {
// Shared by the replace and signal tests that follow; LoadType=1 is the load those replace tests
// run.
const char* const SlowSource =
    "create view slow_src as select * from src where wait_at_5000(id)";
const QString SlowReplace =
    QStringLiteral("SourceTable=slow_src\nShowViews=1\nDestTable=dst\nLoadType=1\n");
} // namespace

// Each case starts dst with three old rows and one null name, takes a snapshot, and expects the
// exact same rows afterwards and a total of 0. Exit 143 and 130 are 128 plus the numbers of
// SIGTERM and SIGINT.
TEST_F(CopyFaults, FailedOrStoppedReplaceLeavesTheTargetAsItWas) {
    FSource.Exec(SlowSource);
    const struct {
        const char* Fault;
        int Exit;
        const char* Check; // the target's check
        std::function<TRowferryRun(CopyFaults&)> Run;
        const char* Logged;
    } cases[] = {
        {"target connection lost", 1, "true",
         [](CopyFaults& t) {
             // Each case builds its own lock inside the lambda, so the lock lives only as long as
             // that run.
             TAdvisoryLock lock(t.FTarget);
             TWaiter ended;
             return t.Run("SourceTable=src\nDestTable=dst\nLoadType=1\n", t.FTarget, lock,
                          ended);
         },
         "Convert Failed"},
        {"source connection lost", 1, "true",
         [](CopyFaults& t) {
             TAdvisoryLock lock(t.FSource);
             TWaiter ended;
             return t.Run(SlowReplace, t.FSource, lock, ended, "count(");
         },
         "Convert Failed"},
        {"error limit exceeded", 2, "id % 1000 <> 0",
         [](CopyFaults& t) {
             // No lock is held here, so hold() delays nothing. The check refuses ids 1000, 2000
             // and so on; the old ids 1 to 3 pass it. With two errors allowed, the third refused
             // row goes past the limit.
             return t.Run("SourceTable=src\nDestTable=dst\nLoadType=1\nErrorsToAllow=2\n",
                          [](qint64) {});
         },
         "Maxinum error count (2) exceeded. "},
        {"SIGTERM", 143, "true",
         [](CopyFaults& t) { return t.RunSignalled(SlowReplace, SIGTERM); }, "Stopped"},
        {"SIGINT", 130, "true",
         [](CopyFaults& t) { return t.RunSignalled(SlowReplace, SIGINT); }, "Stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fault);
        // The case's check is spliced in as SQL, so "true" puts no limit on rows.
        FTarget.Exec(std::string("drop table if exists dst; create table dst (id int primary key,"
                                 " name text, check (") +
                     c.Check +
                     ")); insert into dst values (1, 'old'), (2, 'old'), (3, null);"
                     "create trigger hold before insert on dst for each row execute function "
                     "hold()");
        const auto before = FTarget.Query("select * from dst order by id");
        // The lambda receives the fixture, because the case table cannot capture this.
        const TRowferryRun run = c.Run(*this);
        EXPECT_EQ(run.ExitCode, c.Exit) << run.Text();
        EXPECT_TRUE(run.Has(c.Logged)) << run.Text();
        EXPECT_TRUE(run.Has("The target table is left as it was: what this item wrote was "
                            "rolled back."))
            << run.Text();
        EXPECT_TRUE(run.Has("Total Convert Records: 0")) << run.Text();
        EXPECT_TRUE(run.Has("End Convert")) << run.Text();
        EXPECT_EQ(FTarget.Query("select * from dst order by id"), before);
    }
}

// In the first run the signal comes while the source waits at id 5000, so only rows read before it
// can be in dst: at least 100 and fewer than 5000, and the logged total must equal them.
TEST_F(CopyFaults, StoppedAppendKeepsTheRowsItWrote) {
    FSource.Exec(SlowSource);
    FTarget.Exec("create table dst (id int primary key, name text)");
    const TRowferryRun run = RunSignalled(
        "SourceTable=slow_src\nShowViews=1\nDestTable=dst\nLoadType=0\n", SIGTERM);
    EXPECT_EQ(run.ExitCode, 143) << run.Text();
    EXPECT_TRUE(run.Has("Stopped")) << run.Text();
    const std::string held = Count(FTarget, "dst");
    EXPECT_EQ(Total(run), held) << run.Text();
    EXPECT_GE(std::stoi(held), 100);
    EXPECT_LT(std::stoi(held), 5000);
    EXPECT_TRUE(run.Has("End Convert")) << run.Text();

    // A signal while the target takes the last chunk, every record read: nothing is left
    // to stop, the copy ends whole and the log says why the status tells of the signal.
    FTarget.Exec("truncate dst; create trigger hold before insert on dst for each row execute "
                 "function hold()");
    UseCopy(true);
    TAdvisoryLock lock(FTarget);
    const TRowferryRun late = Run("SourceTable=src\nDestTable=dst\nLoadType=0\n", [&](qint64 pid) {
        // No avoid string: on the target only the copy's write waits for the lock.
        EXPECT_FALSE(WaitForLockWaiter(FTarget).Pid.empty());
        kill(pid_t(pid), SIGTERM);
        lock.Release();
    });
    EXPECT_EQ(late.ExitCode, 143) << late.Text();
    // The run exits with the signal's status, yet every one of the 20000 rows must be in dst and
    // counted.
    EXPECT_FALSE(late.Has("Stopped")) << late.Text();
    EXPECT_TRUE(late.Has("[info]\tThe stop signal came after the last record: the session ran "
                         "to its end, and what it wrote stays."))
        << late.Text();
    EXPECT_EQ(Count(FTarget, "dst"), std::to_string(SourceRows));
    EXPECT_EQ(Total(late), std::to_string(SourceRows)) << late.Text();
}

// Source and target are one database and one table in a replace load, so a run that waited on its
// own lock would hang; the 60 s limit turns that into a failed test.
TEST_F(CopyFaults, ReplaceOverItsOwnSourceNeverWaitsOnItself) {
    FTarget.Exec("create table t (id int primary key, name text);"
                 "insert into t values (1, 'a'), (2, 'b'), (3, null)");
    const TTestServer& server = TestServer();
    // The logon is given as command-line parameters, replacing the SourceDB and TargetDB sections
    // used by the other cases.
    const QStringList logon = {"postgres_server=" + server.Host,
                               "postgres_port=" + QString::number(server.Port),
                               "postgres_username=" + server.User,
                               "postgres_password=" + server.Password,
                               "postgres_database=" + FTarget.Name()};
    const auto sections = LogonSection("SourceDB", FTarget) + LogonSection("TargetDB", FTarget);
    using TRows = std::vector<TTestRow>;
    // Row 3's null name is compared as an empty optional.
    const std::optional<std::string> none;
    const struct {
        const char* Case;
        QString Session;
        QStringList Logon;
        TRows Rows;
    } cases[] = {
        {"the same table", "[Load]\nSourceTable=t\nDestTable=t\nLoadType=1\n" + sections, {},
         {{"1", "a"}, {"2", "b"}, {"3", none}}},
        {"logon parameters for both sides", "[Load]\nSourceTable=t\nDestTable=t\nLoadType=1\n",
         logon, {{"1", "a"}, {"2", "b"}, {"3", none}}},
        {"a query over it",
         "[Load]\nConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
         "Sql=select id, upper(name) as name from t\nDestTable=t\nLoadType=1\n" +
             sections,
         {}, {{"1", "A"}, {"2", "B"}, {"3", none}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString session = WriteSessionFile(FDir, "self.uld", c.Session);
        const TRowferryRun run =
            RunRowferry(QStringList{"session=" + session} + c.Logon, FDir.filePath("run.log"), {},
                        60000);
        EXPECT_EQ(run.ExitCode, 0) << run.Text();
        EXPECT_EQ(FTarget.Query("select * from t order by id"), c.Rows);
    }
}

TEST_F(CopyFaults, ALockHeldElsewhereEndsTheCopyWithAClearMessage) {
    // Sets LockTimeout alone; UseCopy is absent from this config.
    WriteConfig("[DBWrite]\r\nLockTimeout=1\r\n");
    FTarget.Exec("create table dst (id int primary key, name text)");
    for (const char* load : {"LoadType=0\n", "LoadType=1\n"}) {
        SCOPED_TRACE(load);
        std::unique_ptr<PGconn, decltype(&PQfinish)> holder(
            PQconnectdb(FTarget.ConnInfo().c_str()), &PQfinish);
        // libpq sends both statements in one call, so the transaction stays open on holder and
        // keeps the access exclusive lock until the rollback.
        PQclear(PQexec(holder.get(), "begin; lock table dst in access exclusive mode"));
        const TRowferryRun run =
            Run(QStringLiteral("SourceTable=src\nDestTable=dst\n") + load, [](qint64) {});
        // The rollback comes only after the run has ended, so the program meets the lock for the
        // whole run and must give up after 1 s.
        PQclear(PQexec(holder.get(), "rollback"));
        EXPECT_EQ(run.ExitCode, 1) << run.Text();
        EXPECT_TRUE(run.Mentions("locked longer than the 1 s that the copy waits for a lock "
                                 "(\"LockTimeout\" of [DBWrite] in config.ini): "))
            << run.Text();
        EXPECT_TRUE(run.Mentions("canceling statement due to lock timeout")) << run.Text();
        // A lock timeout on either load leaves dst empty.
        EXPECT_EQ(Count(FTarget, "dst"), "0");
    }
}

namespace {
// Runs statements on a database of the test cluster by its name; answers the first
// column of the rows.
std::vector<std::string> ExecIn(const std::string& conninfo, const std::string& sql) {
    // A new connection for each call. For a string of several statements PQexec answers only the
    // last result, whose first column is collected.
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.c_str()), &PQfinish);
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), sql.c_str()),
                                                         &PQclear);
    EXPECT_TRUE(PQresultStatus(result.get()) == PGRES_TUPLES_OK ||
                PQresultStatus(result.get()) == PGRES_COMMAND_OK)
        << PQerrorMessage(conn.get());
    std::vector<std::string> rows;
    for (int r = 0; r < PQntuples(result.get()); ++r)
        rows.emplace_back(PQgetvalue(result.get(), r, 0));
    return rows;
}
} // namespace

TEST_F(CopyFaults, ValuesTheTargetEncodingLacksAreRejectedRows) {
    const std::string latin1 = FTarget.Name().toStdString() + "_latin1";
    // template0 is required to create a database whose encoding differs from the template's.
    FTarget.Exec("create database " + latin1 +
                 " encoding 'LATIN1' lc_collate 'C' lc_ctype 'C' template template0");
    struct TDrop {
        const TTestDatabase& Admin;
        std::string Name;
        ~TDrop() { Admin.Exec("drop database if exists " + Name + " with (force)"); }
    } drop{FTarget, latin1};
    std::string conninfo = FTarget.ConnInfo();
    conninfo.replace(conninfo.find(FTarget.Name().toStdString()), FTarget.Name().size(), latin1);
    // A UTF-8 client encoding makes the server convert the test's text into LATIN1 as it stores
    // it.
    conninfo += " client_encoding=UTF8";
    // Rows 100 and 400 hold an omega, which LATIN1 lacks; the others a letter it has.
    FSource.Exec("create table greek (id int primary key, name text);"
                 "insert into greek select g, case when g in (100, 400) then 'Ω ' || g"
                 " else 'é ' || g end from generate_series(1, 500) g");
    QString target = LogonSection("TargetDB", FTarget);
    target.replace("Database=" + FTarget.Name(), "Database=" + QString::fromStdString(latin1));
    const QString badFile = FHome.Path() + "/Documents/Rowferry/greek_bad.csv";
    for (const char* road : {"binary", "text"}) {
        SCOPED_TRACE(road);
        // As in the first test, an int id is used for the binary road and a bigint id for the text
        // road.
        ExecIn(conninfo, std::string("drop table if exists dst; create table dst (id ") +
                             (road == std::string("binary") ? "int" : "bigint") +
                             " primary key, name text)");
        // The rejected-row file is removed each round, so the two refused rows read back come from
        // this round only.
        QFile::remove(badFile);
        const QString session = WriteSessionFile(
            FDir, "greek.uld",
            "[Load]\nSourceTable=greek\nDestTable=dst\nLoadType=0\n" +
                LogonSection("SourceDB", FSource) + target);
        const TRowferryRun run = RunRowferry({"session=" + session}, FDir.filePath("run.log"), {},
                                             120000);
        // Exit 2, the same status as the error-limit cases, and 498 rows written: 500 rows less
        // the two with an omega.
        EXPECT_EQ(run.ExitCode, 2) << run.Text();
        EXPECT_TRUE(run.Mentions("has no equivalent in encoding \"LATIN1\"")) << run.Text();
        EXPECT_TRUE(run.Has("Total Convert Records: 498")) << run.Text();
        EXPECT_EQ(ExecIn(conninfo, "select count(*) from dst where name like 'é %'"),
                  std::vector<std::string>{"498"});
        const QStringList refused =
            ReadWholeFile(badFile).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
        EXPECT_EQ(refused, (QStringList{"\"100\",\"Ω 100\"", "\"400\",\"Ω 400\""}));
    }
}

// Every write goes to a SQL file, none to the target, so the output file's size limit is what
// stops the copy.
TEST_F(CopyFaults, FullSqlFileEndsAfterItsLastWholeStatement) {
    FTarget.Exec("create table dst (id int primary key, name text)");
    const QString sqlFile = FDir.filePath("out.sql");
    const QString session = WriteSessionFile(
        FDir, "tofile.uld",
        "[Load]\nSourceTable=src\nDestTable=dst\nLoadType=0\nSaveToSqlFile=" + sqlFile + "\n" +
            LogonSection("SourceDB", FSource) + LogonSection("TargetDB", FTarget));
    // The program may write files of 256 kB at most: a write beyond fails.
    const TRowferryRun run = RunProgramWithLog(
        "bash",
        {"-c", "trap '' XFSZ; ulimit -f 256; exec \"$0\" \"$@\"", ROWFERRY_BIN,
         "session=" + session},
        FDir.filePath("run.log"), {}, 120000);
    EXPECT_EQ(run.ExitCode, 1) << run.Text();
    EXPECT_TRUE(run.Has("Convert Failed")) << run.Text();
    EXPECT_TRUE(run.Mentions("File too large")) << run.Text();
    const QString text = ReadWholeFile(sqlFile);
    const qsizetype statements = text.count("insert into");
    EXPECT_GT(statements, 0);
    EXPECT_LT(statements, SourceRows);
    // The file must end right after a complete statement, and the logged total must equal the
    // number of insert statements in it, one per record.
    EXPECT_TRUE(text.endsWith(";\r\n"));
    EXPECT_EQ(Total(run), std::to_string(statements)) << run.Text();
}

namespace {
// A cluster of the test's own, which it may stop: scripts/pgcluster.sh in a folder the
// server's account can reach.
class TOwnCluster {
public:
    TOwnCluster() {
        // Owner rwx and group and others r-x, so the server's own account can enter the temporary
        // folder.
        QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        Start();
        const QString env = ReadWholeFile(FDir.filePath("pg/env"));
        // 7 is the length of "PGPORT=". The value runs up to the next newline.
        const qsizetype at = env.indexOf("PGPORT=") + 7;
        Port = env.mid(at, env.indexOf('\n', at) - at).toInt();
    }
    ~TOwnCluster() { Shell("scripts/pgcluster.sh stop " + FDir.filePath("pg")); }

    void Start() {
        // On a restart the port learned at first start is passed back, so the connection strings
        // already built stay valid.
        Shell("scripts/pgcluster.sh start " + FDir.filePath("pg") +
              (Port ? " " + QString::number(Port) : QString()));
    }
    // Stops the server in the mode given ("fast", "immediate") without waiting for
    // its sessions to end.
    void Stop(const QString& mode) {
        // Picks the highest-versioned PostgreSQL bin folder found by version sort, and runs pg_ctl
        // as postgres when the test runs as root. -w makes the call return only when the stop is
        // done.
        Shell("pg=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1); "
              "as=; [ \"$(id -u)\" = 0 ] && as='runuser -u postgres --'; "
              "$as \"$pg/pg_ctl\" -D " + FDir.filePath("pg/data") + " -m " + mode + " -w stop");
    }
    std::string ConnInfo(const std::string& db) const {
        return "host=127.0.0.1 port=" + std::to_string(Port) +
               " user=rowferry password=rowferry dbname=" + db;
    }
    QString Section(const QString& name, const QString& db) const {
        return QStringLiteral("[%1]\nServer=127.0.0.1\nPort=%2\nDatabase=%3\nUsername=rowferry\n"
                              "PasswordEncrypted=0\nPassword=rowferry\n")
            .arg(name, QString::number(Port), db);
    }

    int Port = 0;

private:
    // Runs from the source folder so that the relative scripts/ path resolves; a non-zero exit is
    // reported together with the command and its stderr.
    static void Shell(const QString& command) {
        QProcess shell;
        shell.setWorkingDirectory(QStringLiteral(ROWFERRY_SOURCE_DIR));
        shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
        shell.waitForFinished(120000);
        EXPECT_EQ(shell.exitCode(), 0) << command.toStdString()
                                       << shell.readAllStandardError().toStdString();
    }
    QTemporaryDir FDir;
};
} // namespace

// Uses a cluster of its own because it stops the server. The holder session takes lock 4217, so
// the trigger blocks at id 5000 until the server goes down.
TEST_F(CopyFaults, ServerStoppedMidCopyFailsTheItem) {
    TOwnCluster cluster;
    const std::string admin = cluster.ConnInfo("postgres");
    ExecIn(admin, "create database stopped");
    // What the copy committed must outlive an immediate stop.
    ExecIn(admin, "alter database stopped set synchronous_commit = on");
    const std::string target = cluster.ConnInfo("stopped");
    ExecIn(target, WaitAt5000);
    ExecIn(target, "create function hold() returns trigger language plpgsql as $$"
                   " begin perform wait_at_5000(new.id); return new; end $$");
    for (const char* mode : {"fast", "immediate"}) {
        SCOPED_TRACE(mode);
        ExecIn(target, "drop table if exists dst; create table dst (id int primary key, name "
                       "text); create trigger hold before insert on dst for each row execute "
                       "function hold()");
        std::unique_ptr<PGconn, decltype(&PQfinish)> holder(PQconnectdb(target.c_str()),
                                                            &PQfinish);
        PQclear(PQexec(holder.get(), "select pg_advisory_lock(4217)"));
        const QString session = WriteSessionFile(
            FDir, "stopped.uld",
            "[Load]\nSourceTable=src\nDestTable=dst\nLoadType=0\n" +
                LogonSection("SourceDB", FSource) + cluster.Section("TargetDB", "stopped"));
        const TRowferryRun run = RunRowferry(
            {"session=" + session}, FDir.filePath("run.log"),
            [&](qint64) {
                QElapsedTimer timer;
                timer.start();
                // Waits until exactly one backend of the cluster waits for an advisory lock, which
                // is the copy's insert of id 5000, and only then stops the server.
                while (timer.elapsed() < 60000 &&
                       ExecIn(target, "select count(*) from pg_stat_activity where wait_event "
                                      "= 'advisory'") != std::vector<std::string>{"1"})
                    QThread::msleep(20);
                cluster.Stop(QString::fromLatin1(mode));
                // The holder's connection belongs to the stopped server, so it is closed here.
                holder.reset();
            },
            120000);
        // The server is started again to count what survived the stop, and so the next mode has a
        // server to use.
        cluster.Start();
        const std::string held = ExecIn(target, "select count(*) from dst").front();
        EXPECT_EQ(run.ExitCode, 1) << run.Text();
        EXPECT_TRUE(run.Has("Convert Failed")) << run.Text();
        EXPECT_TRUE(run.Mentions("The connection to the target database was lost: ")) << run.Text();
        EXPECT_EQ(Total(run), held) << run.Text();
        // After a fast or an immediate stop alike, dst must hold exactly 100 rows.
        EXPECT_EQ(held, "100");
    }
}

TEST_F(CopyFaults, AQueryThatChangesTheSourceKeepsItsChangeOnlyWhenEveryRowIsKept) {
    // The query deletes every src row and returns it, so reading the source changes it. Each case
    // says whether that delete may stay.
    const QString query = "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
                          "Sql=with d as (delete from src returning *) select * from d\n"
                          "DestTable=dst\nLoadType=0\n";
    const QString badFolder = FHome.Path() + "/Documents/Rowferry";
    const auto endTarget = [&](CopyFaults& t) {
        TAdvisoryLock lock(t.FTarget);
        TWaiter ended;
        return t.Run(query, t.FTarget, lock, ended);
    };
    // Stopped while the source's rows come in.
    const auto signalled = [&](CopyFaults& t) {
        TAdvisoryLock lock(t.FSource);
        QString slow = query;
        // The wait is moved into the query, so the signal comes while source rows are still being
        // read.
        slow.replace("select * from d", "select * from d where wait_at_5000(id)");
        return t.Run(slow, [&](qint64 pid) {
            EXPECT_FALSE(WaitForLockWaiter(t.FSource).Pid.empty());
            kill(pid_t(pid), SIGTERM);
            lock.Release();
        });
    };
    const auto limited = [&](const char* errors) {
        // Each case's ErrorsToAllow line is appended to the query's session text.
        return [=](CopyFaults& t) { return t.Run(query + errors, [](qint64) {}); };
    };
    const struct {
        const char* Case;
        const char* Check; // the target's check
        std::function<TRowferryRun(CopyFaults&)> Run;
        int Exit;
        bool Kept; // the source's change stays
        bool BadFileBlocked = false;
    } cases[] = {
        {"target connection lost", "true", endTarget, 1, false},
        {"SIGTERM", "true", signalled, 143, false},
        {"error limit exceeded", "id % 1000 <> 0", limited("ErrorsToAllow=2\n"), 2, false},
        {"rejected rows not saved", "id % 1000 <> 0", limited("ErrorsToAllow=0\n"), 2, false, true},
        {"rejected rows saved", "id % 1000 <> 0", limited("ErrorsToAllow=0\n"), 2, true},
        {"every row copied", "true", limited(""), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // src is filled again for each case, because a kept case leaves it empty.
        FSource.Exec("truncate src; insert into src select g, 'name ' || g from "
                     "generate_series(1, " +
                     std::to_string(SourceRows) + ") g");
        FTarget.Exec(std::string("drop table if exists dst; create table dst (id int primary key,"
                                 " name text, check (") +
                     c.Check +
                     ")); create trigger hold before insert on dst for each row execute "
                     "function hold()");
        // The rejected-row folder is emptied, so no file from an earlier case is read.
        QDir(badFolder).removeRecursively();
        if (c.BadFileBlocked)
            ASSERT_TRUE(QDir().mkpath(badFolder + "/_bad.csv"));
        const TRowferryRun run = c.Run(*this);
        EXPECT_EQ(run.ExitCode, c.Exit) << run.Text();
        const QStringList refused = c.BadFileBlocked ? QStringList()
                                                     : ReadWholeFile(badFolder + "/_bad.csv")
                                                           .remove(QChar(0xFEFF))
                                                           .split("\r\n", Qt::SkipEmptyParts);
        const std::string held = Count(FTarget, "dst");
        EXPECT_EQ(Total(run), held) << run.Text();
        const bool rolledBack = run.Has("The source is left as it was: the change its query made "
                                        "as it was read was rolled back, as this item did not "
                                        "copy every record it read.");
        // The rollback message must appear exactly when the change is not kept.
        EXPECT_EQ(rolledBack, !c.Kept) << run.Text();
        if (c.Kept) {
            // Every row is in the target or in the rejected-row file.
            EXPECT_EQ(Count(FSource, "src"), "0");
            // Every source row must be either in dst or in the rejected-row file. Example: the
            // check refuses ids 1000 to 20000 in steps of 1000, so 19980 held plus 20 refused
            // makes 20000.
            EXPECT_EQ(std::stoi(held) + refused.size(), SourceRows) << run.Text();
        } else {
            // A rolled-back delete leaves all 20000 source rows in place.
            EXPECT_EQ(Count(FSource, "src"), std::to_string(SourceRows));
        }
    }
}
