/*
 * Runs the built rowferry program as a child process and checks what a user would see: the exit
 * code, standard output and error, the log file, the tables its SQL scripts create, its visible
 * argument list, and how libpq's environment fills logon gaps. RunProgram is the shared path: it
 * builds the environment, starts the binary, waits with no time limit and collects exit code and
 * output. The database cases use a fresh test database per test, and each run gets its own script
 * and log names so that results do not mix.
 */
#include "support/UQtPrint.h"
#include "support/USessionDatabases.h"
#include "support/UTestCluster.h"
#include "support/UTestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct TProgramRun {
    // Stays -1 when the process did not end normally, for example when it crashed or was killed.
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// Runs the program without any display, so that a window run could not start; the
// environment gets the given variables ("NAME=" removes one).
TProgramRun RunProgram(const QStringList& arguments, const QString& dataHome = {},
                       const QStringList& variables = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    // "PGPORT=" has its "=" as the last character and is removed. "HOME=/some/dir" is set to the
    // part after the first "=". A later entry for the same name replaces an earlier one, so the
    // cases' variables override the clean list they follow.
    for (const QString& variable : variables) {
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        if (equals == variable.size() - 1)
            env.remove(variable.left(equals));
        else
            env.insert(variable.left(equals), variable.mid(equals + 1));
    }
    // Removed after the given variables, so a test cannot put a display back.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ROWFERRY_BIN), arguments);
    // -1 waits with no time limit.
    EXPECT_TRUE(process.waitForFinished(-1));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(RowferryProgram, CommandLineRunLogsToFileAndStandardError) {
    QTemporaryDir dir;
    const QString logFile = dir.filePath(QStringLiteral("run.log"));
    const QString message = QStringLiteral(
        "Unknown parameter \"unknown\" (rowferry --help lists them; a value goes after \"=\").");
    const TProgramRun run = RunProgram({"unknown=1", "logfile=" + logFile});
    EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();

    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // The log file ends each line in CRLF, while standard error gets the same stamped line ending
    // in a plain LF.
    EXPECT_TRUE(log.endsWith(QStringLiteral("] [error]\t") + message + QStringLiteral("\r\n")))
        << log.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("] [error]\t") + message + QLatin1Char('\n')))
        << run.Err.toStdString();
}

// The data folder holds only what window runs keep; a command-line run goes on without it.
TEST(RowferryProgram, UnusableDataFolderDoesNotStopACommandLineRun) {
    QTemporaryDir dir;
    // A plain file named Rowferry sits where the program would make its data folder under
    // XDG_DATA_HOME, so that folder cannot be created. The run must still report only the missing
    // session and nothing about creating a folder.
    QFile blocker(dir.filePath(QStringLiteral("Rowferry")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TProgramRun run = RunProgram({"session=x.uld"}, dir.path());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.endsWith("[error]\tsession file: x.uld not exists.\n")) << run.Err.toStdString();
    EXPECT_FALSE(run.Err.contains("Cannot create")) << run.Err.toStdString();
}

TEST(RowferryProgram, HelpAndVersion) {
    const TProgramRun help = RunProgram({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    for (const char* name : {"session=", "workspace=", "logfile=", "source_sql=", "dest_sql=",
                             "sql=", "postgres_username=", "postgres_password=", "postgres_server=",
                             "postgres_database=", "postgres_port=", "postgres_unicode="})
        EXPECT_TRUE(help.Out.contains(QString::fromLatin1(name))) << name;
    // -h must print exactly what --help prints.
    EXPECT_EQ(RunProgram({"-h"}).Out, help.Out);

    const TProgramRun version = RunProgram({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, QStringLiteral("rowferry " ROWFERRY_VERSION "\n"));
}

TEST(RowferryProgram, SqlFileRunsOnTheDatabaseNamedByItsParameter) {
    TTestDatabase db;
    QTemporaryDir dir;
    // The same database serves all three parameters. Each script creates a table named after its
    // parameter, so one run cannot satisfy another's check.
    for (const char* parameter : {"source_sql", "dest_sql", "sql"}) {
        SCOPED_TRACE(parameter);
        const QString script = dir.filePath(QString::fromLatin1(parameter) + ".sql");
        const QString sql = QStringLiteral("create table t_%1 (id int);\r\n"
                                           "insert into t_%1 values (1);\r\n")
                                .arg(QString::fromLatin1(parameter));
        ASSERT_TRUE(WriteWholeFile(script, sql.toUtf8()));
        const QString logFile = dir.filePath(QString::fromLatin1(parameter) + ".log");
        const TProgramRun run = RunProgram(
            QStringList{QString::fromLatin1(parameter) + "=" + script, "logfile=" + logFile} +
            LogonParams(db));
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(db.Scalar("select count(*) from t_" + std::string(parameter)), "1");
        const QString log = ReadWholeFile(logFile);
        EXPECT_TRUE(log.contains("[info]\tstart execute sql.\r\n")) << log.toStdString();
        EXPECT_TRUE(log.contains("[info]\tend execute sql.\r\n")) << log.toStdString();
        EXPECT_FALSE(log.contains("[error]")) << log.toStdString();
    }
}

// Statements run one after another without one enclosing transaction. The table and the first row
// stay, the duplicate insert fails, and the last insert never runs, so the ids read "1".
TEST(RowferryProgram, FailingSqlFileKeepsEarlierStatementsAndFailsTheRun) {
    TTestDatabase db;
    QTemporaryDir dir;
    const QString script = dir.filePath("x.sql");
    ASSERT_TRUE(WriteWholeFile(script, "create table t (id int primary key);\r\n"
                                       "insert into t values (1);\r\n"
                                       "insert into t values (1);\r\n"
                                       "insert into t values (2);\r\n"));
    const QString logFile = dir.filePath("run.log");
    const TProgramRun run =
        RunProgram(QStringList{"source_sql=" + script, "logfile=" + logFile} + LogonParams(db));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(db.Scalar("select string_agg(id::text, ',') from t"), "1");

    const QStringList lines = ReadWholeFile(logFile).split("\r\n");
    auto find = [&](const QString& text) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i;
        return qsizetype(-1);
    };
    // The order checked is: start, the line showing the last statement, the duplicate-key error,
    // end. So the script's text is logged before the failure, and the end line is written even
    // after it.
    const qsizetype start = find("] [info]\tstart execute sql.");
    const qsizetype scriptLine = find("insert into t values (2);");
    const qsizetype failure =
        find("] [error]\texception: duplicate key value violates unique constraint");
    const qsizetype end = find("] [info]\tend execute sql.");
    EXPECT_TRUE(start >= 0 && start < scriptLine && scriptLine < failure && failure < end)
        << ReadWholeFile(logFile).toStdString();
}

TEST(RowferryProgram, FailedLogonIsLoggedAndFailsTheRun) {
    TTestDatabase db;
    QTemporaryDir dir;
    const QString logFile = dir.filePath("run.log");
    QStringList params = LogonParams(db);
    // Index 3 of LogonParams is the password parameter. A wrong one must log the server's
    // authentication error, keep the given password out of the log and never start the script.
    params[3] = "postgres_password=Not-The-Password-42";
    const TProgramRun run = RunProgram(
        QStringList{"source_sql=" + dir.filePath("x.sql"), "logfile=" + logFile} + params);
    EXPECT_EQ(run.ExitCode, 1);
    const QString log = ReadWholeFile(logFile);
    EXPECT_TRUE(log.contains("] [error]\tCan not via cmd login database " + db.Name() + ". "))
        << log.toStdString();
    EXPECT_TRUE(log.contains("password authentication failed")) << log.toStdString();
    EXPECT_FALSE(log.contains("Not-The-Password-42"));
    EXPECT_FALSE(log.contains("start execute sql."));
}

// ps and /proc/PID/cmdline of a running program no longer show a password it was given.
TEST(RowferryProgram, PasswordIsWipedFromTheArgumentList) {
    TTestDatabase db;
    QTemporaryDir dir;
    const QString script = dir.filePath("wait.sql");
    ASSERT_TRUE(WriteWholeFile(script, "select pg_sleep(10);\n"));
    const QString logFile = dir.filePath("run.log");
    QProcess process;
    // The password is given twice, as postgres_password from LogonParams and as Source_Password.
    process.start(QStringLiteral(ROWFERRY_BIN),
                  QStringList{"source_sql=" + script, "logfile=" + logFile,
                              "Source_Password=" + TestServer().Password} +
                      LogonParams(db));
    ASSERT_TRUE(process.waitForStarted());
    // Logged on with the password, so the list was read before it was wiped.
    for (int i = 0; i < 200 && !ReadWholeFile(logFile).contains("start execute sql."); ++i)
        QThread::msleep(50);
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(process.processId()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    // /proc/PID/cmdline holds the arguments separated by NUL bytes.
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    process.kill();
    process.waitForFinished();
    ASSERT_TRUE(ReadWholeFile(logFile).contains("start execute sql."))
        << ReadWholeFile(logFile).toStdString();
    // Each password must be overwritten in place by as many "x" as it had characters, while the
    // server argument stays as given.
    const QByteArray hidden(TestServer().Password.size(), 'x');
    EXPECT_TRUE(arguments.contains("postgres_password=" + hidden)) << arguments.join(' ').data();
    EXPECT_TRUE(arguments.contains("Source_Password=" + hidden)) << arguments.join(' ').data();
    EXPECT_TRUE(arguments.contains("postgres_server=" + TestServer().Host.toUtf8()));
}

// What the logon parameters leave out comes from libpq's environment and ~/.pgpass,
// as for psql; a parameter still wins over the environment.
TEST(RowferryProgram, LibpqEnvironmentFillsWhatParametersLeaveOut) {
    TTestDatabase db;
    QTemporaryDir dir;
    const auto& server = TestServer();
    const QString port = QString::number(server.Port);
    const QString pgpass = dir.filePath("home/.pgpass");
    QDir().mkpath(dir.filePath("home"));
    QFile pgpassFile(pgpass);
    ASSERT_TRUE(pgpassFile.open(QIODevice::WriteOnly));
    // The .pgpass line takes the form host:port:database:user:password, with any database. It is
    // made readable by the owner only, because libpq ignores a .pgpass that group or others can
    // read.
    pgpassFile.write(QStringLiteral("%1:%2:*:%3:%4\n")
                         .arg(server.Host, port, server.User, server.Password)
                         .toUtf8());
    pgpassFile.close();
    QFile::setPermissions(pgpass, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString host = "postgres_server=" + server.Host;
    const QString user = "postgres_username=" + server.User;
    const QString password = "postgres_password=" + server.Password;
    const QString database = "postgres_database=" + db.Name();
    // Nothing of the test's own environment may help.
    const QStringList clean{"PGHOST=", "PGPORT=", "PGUSER=", "PGPASSWORD=", "PGDATABASE=",
                            "PGSSLMODE=", "PGSERVICE=", "HOME=" + dir.filePath("home")};
    struct TCase {
        const char* Name;
        QStringList Arguments;
        QStringList Variables;
        const char* Failure; // nullptr when the script runs
    } cases[] = {
        {"PGPORT", {host, user, password, database}, {"PGPORT=" + port}, nullptr},
        {"PGPASSWORD", {host, "postgres_port=" + port, user, database},
         {"PGPASSWORD=" + server.Password, "HOME=" + dir.path()}, nullptr},
        {"pgpass", {host, "postgres_port=" + port, user, database}, {}, nullptr},
        {"PGHOST PGUSER", {database}, {"PGHOST=" + server.Host, "PGPORT=" + port,
                                       "PGUSER=" + server.User}, nullptr},
        {"PGSSLMODE", {host, "postgres_port=" + port, user, password, database},
         {"PGSSLMODE=require"}, "server does not support SSL, but SSL was required"},
        {"sslmode parameter", {host, "postgres_port=" + port, user, password, database,
                               "postgres_sslmode=disable"}, {"PGSSLMODE=require"}, nullptr},
        {"sslmode refused", {host, "postgres_port=" + port, user, password, database,
                             "postgres_sslmode=require"}, {}, "server does not support SSL"},
    };
    // Numbers the cases so that each gets its own script, log and table t<n>, which is then looked
    // up in pg_tables.
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString script = dir.filePath(QStringLiteral("s%1.sql").arg(++n));
        ASSERT_TRUE(
            WriteWholeFile(script, QStringLiteral("create table t%1 (id int);").arg(n).toUtf8()));
        const QString logFile = dir.filePath(QStringLiteral("r%1.log").arg(n));
        const TProgramRun run = RunProgram(
            QStringList{"sql=" + script, "logfile=" + logFile} + c.Arguments, {}, clean + c.Variables);
        const QString log = ReadWholeFile(logFile);
        if (c.Failure) {
            EXPECT_EQ(run.ExitCode, 1) << log.toStdString();
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.Failure))) << log.toStdString();
        } else {
            EXPECT_EQ(run.ExitCode, 0) << log.toStdString();
            EXPECT_EQ(db.Scalar("select count(*) from pg_tables where tablename = 't" +
                                std::to_string(n) + "'"),
                      "1");
        }
    }
}
