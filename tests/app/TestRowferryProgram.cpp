#include "support/UQtPrint.h"
#include "support/UTestCluster.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct TProgramRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// Runs the program without any display, so that a window run could not start.
TProgramRun RunProgram(const QStringList& arguments, const QString& dataHome = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ROWFERRY_BIN), arguments);
    EXPECT_TRUE(process.waitForFinished(-1));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(RowferryProgram, CommandLineRunLogsToFileAndStandardError) {
    QTemporaryDir dir;
    const QString logFile = dir.filePath(QStringLiteral("run.log"));
    const QString message =
        QStringLiteral("Can not logon Source DB, no cmd params, no ini values.");
    const TProgramRun run = RunProgram({"unknown=1", "logfile=" + logFile});
    EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();

    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(log.endsWith(QStringLiteral("] [error]\t") + message + QStringLiteral("\r\n")))
        << log.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("] [error]\t") + message + QLatin1Char('\n')))
        << run.Err.toStdString();
}

TEST(RowferryProgram, UnusableDataFolderEndsTheRunAtStart) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("Rowferry")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TProgramRun run = RunProgram({"session=x.uld"}, dir.path());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, QStringLiteral("Cannot create \"%1\"\n").arg(blocker.fileName()));
}

TEST(RowferryProgram, HelpAndVersion) {
    const TProgramRun help = RunProgram({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    for (const char* name : {"session=", "workspace=", "logfile=", "source_sql=", "dest_sql=",
                             "sql=", "postgres_username=", "postgres_password=", "postgres_server=",
                             "postgres_database=", "postgres_port=", "postgres_unicode="})
        EXPECT_TRUE(help.Out.contains(QString::fromLatin1(name))) << name;
    EXPECT_EQ(RunProgram({"-h"}).Out, help.Out);

    const TProgramRun version = RunProgram({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, QStringLiteral("rowferry " ROWFERRY_VERSION "\n"));
}

namespace {

QStringList LogonParams(const TTestDatabase& db) {
    const auto& server = TestServer();
    return {"postgres_server=" + server.Host, "postgres_port=" + QString::number(server.Port),
            "postgres_username=" + server.User, "postgres_password=" + server.Password,
            "postgres_database=" + db.Name()};
}

QString ReadLog(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(RowferryProgram, SqlFileRunsOnTheDatabaseNamedByItsParameter) {
    TTestDatabase db;
    QTemporaryDir dir;
    for (const char* parameter : {"source_sql", "dest_sql", "sql"}) {
        SCOPED_TRACE(parameter);
        const QString script = dir.filePath(QString::fromLatin1(parameter) + ".sql");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("create table t_%1 (id int);\r\ninsert into t_%1 values (1);\r\n")
                       .arg(QString::fromLatin1(parameter))
                       .toUtf8());
        file.close();
        const QString logFile = dir.filePath(QString::fromLatin1(parameter) + ".log");
        const TProgramRun run = RunProgram(
            QStringList{QString::fromLatin1(parameter) + "=" + script, "logfile=" + logFile} +
            LogonParams(db));
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(db.Scalar("select count(*) from t_" + std::string(parameter)), "1");
        const QString log = ReadLog(logFile);
        EXPECT_TRUE(log.contains("[info]\tstart execute sql.\r\n")) << log.toStdString();
        EXPECT_TRUE(log.contains("[info]\tend execute sql.\r\n")) << log.toStdString();
        EXPECT_FALSE(log.contains("[error]")) << log.toStdString();
    }
}

TEST(RowferryProgram, FailingSqlFileKeepsEarlierStatementsAndFailsTheRun) {
    TTestDatabase db;
    QTemporaryDir dir;
    const QString script = dir.filePath("x.sql");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("create table t (id int primary key);\r\n"
               "insert into t values (1);\r\n"
               "insert into t values (1);\r\n"
               "insert into t values (2);\r\n");
    file.close();
    const QString logFile = dir.filePath("run.log");
    const TProgramRun run =
        RunProgram(QStringList{"source_sql=" + script, "logfile=" + logFile} + LogonParams(db));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(db.Scalar("select string_agg(id::text, ',') from t"), "1");

    const QStringList lines = ReadLog(logFile).split("\r\n");
    auto find = [&](const QString& text) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i;
        return qsizetype(-1);
    };
    const qsizetype start = find("] [info]\tstart execute sql.");
    const qsizetype scriptLine = find("insert into t values (2);");
    const qsizetype failure =
        find("] [error]\texception: duplicate key value violates unique constraint");
    const qsizetype end = find("] [info]\tend execute sql.");
    EXPECT_TRUE(start >= 0 && start < scriptLine && scriptLine < failure && failure < end)
        << ReadLog(logFile).toStdString();
}

TEST(RowferryProgram, FailedLogonIsLoggedAndFailsTheRun) {
    TTestDatabase db;
    QTemporaryDir dir;
    const QString logFile = dir.filePath("run.log");
    QStringList params = LogonParams(db);
    params[3] = "postgres_password=Not-The-Password-42";
    const TProgramRun run = RunProgram(
        QStringList{"source_sql=" + dir.filePath("x.sql"), "logfile=" + logFile} + params);
    EXPECT_EQ(run.ExitCode, 1);
    const QString log = ReadLog(logFile);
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
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("select pg_sleep(10);\n");
    file.close();
    const QString logFile = dir.filePath("run.log");
    QProcess process;
    process.start(QStringLiteral(ROWFERRY_BIN),
                  QStringList{"source_sql=" + script, "logfile=" + logFile,
                              "Source_Password=" + TestServer().Password} +
                      LogonParams(db));
    ASSERT_TRUE(process.waitForStarted());
    // Logged on with the password, so the list was read before it was wiped.
    for (int i = 0; i < 200 && !ReadLog(logFile).contains("start execute sql."); ++i)
        QThread::msleep(50);
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(process.processId()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    process.kill();
    process.waitForFinished();
    ASSERT_TRUE(ReadLog(logFile).contains("start execute sql.")) << ReadLog(logFile).toStdString();
    const QByteArray hidden(TestServer().Password.size(), 'x');
    EXPECT_TRUE(arguments.contains("postgres_password=" + hidden)) << arguments.join(' ').data();
    EXPECT_TRUE(arguments.contains("Source_Password=" + hidden)) << arguments.join(' ').data();
    EXPECT_TRUE(arguments.contains("postgres_server=" + TestServer().Host.toUtf8()));
}
