/*
 * Runs a copy session through the real cron daemon from start to finish. Two tables are made, and
 * a session file with its shell batch file goes into a folder another account can reach. Two
 * one-time tasks are saved through TTaskScheduler into that account's crontab. The test polls
 * until the copy's run record is finished and the self-deleting task has left the crontab. It then
 * checks the copied rows, the run info of the remaining task, and that the account's own crontab
 * lines were kept in front.
 */
#include "db/postgres/UPostgresDBLogonOption.h"
#include "platform/UTaskScheduler.h"
#include "session/UBatchOptions.h"
#include "support/UQtPrint.h"
#include "support/USessionTestFiles.h"
#include "support/USessionDatabases.h"
#include "support/UTestCronAccount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Owner gets full access and others read and traverse, with no group bits, so an account other
// than the test's own can reach the folder.
QFileDevice::Permissions OpenToAll() {
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
           QFileDevice::ReadOther | QFileDevice::ExeOther;
}

} // namespace

// A session's script scheduled once, a minute or two ahead, and started by the real cron
// daemon that the test command runs: the copy lands, the task shows its run, and a
// one-time task that deletes itself when done is gone afterwards.
TEST(ScheduledRun, CronRunsTheSessionScriptAtItsTime) {
    TTestCronAccount account;
    TTestDatabase source, target;
    // Row 2 holds NULL and row 3 an empty string, so the final comparison checks that the copy
    // keeps the two apart.
    source.Exec("create table src (id int primary key, name text);"
                "insert into src values (1, 'a'), (2, null), (3, '')");
    target.Exec("create table dst (id int primary key, name text)");

    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), OpenToAll()));
    const QString folder = dir.filePath("my sessions");
    ASSERT_TRUE(QDir().mkpath(folder));
    account.Give(folder);
    const QString session = WriteSessionFile(dir, "my sessions/nightly.uld",
                                             "[Load]\nSchema=public\nTable=src\nDestTable=dst\n");
    TPostgresDBLogonOption sourceLogon, targetLogon;
    sourceLogon.LoadFromCmdLine(LogonParams(source));
    targetLogon.LoadFromCmdLine(LogonParams(target));
    TLogonBatchOptions batch;
    batch.Program = QStringLiteral(ROWFERRY_BIN);
    batch.SourceLogonOption = &sourceLogon;
    batch.TargetLogonOption = &targetLogon;
    batch.SessionFile = session;
    batch.LogFile = ReplaceFileExt(session, ".log");
    batch.BatchFile = ReplaceFileExt(session, ".sh");
    batch.CreateBatchFile();
    account.Give(session);
    account.Give(batch.BatchFile);

    // The account's own entries before the scheduler adds its tasks; the last assertion checks
    // they are still at the top.
    const QString otherLines = "# mine\nMAILTO=\"\"\n0 0 31 2 * /usr/bin/true\n";
    account.SetCrontab(otherLines);

    // Cron starts a task at the first second of its minute; leave time to install it.
    QDateTime at = QDateTime::currentDateTime().addSecs(60);
    // Example: at 10:00:50, adding a minute gives 10:01:50, which is truncated to 10:01:00; that
    // is only 10 seconds ahead, so the task moves to 10:02:00. The result is a whole minute at
    // least 20 seconds away.
    at.setTime(QTime(at.time().hour(), at.time().minute()));
    if (QDateTime::currentDateTime().secsTo(at) < 20)
        at = at.addSecs(60);
    TScheduledTask copy;
    copy.Name = "Nightly copy";
    copy.Application = batch.BatchFile;
    copy.Trigger.Type = TTriggerType::Once;
    copy.Trigger.BeginDate = at.date();
    copy.Trigger.StartTime = at.time();
    // The second task copies the first's trigger, so both fire in the same minute; it runs a
    // command that does nothing and asks to be removed after its run.
    TScheduledTask once = copy;
    once.Name = "Once";
    once.Application = "/bin/true";
    once.DeleteWhenDone = true;

    TTaskScheduler scheduler(account.Name(), dir.filePath("tasks"));
    scheduler.Save(copy);
    scheduler.Save(once);
    EXPECT_EQ(scheduler.NextRunTime(copy), at);
    EXPECT_EQ(scheduler.RunInfo(copy).Status, "Has not run");

    const QDateTime deadline = at.addSecs(150);
    auto done = [&] {
        QFile record(scheduler.RecordPath(copy.Name));
        // Done when the copy's run record holds an end line and the self-deleting task's entry is
        // gone from the crontab; polled once a second until the deadline.
        return record.open(QIODevice::ReadOnly) && record.readAll().contains("\nend=") &&
               !account.Crontab().contains("name=Once;");
    };
    while (!done() && QDateTime::currentDateTime() < deadline)
        QThread::sleep(1);
    ASSERT_TRUE(done()) << "cron did not run the tasks by " << deadline.toString().toStdString()
                        << "; crontab:\n"
                        << account.Crontab().toStdString();

    EXPECT_EQ(target.Query("select id::text, name from dst order by id"),
              (std::vector<TTestRow>{{"1", "a"}, {"2", std::nullopt}, {"3", ""}}))
        << ReadWholeFile(batch.LogFile).toStdString();
    // Reread from the crontab, only the copy task remains; a one-time task that has run reports
    // Ready, a last run inside its minute and no next run.
    scheduler.Refresh();
    ASSERT_EQ(scheduler.Tasks().size(), 1);
    const TTaskRunInfo info = scheduler.RunInfo(scheduler.Tasks().first());
    EXPECT_EQ(info.Status, "Ready");
    ASSERT_TRUE(info.LastRun);
    EXPECT_GE(*info.LastRun, at);
    EXPECT_LT(*info.LastRun, at.addSecs(60));
    EXPECT_EQ(scheduler.NextRunTime(scheduler.Tasks().first()), std::nullopt);
    EXPECT_TRUE(account.Crontab().startsWith(otherLines));
}
