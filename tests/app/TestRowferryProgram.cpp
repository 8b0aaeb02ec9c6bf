#include "support/UQtPrint.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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
