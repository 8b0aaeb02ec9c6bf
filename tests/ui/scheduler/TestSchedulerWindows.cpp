/*
 * Drives the scheduling windows through their buttons and fields: the batch-script dialog, the
 * new-task wizard, the task list and the task properties dialog. The fixture installs a scheduler
 * factory, so every window builds its scheduler on the test cron account and a tasks folder inside
 * a temporary directory. Dialogs handlers run when a named modal dialog opens, and canned answers
 * settle confirmations. Each test checks the widgets and also the account's crontab, whose user
 * lines must come through unchanged.
 */
#include "db/postgres/UPostgresDBLogonOption.h"
#include "platform/UCronTab.h"
#include "platform/UTaskScheduler.h"
#include "session/UBatchOptions.h"
#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/USessionTestFiles.h"
#include "support/UTestCronAccount.h"
#include "ui/main/UControls.h"
#include "ui/scheduler/ULogonBatchFileCreateDlg.h"
#include "ui/scheduler/UNewTaskWizard.h"
#include "ui/scheduler/UTaskListForm.h"
#include "ui/scheduler/UTaskPropsDlg.h"
#include "ui/scheduler/UTaskSchedulerFactory.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Asserts the button is enabled before clicking, so a disabled button fails with its name instead
// of the click being silently ignored; the failed assertion returns only from this helper.
void Click(QWidget& form, const QString& name) {
    QAbstractButton* button = GetControl<QAbstractButton>(&form, name);
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clears the field first so the text replaces what was there, and types through key events so the
// field's change handlers run as they would for a user.
void Type(QWidget& form, const QString& name, const QString& text) {
    QLineEdit* edit = GetControl<QLineEdit>(&form, name);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The user's own crontab lines, seeded before each test; every crontab check expects them
// unchanged at the start.
const QString UserLines = "# mine\nMAILTO=\"\"\n";

// The windows on the test account's crontab and a tasks folder of their own.
class SchedulerWindows : public TGuiTest {
protected:
    SchedulerWindows() {
        // Gives other users read and enter rights on the temporary directory, on top of full owner
        // rights, so another account can reach the files inside.
        QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        // Every window that asks for a scheduler gets one on the test account and the tasks
        // subfolder; the destructor resets the factory because this closure captures the fixture.
        SetTaskSchedulerFactory([this] {
            return std::make_unique<TTaskScheduler>(FAccount.Name(), FDir.filePath("tasks"));
        });
        FAccount.SetCrontab(UserLines);
    }
    ~SchedulerWindows() override { SetTaskSchedulerFactory(nullptr); }

    // Fills the trigger fields that several trigger types read, so one helper serves daily, weekly
    // and at-startup tasks.
    TScheduledTask Task(const QString& name, TTriggerType type) const {
        TScheduledTask task;
        task.Name = name;
        task.Application = "/bin/true";
        task.Creator = "tester";
        task.Trigger.Type = type;
        task.Trigger.BeginDate = QDate::currentDate();
        task.Trigger.StartTime = QTime(2, 30);
        task.Trigger.Weekdays = 2 | 16;
        task.Trigger.Days = 1;
        return task;
    }
    // Each call builds a new scheduler through the installed factory, the same way the windows get
    // theirs.
    std::unique_ptr<TTaskScheduler> Scheduler() const { return NewTaskScheduler(); }

    // Drives the wizard from its first page to Finish: a name, a kind (its row) and, when
    // given, the details.
    void DriveWizard(QDialog& wizard, const QString& name, int kind,
                     const std::function<void(QWidget&)>& details = {}) {
        // The first Next leaves the application page, so the name and trigger kind are set on the
        // second page.
        Click(wizard, "btnNext");
        Type(wizard, "edtTaskName", name);
        GetControl<QListWidget>(&wizard, "lbTriggerKind")->setCurrentRow(kind);
        Click(wizard, "btnNext");
        // Without details, the page after the kind is expected to be the user page, as it is for
        // the at-startup kind used later.
        if (details) {
            details(wizard);
            Click(wizard, "btnNext");
        }
        // The user field is expected to default to the test account.
        EXPECT_EQ(GetControl<QLineEdit>(&wizard, "edtUserName")->text(), FAccount.Name());
        Click(wizard, "btnNext");
        // On the last page the Next button reads Finish, so the click that follows saves the task.
        EXPECT_EQ(GetControl<QPushButton>(&wizard, "btnNext")->text(), "&Finish");
        Click(wizard, "btnNext");
    }

    TTestCronAccount FAccount;
    QTemporaryDir FDir;
};

// Collects every column of a row so a whole row can be compared at once.
QStringList RowTexts(QTreeWidgetItem* row) {
    QStringList texts;
    for (int i = 0; i < row->columnCount(); ++i)
        texts << row->text(i);
    return texts;
}

} // namespace

// A saved session gets its script, is scheduled daily, shows in the list, runs now, has its
// time changed and is deleted; the user's own crontab lines stay throughout.
TEST_F(SchedulerWindows, ScriptScheduledRunEditedAndDeletedFromTheWindows) {
    // Writes a one-table load session; its file name decides the default log and script names
    // checked below.
    const QString session = WriteSessionFile(FDir, "daily.uld",
                                             "[Load]\nSchema=shop\nTable=customers\n"
                                             "DestTable=customers\nLoadType=1\n");
    TPostgresDBLogonOption source, target;
    FillLogonOption(source, *Databases.Source);
    FillLogonOption(target, *Databases.Target);
    TLogonBatchFileCreateDlg dialog(&source, &target);
    // Makes the generated script call the built program rather than an installed one.
    dialog.Options().Program = QStringLiteral(ROWFERRY_BIN);
    dialog.SetSessionFile(session);
    // The defaults take the session's folder and base name: daily.uld gives daily.log and daily.sh
    // beside it.
    EXPECT_EQ(GetControl<QLineEdit>(&dialog, "edtLogFile")->text(), FDir.filePath("daily.log"));
    EXPECT_EQ(GetControl<QLineEdit>(&dialog, "edtBatchFile")->text(), FDir.filePath("daily.sh"));

    const QString script = FDir.filePath("daily.sh");
    // The three handlers are registered first and all run inside dialog.Execute: the batch dialog
    // opens the wizard, which is followed by the task list.
    Dialogs->OnDialog("LogonBatchFileCreateDlg", [&](QDialog& d) {
        const QString shown = GetControl<QLabel>(&d, "lblSourceOption")->text();
        // The shown source options must mask the password rather than print it.
        EXPECT_TRUE(shown.contains("postgres_password='******'")) << shown.toStdString();
        EXPECT_FALSE(shown.contains("postgres_password='" + source.Password + "'"));
        EXPECT_EQ(GetControl<QLabel>(&d, "lblTargetType")->text(), "PostgreSQL (Target DB)");
        // An empty log file name is refused and nothing is written.
        GetControl<QLineEdit>(&d, "edtLogFile")->clear();
        // With an empty log name, OK shows a message (checked after Execute), keeps the dialog
        // open and writes no script.
        Click(d, "OKBtn");
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(QFile::exists(script));
        Type(d, "edtLogFile", FDir.filePath("daily.log"));
        Click(d, "btnCreateSchedule");
    });
    Dialogs->OnDialog("NewTaskWizard", [&](QDialog& wizard) {
        EXPECT_EQ(GetControl<QLineEdit>(&wizard, "edtApplication")->text(), script);
        // Row 1 is the kind the list then describes as every day, with its start time set on the
        // details page.
        DriveWizard(wizard, "Nightly copy", 1, [](QWidget& page) {
            GetControl<QTimeEdit>(&page, "tmStart")->setTime(QTime(2, 30));
        });
    });
    Dialogs->OnDialog("TaskListForm", [&](QDialog& list) {
        auto* tasks = GetControl<QTreeWidget>(&list, "lvTasks");
        ASSERT_EQ(tasks->topLevelItemCount(), 1);
        QTreeWidgetItem* row = tasks->topLevelItem(0);
        EXPECT_EQ(row->text(0), "Nightly copy");
        // The columns run name, schedule, next run, last run and status; a new task has a next run
        // but no last run.
        EXPECT_EQ(row->text(1), "At 02:30 every day");
        EXPECT_NE(row->text(2), "Never");
        EXPECT_EQ(row->text(3), "Never");
        EXPECT_EQ(row->text(4), "Has not run");
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(Dialogs->Errors(), QStringList{});
    EXPECT_EQ(Dialogs->Messages(), QStringList{"Please enter log file name."});

    std::optional<TScheduledTask> task = Scheduler()->Find("Nightly copy");
    // A separate scheduler is refreshed so the task is read back from what was stored, not from
    // the windows' memory.
    TTaskScheduler reader(FAccount.Name(), FDir.filePath("tasks"));
    reader.Refresh();
    task = reader.Find("Nightly copy");
    ASSERT_TRUE(task);
    EXPECT_EQ(task->Application, script);
    EXPECT_EQ(task->Parameters, "");
    // The crontab must hold the user lines, then the task's mark line, then its cron line, each
    // ending in a newline.
    EXPECT_EQ(FAccount.Crontab(), UserLines + task->Mark() + "\n" +
                                      TCronTab::TaskLine(*task, reader.Command(task->Name)) + "\n");

    // Run now, as the account cron runs it as.
    for (const QString& file : {FDir.path(), session, script})
        FAccount.Give(file);
    // Before this list runs the task, ownership of the folder, session and script is handed to the
    // account, since the task runs under it.
    TTaskListForm list;
    list.show();
    auto* tasks = GetControl<QTreeWidget>(&list, "lvTasks");
    ASSERT_EQ(tasks->topLevelItemCount(), 1);
    tasks->topLevelItem(0)->setSelected(true);
    Click(list, "btnRun");
    QFile record(reader.RecordPath("Nightly copy"));
    // Polls up to 300 times at 100 ms, about 30 seconds, until the run record holds an end entry;
    // closing each time makes the next open read it afresh.
    for (int i = 0;
         i < 300 && !(record.open(QIODevice::ReadOnly) && record.readAll().contains("\nend="));
         ++i) {
        record.close();
        QTest::qWait(100);
    }
    Click(list, "btnRefresh");
    QTreeWidgetItem* row = tasks->topLevelItem(0);
    // On a failed run, the task's output and the load log are printed to explain why.
    EXPECT_EQ(row->text(4), "Ready")
        << ReadWholeFile(reader.OutputPath("Nightly copy")).toStdString()
        << ReadWholeFile(FDir.filePath("daily.log")).toStdString();
    EXPECT_NE(row->text(3), "Never");
    // Equal row counts on both sides show the script really copied the table.
    EXPECT_EQ(Databases.Target->Scalar("select count(*) from shop.customers"),
              Databases.Source->Scalar("select count(*) from shop.customers"));

    // Its time changed in the properties.
    Dialogs->OnDialog("TaskPropsDlg", [](QDialog& props) {
        EXPECT_EQ(props.windowTitle(), "Nightly copy Properties");
        EXPECT_NE(GetControl<QLabel>(&props, "lblLastRun")->text(), "Never");
        GetControl<QTimeEdit>(&props, "tmStart")->setTime(QTime(4, 15));
        // The schedule label follows the time edit before OK is pressed.
        EXPECT_EQ(GetControl<QLabel>(&props, "lblSchedule")->text(), "At 04:15 every day");
        Click(props, "OKBtn");
    });
    // Each button acts on the selected rows, so the row is selected right before each action.
    tasks->topLevelItem(0)->setSelected(true);
    Click(list, "btnProperties");
    EXPECT_EQ(tasks->topLevelItem(0)->text(1), "At 04:15 every day");
    reader.Refresh();
    EXPECT_EQ(reader.Find("Nightly copy")->Trigger.StartTime, QTime(4, 15));

    // Confirms the delete prompt; afterwards the crontab must be back to the user lines alone.
    Dialogs->AnswerConfirm(true);
    tasks->topLevelItem(0)->setSelected(true);
    Click(list, "btnDelete");
    EXPECT_EQ(tasks->topLevelItemCount(), 0);
    EXPECT_EQ(FAccount.Crontab(), UserLines);
}

// Deletes three rows whose task "b" has already gone from storage: declining changes nothing,
// accepting deletes "a" and "c", and only row "b" is left, with a message.
TEST_F(SchedulerWindows, DeletingThreeTasksKeepsTheRowThatCouldNotBeDeleted) {
    std::unique_ptr<TTaskScheduler> scheduler = Scheduler();
    const QList<TScheduledTask> saved{Task("a", TTriggerType::Daily),
                                      Task("b", TTriggerType::Weekly),
                                      Task("c", TTriggerType::AtStartup)};
    for (const TScheduledTask& task : saved)
        scheduler->Save(task);
    TTaskListForm list;
    list.show();
    auto* tasks = GetControl<QTreeWidget>(&list, "lvTasks");
    ASSERT_EQ(tasks->topLevelItemCount(), 3);
    EXPECT_EQ(
        RowTexts(tasks->topLevelItem(2)),
        (QStringList{"c", "When the computer starts", "Never", "Never", "Has not run", "tester"}));
    // Properties is off with no row selected, and stays off below with all three selected.
    EXPECT_FALSE(GetControl<QToolButton>(&list, "btnProperties")->isEnabled());
    // Another program takes "b" out meanwhile.
    scheduler->Delete("b");

    tasks->selectAll();
    EXPECT_FALSE(GetControl<QToolButton>(&list, "btnProperties")->isEnabled());
    Dialogs->AnswerConfirm(false);
    Click(list, "btnDelete");
    EXPECT_EQ(tasks->topLevelItemCount(), 3);
    Dialogs->AnswerConfirm(true);
    Click(list, "btnDelete");
    ASSERT_EQ(tasks->topLevelItemCount(), 1);
    EXPECT_EQ(tasks->topLevelItem(0)->text(0), "b");
    // Shown records each confirmation with a "confirm: " prefix, so the filter finds the delete
    // prompt.
    EXPECT_EQ(Dialogs->Shown.filter("confirm: ").value(0),
              "confirm: Are you sure you want to delete the selected task(s)?");
    EXPECT_EQ(Dialogs->Messages().value(0), "There is no task \"b\".");
    EXPECT_EQ(FAccount.Crontab(), UserLines);
}

// Reusing an existing task's name must be confirmed, and cancelling the wizard must leave the
// crontab exactly as it was.
TEST_F(SchedulerWindows, WizardAsksBeforeReplacingAndCancelStoresNothing) {
    Scheduler()->Save(Task("Nightly", TTriggerType::Daily));
    const QString before = FAccount.Crontab();
    std::unique_ptr<TTaskScheduler> scheduler = Scheduler();

    TNewTaskWizard wizard(*scheduler);
    wizard.show();
    // Parameters are typed on the first page while the application is left as it is; the second
    // wizard relies on that default.
    Type(wizard, "edtParameters", "-x");
    Click(wizard, "btnNext");
    Type(wizard, "edtTaskName", "Nightly");
    // With a name but no trigger kind chosen yet, Next is disabled.
    EXPECT_FALSE(GetControl<QPushButton>(&wizard, "btnNext")->isEnabled());
    GetControl<QListWidget>(&wizard, "lbTriggerKind")->setCurrentRow(2);
    Dialogs->AnswerConfirm(false);
    // Declining the replace prompt keeps the wizard on the name page.
    Click(wizard, "btnNext");
    EXPECT_EQ(wizard.CurrentPage(), TNewTaskWizard::pgTaskName);
    EXPECT_EQ(Dialogs->Shown.last(),
              "confirm: A task with the name Nightly already exists.  Do you want to replace it?");

    Dialogs->AnswerConfirm(true);
    Click(wizard, "btnNext");
    ASSERT_EQ(wizard.CurrentPage(), TNewTaskWizard::pgTriggerDetails);
    // A weekly schedule needs a weekday.
    for (QCheckBox* box : wizard.findChildren<QCheckBox*>())
        box->setChecked(false);
    EXPECT_FALSE(GetControl<QPushButton>(&wizard, "btnNext")->isEnabled());
    GetControl<QCheckBox>(&wizard, "cbFriday")->setChecked(true);
    // Going back to rename keeps the weekday choice, which still shows on the finish page.
    Click(wizard, "btnBack");
    EXPECT_EQ(wizard.CurrentPage(), TNewTaskWizard::pgTaskName);
    Type(wizard, "edtTaskName", "Weekly");
    // Three Nexts pass the kind, details and user pages to reach the finish page.
    Click(wizard, "btnNext");
    Click(wizard, "btnNext");
    Click(wizard, "btnNext");
    EXPECT_TRUE(GetControl<QLabel>(&wizard, "lblFinishSchedule")->text().endsWith("every Friday"));
    // Cancelling on the finish page leaves no result, and the crontab matches the snapshot.
    Click(wizard, "btnCancel");
    EXPECT_FALSE(wizard.Result());
    EXPECT_EQ(FAccount.Crontab(), before);

    // The program itself as the application gets the task's name after the parameters.
    TNewTaskWizard own(*scheduler);
    own.show();
    Type(own, "edtParameters", "-x");
    // Kind 4 is at startup and has no details page, so no details are given.
    DriveWizard(own, "Nightly run", 4);
    ASSERT_TRUE(own.Result());
    EXPECT_EQ(own.Result()->Application, TBatchOptions::ExePath());
    // The task name is quoted and placed after the typed parameters.
    EXPECT_EQ(own.Result()->Parameters, "-x \"Nightly run\"");
    EXPECT_EQ(own.Result()->Trigger.Type, TTriggerType::AtStartup);
    EXPECT_TRUE(FAccount.Crontab().contains("\n@reboot exec /bin/sh "));
}

// A crontab with a mark line but no task line after it cannot be read; the list shows no rows,
// reports one error and keeps the file as is.
TEST_F(SchedulerWindows, CrontabThatCannotBeReadIsShownAndLeftAlone) {
    const QString broken = UserLines + Task("a", TTriggerType::Daily).Mark() + "\n";
    FAccount.SetCrontab(broken);
    TTaskListForm list;
    list.show();
    EXPECT_EQ(GetControl<QTreeWidget>(&list, "lvTasks")->topLevelItemCount(), 0);
    ASSERT_EQ(Dialogs->Errors().size(), 1);
    EXPECT_TRUE(Dialogs->Errors().first().contains("is left as it is"));

    std::unique_ptr<TTaskScheduler> scheduler = Scheduler();
    TNewTaskWizard wizard(*scheduler);
    wizard.show();
    Click(wizard, "btnNext");
    Type(wizard, "edtTaskName", "b");
    GetControl<QListWidget>(&wizard, "lbTriggerKind")->setCurrentRow(1);
    // Leaving the name page reads the tasks again and fails, so a second error appears and the
    // wizard stays on that page.
    Click(wizard, "btnNext");
    EXPECT_EQ(wizard.CurrentPage(), TNewTaskWizard::pgTaskName);
    EXPECT_EQ(Dialogs->Errors().size(), 2);
    EXPECT_EQ(FAccount.Crontab(), broken);
}
