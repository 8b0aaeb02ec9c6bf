/*
 * Drives the test account's crontab and files through the crontab and runuser commands, each run
 * as a child process. Every crontab call goes through RunCrontab, which can feed input on stdin
 * and waits with no time limit. RunCrontab reports a non-zero exit as a test failure unless the
 * error output begins with "no crontab for". The constructor and the destructor both remove the
 * crontab, so each test starts and ends without one.
 */
#include "UTestCronAccount.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Closing the write channel ends stdin, so crontab reading "-" sees the end of its input; with no
// input the write is empty. Standard output is read only after the process has finished.
QString RunCrontab(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start("crontab", arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // Listing or removing a missing crontab exits non-zero with "no crontab for". That case is not
    // a failure, so the first -r on a fresh account passes, and so does a -l.
    if (process.exitCode() != 0 && !errors.startsWith("no crontab for"))
        ADD_FAILURE() << "crontab " << arguments.join(' ').toStdString() << ": "
                      << errors.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Throws instead of failing, so a test without the variable stops before any crontab is touched.
TTestCronAccount::TTestCronAccount() : FName(qEnvironmentVariable("ROWFERRY_TEST_CRONUSER")) {
    if (FName.isEmpty())
        throw std::runtime_error("no test account for crontabs: ROWFERRY_TEST_CRONUSER is not set "
                                 "(run the tests through scripts/test.sh, as root)");
    RunCrontab({"-u", FName, "-r"});
}

TTestCronAccount::~TTestCronAccount() {
    RunCrontab({"-u", FName, "-r"});
}

QString TTestCronAccount::Crontab() const {
    return RunCrontab({"-u", FName, "-l"});
}

void TTestCronAccount::SetCrontab(const QString& text) const {
    RunCrontab({"-u", FName, "-"}, text.toUtf8());
}

void TTestCronAccount::Give(const QString& path) const {
    // getpwnam supplies the account's uid and gid. A missing account or a failed chown is one test
    // failure and does not stop the test.
    const passwd* entry = getpwnam(FName.toLocal8Bit().constData());
    if (!entry || chown(QFile::encodeName(path).constData(), entry->pw_uid, entry->pw_gid) != 0)
        ADD_FAILURE() << "cannot give " << path.toStdString() << " to " << FName.toStdString();
}

int TTestCronAccount::RunAs(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.start("runuser", QStringList{"-u", FName, "--", program} + arguments);
    process.waitForFinished(-1);
    // A crashed process answers -1 instead of an exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
