/*
 * Pictures the scheduler windows against a temporary task folder on the test cron account.
 * TShotScheduler points the scheduler factory at that account and folder for its lifetime, so
 * every NewTaskScheduler call reads and writes the same tasks, whether a window or a shot makes
 * it. AddTasks saves tasks with several trigger types and runs one of them, so that task has a run
 * result. Each shot builds the fixture first, then the window. It sets controls as a user would
 * and saves one picture per state. The batch file shot instead pictures a modal dialog through a
 * handler queued on the scripted dialog service.
 */
#include "db/postgres/UPostgresDBLogonOption.h"
#include "platform/UTaskScheduler.h"
#include "support/UGuiTest.h"
#include "support/UScriptedDialogs.h"
#include "support/UShots.h"
#include "support/UTestCronAccount.h"
#include "ui/main/UControls.h"
#include "ui/main/UDialogService.h"
#include "ui/scheduler/ULogonBatchFileCreateDlg.h"
#include "ui/scheduler/UNewTaskWizard.h"
#include "ui/scheduler/UTaskListForm.h"
#include "ui/scheduler/UTaskPropsDlg.h"
#include "ui/scheduler/UTaskSchedulerFactory.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeEdit>

namespace {

// The windows on the test account's crontab, with tasks of every kind.
struct TShotScheduler {
    // Account and Dir are built before this body runs, so the factory can use them. The folder
    // gets full access for its owner and read and traverse access for other accounts.
    TShotScheduler() {
        QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
        // The factory lambda holds this, so the fixture must stay where it is and outlive every
        // scheduler made through it. The destructor clears the factory again.
        SetTaskSchedulerFactory([this] {
            return std::make_unique<TTaskScheduler>(Account.Name(), Dir.filePath("tasks"));
        });
    }
    ~TShotScheduler() { SetTaskSchedulerFactory(nullptr); }

    void AddTasks() {
        std::unique_ptr<TTaskScheduler> scheduler = NewTaskScheduler();
        // Every task starts from the same defaults: today's date, 02:30, and a script path named
        // after the task. The fill lambda then overrides what its trigger kind needs, and Save
        // writes the result.
        auto add = [&](const QString& name, TTriggerType type, auto fill) {
            TScheduledTask task;
            task.Name = name;
            task.Application = "/home/anna/Sessions/" + name + ".sh";
            task.Creator = "anna";
            task.Trigger.Type = type;
            task.Trigger.BeginDate = QDate::currentDate();
            task.Trigger.StartTime = QTime(2, 30);
            fill(task);
            scheduler->Save(task);
        };
        add("nightly-orders", TTriggerType::Daily, [](TScheduledTask&) {});
        // Weekdays, Days and Months take values combined with |, so one task can carry several
        // days or months.
        add("customers-fortnightly", TTriggerType::Weekly, [](TScheduledTask& t) {
            t.Trigger.Interval = 2;
            t.Trigger.Weekdays = 2 | 16;
            t.Trigger.StartTime = QTime(6, 0);
        });
        add("month-end", TTriggerType::MonthlyDow, [](TScheduledTask& t) {
            t.Trigger.WeekOfMonth = TScheduleTrigger::LastWeek;
            t.Trigger.Weekdays = 32;
        });
        add("quarterly-report", TTriggerType::MonthlyDate, [](TScheduledTask& t) {
            t.Trigger.Days = 1u << 14;
            t.Trigger.Months = 1 | 8 | 64 | 512;
        });
        // Three days ahead, so the single run is still in the future when pictured.
        add("migration", TTriggerType::Once, [](TScheduledTask& t) {
            t.Trigger.BeginDate = QDate::currentDate().addDays(3);
            t.Trigger.StartTime = QTime(22, 0);
        });
        // Saved disabled, which gives the list one task that is switched off.
        add("warm-up", TTriggerType::AtStartup, [](TScheduledTask& t) { t.Enabled = false; });
        // Runs a shell that exits with code 2, so after Run this task has a finished run to show.
        add("check", TTriggerType::Daily, [](TScheduledTask& t) {
            t.Application = "/bin/sh";
            t.Parameters = "-c \"exit 2\"";
        });
        // Refresh follows every Save and comes before Run and Find look a task up by name.
        scheduler->Refresh();
        scheduler->Run("check");
        // Polls every 50 ms, at most 100 times (about 5 s), until the status of check is no longer
        // Has not run. The loop ends either way, and then another half second passes.
        for (int i = 0; i < 100 && scheduler->RunInfo(*scheduler->Find("check")).Status ==
                                       QLatin1String("Has not run");
             ++i)
            QThread::msleep(50);
        QThread::msleep(500);
    }

    // Both members are destroyed with the fixture, after the destructor has cleared the factory.
    TTestCronAccount Account;
    QTemporaryDir Dir;
};

// Presses the wizard's btnNext button, which GetControl finds by object name.
void Next(QDialog& wizard) {
    GetControl<QPushButton>(&wizard, "btnNext")->click();
}

} // namespace

ROWFERRY_SHOT(create_batch_file_dialog) {
    TShotScheduler scheduler;
    TPostgresDBLogonOption source, target;
    FillLogonOption(source, *shot.Databases.Source);
    FillLogonOption(target, *shot.Databases.Target);
    TLogonBatchFileCreateDlg dialog(&source, &target);
    dialog.SetSessionFile("/home/anna/Sessions/nightly orders.uld");
    // Execute fills the logon labels before it shows the dialog.
    dynamic_cast<TScriptedDialogs&>(Dialogs()).OnDialog(
        "LogonBatchFileCreateDlg", [&](QDialog& shown) { shot.Save(shown, "create-batch-file"); });
    // The scripted service shows the dialog and runs the queued handler, which saves the picture.
    // The handler leaves the dialog open, so the service rejects it and Execute returns.
    dialog.Execute();
}

ROWFERRY_SHOT(task_list) {
    TShotScheduler scheduler;
    // Tasks are saved before the form is built, so the list shows them along with the check task's
    // run result.
    scheduler.AddTasks();
    TTaskListForm list;
    shot.Save(list, "task-list");
}

ROWFERRY_SHOT(new_task_wizard) {
    TShotScheduler scheduler;
    // The wizard gets its own scheduler from the same factory, so it works on the fixture's
    // folder.
    std::unique_ptr<TTaskScheduler> tasks = NewTaskScheduler();
    TNewTaskWizard wizard(*tasks);
    wizard.SetApplication("/home/anna/Sessions/nightly orders.sh");
    GetControl<QLineEdit>(&wizard, "edtCreator")->setText("anna");
    // Each page is saved after its edits so the picture shows them, and Next follows.
    shot.Save(wizard, "new-task-wizard-1-custom-data");
    Next(wizard);
    GetControl<QLineEdit>(&wizard, "edtTaskName")->setText("Nightly orders");
    GetControl<QListWidget>(&wizard, "lbTriggerKind")->setCurrentRow(2);
    shot.Save(wizard, "new-task-wizard-2-task-name");
    Next(wizard);
    GetControl<QTimeEdit>(&wizard, "tmStart")->setTime(QTime(6, 0));
    GetControl<QCheckBox>(&wizard, "cbMonday")->setChecked(true);
    GetControl<QCheckBox>(&wizard, "cbThursday")->setChecked(true);
    shot.Save(wizard, "new-task-wizard-3-trigger-details");
    Next(wizard);
    shot.Save(wizard, "new-task-wizard-4-account-info");
    Next(wizard);
    shot.Save(wizard, "new-task-wizard-5-finish");
}

ROWFERRY_SHOT(task_properties) {
    TShotScheduler scheduler;
    scheduler.AddTasks();
    std::unique_ptr<TTaskScheduler> tasks = NewTaskScheduler();
    tasks->Refresh();
    // A fresh scheduler, refreshed after AddTasks, finds check together with its run result.
    TTaskPropsDlg dialog(*tasks, *tasks->Find("check"));
    shot.Save(dialog, "task-properties-task");
    // Tabs 0, 1 and 2 of pcProps are pictured in turn.
    GetControl<QTabWidget>(&dialog, "pcProps")->setCurrentIndex(1);
    shot.Save(dialog, "task-properties-schedule");
    GetControl<QTabWidget>(&dialog, "pcProps")->setCurrentIndex(2);
    shot.Save(dialog, "task-properties-settings");
}
