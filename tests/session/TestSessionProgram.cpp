/*
 * Drives the built program as a child process against a source and a target test database, then
 * checks its exit status, its logged messages, the rows left in the target and the files it
 * writes. The fixture creates the src and dst tables, writes session files into a temporary
 * directory, and Run starts the binary with an extra logfile argument, waits for it and reloads
 * that log, timestamps stripped, into FMessages for Find and FindStart to search. Tests that
 * change XDG_CONFIG_HOME or PGPORT set them before Run so the child inherits them, and put the old
 * value back afterwards. One test drives the binary under a pseudo-terminal from forkpty to
 * compare terminal output with piped output.
 */
#include "support/UQtPrint.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"
#include "support/UTempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TRows = std::vector<TTestRow>;

// Session files run by the rowferry program itself, logged on from their own sections.
class SessionProgram : public ::testing::Test {
protected:
    // src holds a value, a null and an empty string, so a copy shows whether null and empty text
    // stay apart; dst starts with the one row (7, 'before'), so a test can tell whether a run
    // replaced, appended to or left the target alone.
    void SetUp() override {
        FSource.Exec("create table src (id int primary key, name text);"
                     "insert into src values (1, 'a'), (2, null), (3, '')");
        FTarget.Exec("create table dst (id int primary key, name text);"
                     "insert into dst values (7, 'before')");
    }

    // Writes a session file called name into FDir from the given load keys, handing over both test
    // databases for the file to refer to; the answer is what tests pass after "session=".
    QString Session(const QString& name, const QString& load) const {
        return WriteLoadSession(FDir, name, load, FSource, FTarget);
    }
    // Runs the program; answers its exit status and keeps the log's messages.
    int Run(const QStringList& arguments) {
        const QString log = FDir.filePath("run.log");
        // Removing the old log first keeps FMessages from holding an earlier run's lines when a
        // run writes no log at all.
        QFile::remove(log);
        QProcess process;
        // The logfile argument goes after the caller's arguments, so every run logs to FDir's
        // run.log.
        process.start(QStringLiteral(ROWFERRY_BIN), arguments + QStringList{"logfile=" + log});
        // A timeout of -1 waits without limit, so a program that hangs also hangs the test.
        EXPECT_TRUE(process.waitForFinished(-1));
        // Matches the bracketed date and time with milliseconds, plus the space, that starts each
        // log line; being static, it is compiled once for all runs.
        static const QRegularExpression stamp(
            QStringLiteral(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] )"));
        FMessages.clear();
        // Log lines end in CRLF, and empty pieces are dropped; line is taken by value because
        // remove changes it in place.
        for (QString line : ReadWholeFile(log).split("\r\n", Qt::SkipEmptyParts))
            FMessages << line.remove(stamp);
        // A crashed or killed program answers -1, so a test expecting 0, 1 or 2 fails instead of
        // reading an exit code that means nothing.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // Where the message is in the log, -1 when it is not.
    qsizetype Find(const QString& message, qsizetype from = 0) const {
        // Searches forward from from; passing the index of an earlier message makes the search
        // require this one to come after it.
        for (qsizetype i = from; i < FMessages.size(); ++i)
            if (FMessages[i] == message)
                return i;
        return -1;
    }
    // Matches by prefix, always from the first message, for lines that end in changing text such
    // as elapsed times.
    qsizetype FindStart(const QString& prefix) const {
        for (qsizetype i = 0; i < FMessages.size(); ++i)
            if (FMessages[i].startsWith(prefix))
                return i;
        return -1;
    }
    std::string Log() const { return FMessages.join('\n').toStdString(); }
    // Ordered by the first column, so comparisons do not depend on the order in which the database
    // returns rows.
    TRows Target() const { return FTarget.Query("select * from dst order by 1"); }

    TTestDatabase FSource;
    TTestDatabase FTarget;
    // Holds the session files and run.log; it is removed with the fixture.
    QTemporaryDir FDir;
    QStringList FMessages;
};

} // namespace

TEST_F(SessionProgram, RunLogsItsStepsInOrder) {
    const QString session =
        Session("copy.uld", "Schema=public\nTable=src\nDestTable=dst\nLoadType=1\n");
    EXPECT_EQ(Run({"session=" + session}), 0) << Log();
    // Each Find starts at the previous message's index, so a message logged out of order comes
    // back as -1 and breaks the chain of EXPECT_LT checks below.
    const qsizetype start = Find("Start Convert");
    const qsizetype from = Find("From Table: public.src", start);
    const qsizetype to = Find("To Table: \"public\".\"dst\"", from);
    const qsizetype road = Find("Written through COPY, values in binary form", to);
    const qsizetype records = FindStart("3 records    Elapsed: ");
    const qsizetype total = Find("Total Convert Records: 3", records);
    const qsizetype end = Find("End Convert", total);
    EXPECT_GE(start, 0) << Log();
    EXPECT_LT(start, from) << Log();
    EXPECT_LT(from, to) << Log();
    EXPECT_LT(to, road) << Log();
    EXPECT_LT(road, records) << Log();
    EXPECT_LT(records, total) << Log();
    EXPECT_LT(total, end) << Log();
    // Row 2 must come back as null and row 3 as an empty string: the copy has to keep the two
    // apart.
    EXPECT_EQ(Target(), (TRows{{V("1"), V("a")}, {V("2"), std::nullopt}, {V("3"), V("")}}));
    // Only window runs keep the last session as "recent.uld".
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // Stops the test before it checks a path built on an empty folder name.
    ASSERT_FALSE(dataHome.isEmpty());
    EXPECT_FALSE(QFile::exists(dataHome + "/Rowferry/recent.uld"));
}

TEST_F(SessionProgram, WorkspaceRunsTheGoodSessionAndReportsTheOthers) {
    // LoadType=0 appends, so the target ends with its one old row plus the three source rows, the
    // 4 checked at the end.
    const QString good = Session("good.uld", "SourceTable=src\nDestTable=dst\nLoadType=0\n");
    const QString missing = FDir.filePath("missing.uld");
    const QString invalid = Session("notes.txt", "SourceTable=src\nDestTable=dst\n");
    // The workspace lists a missing file, an invalid file and the good session, one per line, in
    // that order.
    const QString workspace =
        WriteSessionFile(FDir, "nightly.txt", missing + "\n" + invalid + "\n" + good + "\n");
    // Status 1 because two of the listed sessions fail, although the good one still copies its
    // three records.
    EXPECT_EQ(Run({"workspace=" + workspace, "session=" + good}), 1) << Log();
    EXPECT_GE(Find("[error]\tsession file: " + missing + " not exists."), 0) << Log();
    EXPECT_GE(Find("[error]\tinvalid session file: " + invalid), 0) << Log();
    EXPECT_GE(Find("Total Convert Records: 3"), 0) << Log();
    EXPECT_EQ(Target().size(), 4u);
}

TEST_F(SessionProgram, BadSessionsFailAndLeaveTheTargetAlone) {
    // Each case pairs a faulty load section with the start of the message it must log.
    struct TCase {
        const char* Load;
        const char* Message;
    };
    const TCase cases[] = {
        {"SourceTable=src\nDestTable=dst\nLoadType=1\nDestFields=id;int4;;|name\n",
         "[error]\tTTableDestOptions.LoadFromFile, Parse Fields Error. Session key \"DestFields\": "
         "entry \"name\" is not name;type;format;nullif."},
        {"SourceTable=src\nDestTable=dst\nLoadType=1\nColumns=1|b\n",
         "[error]\tSession key \"Columns\": \"b\" is not a column position (1, 2, ...)."},
        {"SourceTable=nosuch\nDestTable=dst\nLoadType=1\n",
         "Session key \"SourceTable\": table \"public.nosuch\" does not exist. "},
        {"SourceTable=src\nDestTable=dst\nLoadType=1\nDestFields=id;int4;;\n",
         "ReadColumnCount: 2 > WriteColumnCount: 1, SourceOptions.SelectedColumnCount: 2, "
         "SourceOptions.OriginColumnCount: 2. "},
        {"SourceTable=src\nDestTable=dst\nLoadType=1\nDestFields=id;int4;;|nosuch;text;;\n",
         "Session key \"DestFields\": table \"dst\" has no column \"nosuch\"."},
        {"SourceTable=src\nDestTable=dst\nLoadType=1\nColumns=1|5\n",
         "Session key \"Columns\": column 5 is beyond the source's 2 columns."},
        {"SourceTable=src\nDestTable=\nLoadType=1\n", "Session key \"DestTable\" names no table."},
        {"SourceTable=src\nDestTable=dst\nLoadType=2\nUpdateKey=ident\n",
         "Session key \"UpdateKey\": \"ident\" is not one of the columns written to \"dst\"; Update "
         "matches rows on that column."},
        {"SourceTable=src\nDestTable=dst\nLoadType=1\nColumns=1|2\nSelectedColumnNames=name|id\n",
         "Session keys \"Columns\" and \"SelectedColumnNames\" disagree: column 1 is \"id\", not "
         "\"name\"."},
        {"SourceTable=src\nDestTable=dst\nLoadType=1\nSelectedColumnNames=id,name\n",
         "Session key \"SelectedColumnNames\": the source has no column \"id,name\" (names are "
         "separated by \"|\")."},
        {"SourceTable=src\nDestTable=dst\nLoadType=7\n",
         "Session key \"LoadType\": \"7\" is no load type (0 Append, 1 Replace, 2 Update, 3 Upsert)."},
        {"SourceTable=src\nDestTable=dst\nLoadType=Apend\n",
         "Session key \"LoadType\": \"Apend\" is no load type (0 Append, 1 Replace, 2 Update, "
         "3 Upsert)."},
        {"SourceTable=src\nDestTable=dst\nSaveToSqlFile=out.sql\nSqlToSqlEncoding=utf-9\n",
         "[error]\tSession key \"SqlToSqlEncoding\": \"utf-9\" is no encoding known here (UTF-8, UTF-8 + "
         "BOM, Unicode, latin1, windows-1252, ...)."},
        {"ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\nSql= "
         ";\nDestTable=dst\nLoadType=1\n",
         "Session key \"Sql\" holds no query."},
    };
    for (const TCase& c : cases) {
        // Every case rewrites the same bad.uld; status 1 and an unchanged dst show each fault is
        // caught before anything is written.
        EXPECT_EQ(Run({"session=" + Session("bad.uld", QString::fromLatin1(c.Load))}), 1) << c.Load;
        // Matched by prefix, as some messages go on past the quoted text, for example after a
        // trailing space.
        EXPECT_GE(FindStart(QString::fromUtf8(c.Message)), 0) << c.Load << Log();
        EXPECT_EQ(Target(), (TRows{{V("7"), V("before")}})) << c.Load;
    }
}

// Files that hold rows, logon names or scrambled passwords are made readable by their
// owner only, whatever the umask allows.
TEST_F(SessionProgram, FilesItCreatesAreTheOwnersAlone) {
    TTempHome home;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (home.Path() + "/config").toUtf8());
    // Row 7 now exists on both sides, so an append refuses it: the run ends with status 2 and
    // writes the refused row to src_bad.csv.
    FSource.Exec("insert into src values (7, 'dup')");
    const QString sqlFile = FDir.filePath("rows.sql");
    EXPECT_EQ(Run({"session=" + Session("append.uld", "SourceTable=src\nDestTable=dst\nLoadType=0\n")}),
              2)
        << Log();
    const QString log = FDir.filePath("run.log");
    const QString settings = home.Path() + "/config/Nordwick/Rowferry.conf";
    const QString badFile = home.Path() + "/Documents/Rowferry/src_bad.csv";
    // Answers the permission bits, or -1 when stat fails, so a file that was never created fails
    // the check too.
    auto mode = [](const QString& file) {
        struct stat st {};
        return stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // The log, the settings file and the rejected-row file must each be 0600.
    for (const QString& file : {log, settings, badFile})
        EXPECT_EQ(mode(file), 0600) << file.toStdString();
    // A second run writes its rows to an SQL file instead of the target; that file must be 0600 as
    // well.
    EXPECT_EQ(Run({"session=" + Session("tofile.uld", "SourceTable=src\nDestTable=dst\n"
                                                      "SaveToSqlFile=" + sqlFile + "\n")}),
              0)
        << Log();
    EXPECT_EQ(mode(sqlFile), 0600);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// A copy from the command line alone: shared logon parameters with a database for each side.
// The port comes from PGPORT, and the log names the one libpq used.
TEST_F(SessionProgram, SidesTakeTheirOwnLogonParameters) {
    const auto& server = TestServer();
    const QString session =
        WriteSessionFile(FDir, "plain.uld", "[Load]\nSourceTable=src\nDestTable=dst\nLoadType=1\n");
    const QByteArray oldPort = qgetenv("PGPORT");
    // Set before Run so the child inherits the port; put back right after the run, before any
    // expectation can stop the test.
    qputenv("PGPORT", QByteArray::number(server.Port));
    const int status =
        Run({"session=" + session, "postgres_server=" + server.Host,
             "postgres_username=" + server.User, "postgres_password=" + server.Password,
             "source_database=" + FSource.Name(), "TARGET_DATABASE=" + FTarget.Name()});
    qputenv("PGPORT", oldPort);
    EXPECT_EQ(status, 0) << Log();
    EXPECT_EQ(Target(), (TRows{{V("1"), V("a")}, {V("2"), std::nullopt}, {V("3"), V("")}}));
    // The log names each side as user@host:port followed by "/" and the database name.
    const QString address = server.User + "@" + server.Host + ":" + QString::number(server.Port);
    EXPECT_GE(Find("[info]\tSource DB: " + address + "/" + FSource.Name()), 0) << Log();
    EXPECT_GE(Find("[info]\tTarget DB: " + address + "/" + FTarget.Name()), 0) << Log();
}

// On a terminal a run draws a progress line over itself; through a pipe (cron, CI) it
// writes nothing beyond the log lines.
TEST_F(SessionProgram, ProgressLineOnATerminalOnly) {
    const QString session = Session("copy.uld", "Schema=public\nTable=src\nDestTable=dst\nLoadType=1\n");
    const QByteArray argument = ("session=" + session).toUtf8();
    int terminal = -1;
    // The child gets the pseudo-terminal as its standard input and output; the parent reads what
    // it shows through terminal.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(ROWFERRY_BIN, "rowferry", argument.constData(), static_cast<char*>(nullptr));
        // Reached only when execl fails; 127 then shows up as a failed exit status below.
        _exit(127);
    }
    QByteArray shown;
    char buffer[4096];
    // Collects everything the child shows until read answers 0 or an error, which happens once the
    // child's side of the terminal is gone.
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    close(terminal);
    int status = 0;
    // Reaps the child so its exit status can be checked.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown.data();
    EXPECT_TRUE(shown.contains(" rows/s  ")) << shown.data();
    EXPECT_TRUE(shown.contains("%  00:00:")) << shown.data();
    // A carriage return followed by the erase-to-end-of-line escape is how the progress line
    // redraws itself in place.
    EXPECT_TRUE(shown.contains("\r\x1b[K")) << shown.data();
    EXPECT_TRUE(shown.contains("Total Convert Records: 3")) << shown.data();

    QProcess piped;
    // QProcess connects the child's output to pipes, so here the program sees no terminal.
    piped.start(QStringLiteral(ROWFERRY_BIN), {"session=" + session});
    ASSERT_TRUE(piped.waitForFinished(-1));
    const QByteArray err = piped.readAllStandardError();
    EXPECT_TRUE(err.contains("Total Convert Records: 3")) << err.data();
    EXPECT_FALSE(err.contains("rows/s")) << err.data();
    // Through a pipe there must be no rows/s figures and no carriage return at all.
    EXPECT_FALSE(err.contains('\r')) << err.data();
}

// Settings a copy does not need never stop it: a settings file that cannot be written,
// or is no settings file (left as it is), costs a warning line.
TEST_F(SessionProgram, SettingsThatCannotBeKeptOnlyWarn) {
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString session = Session("copy.uld", "SourceTable=src\nDestTable=dst\nLoadType=1\n");
    const QByteArray garbage("\x01\x02garbage[[[\n=x\n");
    struct TCase {
        const char* Name;
        std::function<void()> Spoil;
        const char* Warning;
    } cases[] = {
        {"unwritable",
         [&] {
             // A plain file where the program's settings folder would go, so that folder cannot be
             // created.
             QFile blocker(config.filePath("Nordwick"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         "[warn]\tThe recent list is left as it was: "},
        {"garbage",
         [&] {
             // The second case runs after the first and removes its blocking file, then puts a
             // real folder in its place.
             QFile::remove(config.filePath("Nordwick"));
             QDir().mkpath(config.filePath("Nordwick"));
             QFile file(config.filePath("Nordwick/Rowferry.conf"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // Bytes that do not form a settings file; the last check requires them to be left
             // exactly as written.
             file.write(garbage);
         },
         "[warn]\tThe recent list is left as it was: The settings file \""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // An ASSERT inside Spoil only returns from the lambda, so the run below still happens.
        c.Spoil();
        // Status 0 and the full copy show a settings problem never stops the run.
        EXPECT_EQ(Run({"session=" + session}), 0) << Log();
        EXPECT_GE(FindStart(QString::fromUtf8(c.Warning)), 0) << Log();
        EXPECT_EQ(Target(), (TRows{{V("1"), V("a")}, {V("2"), std::nullopt}, {V("3"), V("")}}));
    }
    QFile kept(config.filePath("Nordwick/Rowferry.conf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The garbage settings file must be left byte for byte as it was.
    EXPECT_EQ(kept.readAll(), garbage);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// Text columns into number, boolean and date columns: each conversion docs/values.md
// names for text-shaped values, one column per shape (a column keeps the number format
// of its first value). numeric, real and oid columns are numbers as much as int ones.
TEST_F(SessionProgram, TextShapedValuesConvertAsTheValueNotesSay) {
    // Worked shapes: grouped's first value 1,234.50 makes the comma a grouping mark, so 12,000
    // becomes 12000; single's first value 1,5 makes the comma the decimal mark, so 2,25 becomes
    // 2.25; a dash, an empty value and N/A become null.
    FSource.Exec("create table shapes (id int, grouped text, bracketed text, yes text, day text,"
                 " single text);"
                 "insert into shapes values (1, '1,234.50', '(7)', 'Yes', '1900-01-01', '1,5'),"
                 " (2, '-', 'N/A', '0', 'N/A', '-'), (3, '', '(1,234.50)', 'n/a', '2024-03-05', ''),"
                 " (4, '12,000', '-', 'no', '', '2,25')");
    FTarget.Exec("create table typed (id int, grouped numeric, bracketed numeric, yes boolean,"
                 " day date, single real)");
    const QString session =
        Session("shapes.uld", "SourceTable=shapes\nDestTable=typed\nLoadType=0\n");
    EXPECT_EQ(Run({"session=" + session}), 0) << Log();
    // Casting each column to text compares the values as the target holds them; bracketed (7) and
    // (1,234.50) come back as 7 and 1234.50.
    EXPECT_EQ(FTarget.Query("select id, grouped::text, bracketed::text, yes::text, day::text, "
                            "single::text from typed order by id"),
              (TRows{{V("1"), V("1234.50"), V("7"), V("true"), std::nullopt, V("1.5")},
                     {V("2"), std::nullopt, std::nullopt, V("false"), std::nullopt, std::nullopt},
                     {V("3"), std::nullopt, V("1234.50"), std::nullopt, V("2024-03-05"),
                      std::nullopt},
                     {V("4"), V("12000"), std::nullopt, V("false"), std::nullopt, V("2.25")}}))
        << Log();
}

// Update and Upsert tell the rows they updated and inserted on each road they take, as
// the target holds them: through COPY a first chunk of 100 records, then one of 150 that
// the target refuses for one record, copied again in halves and the half holding that
// record one statement per record; and one statement per record from the start. Key 40
// is in the target twice: each record updates both rows.
TEST_F(SessionProgram, UpdateAndUpsertTellTheRowsUpdatedAndInserted) {
    // Source keys 1 to 250, where key 180 carries 'bad', which the target's check constraint
    // refuses.
    FSource.Exec("create table keyed (id int primary key, name text);"
                 "insert into keyed select g, case when g = 180 then 'bad' else 'new ' || g end"
                 " from generate_series(1, 250) g");
    const struct {
        const char* Load;
        bool Copy;
        const char* Road;
        int Updated;
        int Inserted;
    } cases[] = {
        {"LoadType=2", true, "COPY into a temporary table, then UPDATE", 100, 0},
        {"LoadType=3", true, "COPY into a temporary table, then UPDATE and INSERT", 100, 150},
        {"LoadType=2", false, "one statement per record", 100, 0},
        {"LoadType=3", false, "one statement per record", 100, 150},
    };
    // Worked numbers: the target holds the 100 even keys 2 to 200, a second key 40 and key 1000,
    // so 102 rows; 101 rows match source keys, and refusing 180 leaves 100 updated; upsert inserts
    // the 125 odd keys and the even keys 202 to 250, 150 rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Load) + (c.Copy ? " through COPY" : " without COPY"));
        TTempHome home;
        if (!c.Copy) {
            ASSERT_TRUE(QDir().mkpath(home.Path() + "/data/Rowferry"));
            QFile config(home.Path() + "/data/Rowferry/config.ini");
            ASSERT_TRUE(config.open(QIODevice::WriteOnly));
            // A UseCopy=0 setting in the [DBWrite] section of config.ini turns COPY off, so these
            // cases take the one-statement-per-record road.
            config.write("[DBWrite]\r\nUseCopy=0\r\n");
        }
        FTarget.Exec("drop table if exists kdst;"
                     "create table kdst (id int, name text check (name <> 'bad'));"
                     "insert into kdst select g, 'old' from generate_series(2, 200, 2) g;"
                     "insert into kdst values (40, 'old'), (1000, 'old')");
        const QString session =
            Session("keyed.uld", QStringLiteral("SourceTable=keyed\nDestTable=kdst\nUpdateKey=id\n") +
                                     c.Load + "\n");
        // The exit status is not checked; the road, the record count and the target's rows are.
        Run({"session=" + session});
        EXPECT_GE(FindStart(QStringLiteral("Written through ") + c.Road), 0) << Log();
        // 249 records: all 250 source records except the refused key 180.
        EXPECT_GE(FindStart("249 records    Elapsed: "), 0) << Log();
        const int updated = std::stoi(
            FTarget.Scalar("select count(*) from kdst where name <> 'old' and id <= 200 and "
                           "id % 2 = 0"));
        // Anything beyond the 102 starting rows was inserted by the run.
        const int inserted = std::stoi(FTarget.Scalar("select count(*) - 102 from kdst"));
        EXPECT_EQ(updated, c.Updated);
        EXPECT_EQ(inserted, c.Inserted);
        // The counts the log reports must equal those read back from the target.
        EXPECT_GE(Find(QStringLiteral("%1 rows updated, %2 inserted.").arg(updated).arg(inserted)),
                  0)
            << Log();
        // No row may hold 'bad', and row 180 must still read 'old'.
        EXPECT_EQ(FTarget.Scalar("select count(*) from kdst where name = 'bad' or id = 180 and "
                                 "name <> 'old'"),
                  "0");
    }
}
