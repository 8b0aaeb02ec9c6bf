/*
 * Tests the crontab model and the scheduler that keeps tasks as marked lines in an account's
 * crontab, with a runner script and run record per task in a tasks folder. TCronTab reads crontab
 * text into tasks, rejects unreadable task marks with line-numbered messages, and puts or removes
 * a task's mark-and-line pair without moving other lines. TTaskScheduler is driven through a test
 * account, and a second scheduler over the same account reads back what the first wrote. Each
 * fixture test starts from OtherLines and a fresh temporary folder, so tests share no state.
 */
#include "app/UException.h"
#include "platform/UCronTab.h"
#include "platform/UTaskScheduler.h"
#include "support/UQtPrint.h"
#include "support/UTestCronAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Lines of the user's own that every change must keep as they are.
const QString OtherLines = "# the user's own jobs\n"
                           "MAILTO=\"\"\n"
                           "PATH=/usr/local/bin:/usr/bin:/bin\n"
                           "\n"
                           "0 0 31 2 * /usr/bin/true # never\n";

// Fixed application, creator and trigger fields make two tasks built from the same name and type
// compare equal, which the round-trip checks below rely on.
TScheduledTask Task(const QString& name, TTriggerType type) {
    TScheduledTask task;
    task.Name = name;
    task.Application = "/bin/true";
    task.Creator = "tester";
    task.Trigger.Type = type;
    task.Trigger.BeginDate = QDate(2026, 12, 14);
    task.Trigger.StartTime = QTime(2, 30);
    task.Trigger.Weekdays = 2;
    task.Trigger.Days = 1;
    return task;
}

// Each test starts with the test account's crontab holding OtherLines.
class TaskScheduler : public ::testing::Test {
protected:
    // Lets other accounts, the test account among them, list and enter the temporary folder, while
    // only its owner may write there.
    void SetUp() override {
        ASSERT_TRUE(QFile::setPermissions(
            FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                             QFileDevice::ReadOther | QFileDevice::ExeOther));
        // Set in every SetUp so each test begins with exactly these five lines, whatever an
        // earlier test left in the account's crontab.
        FAccount.SetCrontab(OtherLines);
    }

    // The crontab text the tasks give after OtherLines.
    QString TaskLines(const QList<TScheduledTask>& tasks) const {
        // Each task adds its mark line, then its cron line built with the scheduler's command for
        // that name; callers compare whole texts, so the list must be in the order the tasks stand
        // in the crontab.
        QString text;
        for (const TScheduledTask& task : tasks)
            text +=
                task.Mark() + "\n" + TCronTab::TaskLine(task, FScheduler.Command(task.Name)) + "\n";
        return text;
    }
    // Waits until the task's run recorded its end.
    bool WaitForEnd(const QString& name) const {
        // Polls up to 200 times with 50 ms pauses, about ten seconds, and succeeds once a line
        // after the first starts with "end="; a missing or unopenable record counts as not yet
        // ended.
        for (int i = 0; i < 200; ++i) {
            QFile record(FScheduler.RecordPath(name));
            if (record.open(QIODevice::ReadOnly) && record.readAll().contains("\nend="))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    TTestCronAccount FAccount;
    QTemporaryDir FDir;
    // Declared after FAccount and FDir because its initializer reads both, and members are built
    // in declaration order.
    TTaskScheduler FScheduler{FAccount.Name(), FDir.filePath("tasks")};
};

} // namespace

TEST(CronTab, UnreadableTaskMarksAreNamed) {
    const QString mark = Task("a", TTriggerType::Daily).Mark();
    struct TCase {
        QString Text, Message;
    };
    const TCase cases[] = {
        {"x\n" + mark + "\n", "line 2: the task \"a\" has no crontab line"},
        {mark + "\n\n30 2 * * * true\n", "line 1: the task \"a\" has no crontab line"},
        {mark + "\n30 2 * * * true\n" + mark + "\n30 2 * * * true\n",
         "line 3: the task \"a\" is there twice"},
        {"# rowferry-task name=b;trigger=1,x\n30 2 * * * true\n",
         "line 1: the task \"b\" has no readable schedule"},
        {"# rowferry-task application=x\n30 2 * * * true\n", "line 1: a task mark without a name"},
    };
    for (const TCase& c : cases) {
        try {
            TCronTab tab(c.Text);
            ADD_FAILURE() << c.Text.toStdString();
        } catch (const TException& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

TEST(CronTab, OtherLinesStayWhereTheyAre) {
    TCronTab tab("# first\nA=1\n0 1 * * * one");
    // The name and comment hold ";", "=", "%" and a line break, which the mark must carry so the
    // task reads back equal.
    TScheduledTask task = Task("a;b=c %d", TTriggerType::Daily);
    task.Comment = "two\nlines; a=b %";
    tab.Put(task, "cmd");
    const QString line = TCronTab::TaskLine(task, "cmd");
    // Put appends an unknown task after the existing lines, and the last line gains the newline it
    // lacked.
    EXPECT_EQ(tab.Text(), "# first\nA=1\n0 1 * * * one\n" + task.Mark() + "\n" + line + "\n");
    ASSERT_EQ(tab.Tasks().size(), 1);
    EXPECT_EQ(tab.Tasks().first(), task);

    // With a line after the task, Put of a known name must replace the pair in place, not append
    // it.
    TCronTab again(tab.Text() + "# last\n");
    task.Enabled = false;
    task.Trigger.StartTime = QTime(4, 5);
    again.Put(task, "cmd");
    TScheduledTask enabled = task;
    enabled.Enabled = true;
    // A disabled task is written as the enabled task's cron line behind a "#", yet reads back as
    // disabled.
    EXPECT_EQ(again.Text(), "# first\nA=1\n0 1 * * * one\n" + task.Mark() + "\n#" +
                                TCronTab::TaskLine(enabled, "cmd") + "\n# last\n");
    EXPECT_EQ(TCronTab(again.Text()).Tasks().first(), task);
    // Remove is true only while the name is there, and the lines around the pair stay.
    EXPECT_TRUE(again.Remove(task.Name));
    EXPECT_FALSE(again.Remove(task.Name));
    EXPECT_EQ(again.Text(), "# first\nA=1\n0 1 * * * one\n# last\n");
}

TEST_F(TaskScheduler, TasksOfEveryKindKeepTheUsersOtherLines) {
    QList<TScheduledTask> tasks;
    TScheduledTask daily = Task("Nightly copy", TTriggerType::Daily);
    daily.Application = "/opt/my tools/it's.sh";
    daily.Parameters = R"(session="/s/a b.uld" -x $(touch canary))";
    daily.WorkingDirectory = "/tmp/a dir";
    daily.Comment = "copies; 100% = all\nof it";
    // Four trigger types and one disabled task, with an application path holding a space and a
    // single quote and parameters holding a command substitution.
    tasks << daily << Task("weekly", TTriggerType::Weekly)
          << Task("month", TTriggerType::MonthlyDate);
    TScheduledTask startup = Task("at start", TTriggerType::AtStartup);
    startup.Enabled = false;
    tasks << startup;
    for (const TScheduledTask& task : tasks)
        FScheduler.Save(task);
    EXPECT_EQ(FAccount.Crontab(), OtherLines + TaskLines(tasks));

    TTaskScheduler reader(FAccount.Name(), FDir.filePath("tasks"));
    reader.Refresh();
    EXPECT_EQ(reader.Tasks(), tasks);

    // A change replaces the task where it stands.
    tasks[0].Trigger.StartTime = QTime(3, 15);
    // Saving the changed first task through the reader must keep it ahead of the other three.
    tasks[0].Trigger.Interval = 2;
    reader.Save(tasks[0]);
    EXPECT_EQ(FAccount.Crontab(), OtherLines + TaskLines(tasks));
    EXPECT_EQ(reader.Tasks(), tasks);

    const QString runner = FScheduler.RunnerPath("Nightly copy");
    EXPECT_EQ(QFileInfo(runner).owner(), FAccount.Name());
    EXPECT_EQ(QFileInfo(FDir.filePath("tasks")).owner(), FAccount.Name());
    EXPECT_EQ(QFile::permissions(runner) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const QString text = QString::fromUtf8([&] {
        QFile file(runner);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }());
    // Each word is single-quoted, so the double quotes in Parameters go, "session=/s/a b.uld"
    // stays one word and "$(touch canary)" becomes two literal words the shell never runs.
    EXPECT_TRUE(text.contains("cd '/tmp/a dir' && '/opt/my tools/it'\\''s.sh' "
                              "'session=/s/a b.uld' '-x' '$(touch' 'canary)' > \"$output\""))
        << text.toStdString();
    // sh -n only parses the runner, so the quoting is checked without running the task.
    EXPECT_EQ(QProcess::execute("/bin/sh", {"-n", runner}), 0);
}

TEST_F(TaskScheduler, CrontabThatCannotBeReadIsLeftAlone) {
    const QString broken = OtherLines + Task("a", TTriggerType::Daily).Mark() + "\n";
    FAccount.SetCrontab(broken);
    // Reading, saving and deleting must each fail with the same message and leave the crontab byte
    // for byte as it was.
    for (const auto& change : std::initializer_list<std::function<void()>>{
             [&] { FScheduler.Refresh(); },
             [&] { FScheduler.Save(Task("b", TTriggerType::Daily)); },
             [&] { FScheduler.Delete("a"); }}) {
        try {
            change();
            ADD_FAILURE() << "no error";
        } catch (const TException& e) {
            EXPECT_EQ(e.Message(), "The crontab of " + FAccount.Name() +
                                       " is left as it is: it cannot be read as the tasks' "
                                       "crontab (line 6: the task \"a\" has no crontab line).");
        }
        EXPECT_EQ(FAccount.Crontab(), broken);
    }
    TTaskScheduler nobody("rowferry-no-such-user", FDir.filePath("tasks"));
    EXPECT_THROW(nobody.Refresh(), TException);
}

TEST_F(TaskScheduler, DeletingSeveralTasksGoesOnPastOneThatFails) {
    const QList<TScheduledTask> tasks{Task("a", TTriggerType::Daily), Task("b", TTriggerType::Once),
                                      Task("c", TTriggerType::Weekly)};
    for (const TScheduledTask& task : tasks)
        FScheduler.Save(task);
    // Another program takes "b" out meanwhile.
    FAccount.SetCrontab(OtherLines + TaskLines({tasks[0], tasks[2]}));

    // DeleteTasks goes on after a failure and returns only the failed names with their messages;
    // "b" is already gone, yet "a" and "c" lose their crontab lines and runners.
    const QMap<QString, QString> failures = FScheduler.DeleteTasks({"a", "b", "c"});
    EXPECT_EQ(failures.keys(), QStringList{"b"});
    EXPECT_EQ(failures.value("b"), "There is no task \"b\".");
    EXPECT_EQ(FAccount.Crontab(), OtherLines);
    EXPECT_FALSE(QFile::exists(FScheduler.RunnerPath("a")));
    EXPECT_FALSE(QFile::exists(FScheduler.RunnerPath("c")));
}

TEST_F(TaskScheduler, RunRecordsItsStartEndAndStatus) {
    TScheduledTask failing = Task("failing", TTriggerType::Daily);
    failing.Application = "/bin/sh";
    // The one-second sleep keeps the run alive past the 500 ms check below, so it still reads
    // "Running" then; it ends with status 3.
    failing.Parameters = "-c \"sleep 1; exit 3\"";
    TScheduledTask literal = Task("literal", TTriggerType::Weekly);
    literal.Application = "/bin/echo";
    // Echo must print these words unexpanded; a canary file afterwards would mean a shell ran the
    // substitution.
    literal.Parameters = "\"$(touch " + FDir.filePath("canary") + ")\" `id`";
    TScheduledTask disabled = Task("disabled", TTriggerType::Daily);
    disabled.Enabled = false;
    for (const TScheduledTask& task : {failing, literal, disabled})
        FScheduler.Save(task);
    // Before any run the status is "Has not run" with no last run; a disabled task reads
    // "Disabled" and has no next run time.
    EXPECT_EQ(FScheduler.RunInfo(failing).Status, "Has not run");
    EXPECT_EQ(FScheduler.RunInfo(failing).LastRun, std::nullopt);
    EXPECT_EQ(FScheduler.RunInfo(disabled).Status, "Disabled");
    EXPECT_EQ(FScheduler.NextRunTime(disabled), std::nullopt);

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    FScheduler.Run("failing");
    FScheduler.Run("literal");
    QThread::msleep(500);
    EXPECT_EQ(FScheduler.RunInfo(failing).Status, "Running");
    ASSERT_TRUE(WaitForEnd("failing"));
    ASSERT_TRUE(WaitForEnd("literal"));
    const TTaskRunInfo info = FScheduler.RunInfo(failing);
    EXPECT_EQ(info.Status, "Failed (exit status 3)");
    ASSERT_TRUE(info.LastRun);
    EXPECT_GE(*info.LastRun, before);
    EXPECT_LE(*info.LastRun, QDateTime::currentDateTime());
    EXPECT_EQ(FScheduler.RunInfo(literal).Status, "Ready");
    QFile output(FScheduler.OutputPath("literal"));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll(), "$(touch " + FDir.filePath("canary").toUtf8() + ") `id`\n");
    EXPECT_FALSE(QFile::exists(FDir.filePath("canary")));
    EXPECT_EQ(QFileInfo(FScheduler.RecordPath("literal")).owner(), FAccount.Name());
    EXPECT_THROW(FScheduler.Run("nothing"), TException);
}

TEST_F(TaskScheduler, OneTimeTaskRemovesItselfAfterItsScheduledRun) {
    TScheduledTask once = Task("once", TTriggerType::Once);
    once.DeleteWhenDone = true;
    const TScheduledTask daily = Task("daily", TTriggerType::Daily);
    FScheduler.Save(once);
    FScheduler.Save(daily);
    const QString runner = FScheduler.RunnerPath("once");

    // Started by hand it stays; started by cron it goes, with its files.
    EXPECT_EQ(FAccount.RunAs("/bin/sh", {runner}), 0);
    EXPECT_EQ(FAccount.Crontab(), OtherLines + TaskLines({once, daily}));
    // Only with the "cron" argument does the runner of a DeleteWhenDone task remove its crontab
    // pair, runner and run record after running; the other task's runner stays.
    EXPECT_EQ(FAccount.RunAs("/bin/sh", {runner, "cron"}), 0);
    EXPECT_EQ(FAccount.Crontab(), OtherLines + TaskLines({daily}));
    EXPECT_FALSE(QFile::exists(runner));
    EXPECT_FALSE(QFile::exists(FScheduler.RecordPath("once")));
    EXPECT_TRUE(QFile::exists(FScheduler.RunnerPath("daily")));
}
