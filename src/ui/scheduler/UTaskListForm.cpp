/*
 * Shows the scheduler's tasks as one tree row each, with name, schedule, next and last run, status
 * and creator. The toolbar actions are made by AddAction and attached to tool buttons found by
 * object name. UpdateActions enables them from how many rows are selected. RefreshList re-reads
 * the scheduler whenever the window is shown, after a new task, shortly after a run, and when a
 * properties edit is not saved. Deleting removes only the rows whose tasks the scheduler reports
 * as deleted.
 */
#include "ui/scheduler/UTaskListForm.h"

#include "app/UException.h"
#include "platform/UTaskScheduler.h"
#include "ui/main/UControls.h"
#include "ui/main/UDialogService.h"
#include "ui/scheduler/UNewTaskWizard.h"
#include "ui/scheduler/UTaskPropsDlg.h"
#include "ui/scheduler/UTaskSchedulerFactory.h"
#include "ui_TaskListForm.h"

#include <QAction>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

// RefreshList resizes every column from colName to colCreator, so a new column belongs inside that
// range.
enum TColumn { colName, colSchedule, colNextRun, colLastRun, colStatus, colCreator };

// A run started a moment ago has written its record by then.
constexpr int RunRecordDelayMs = 500;

} // namespace

// Returns "Never" for no time; otherwise the time in the system locale's short format.
QString RunTimeText(const std::optional<QDateTime>& time) {
    return time ? QLocale::system().toString(*time, QLocale::ShortFormat) : QStringLiteral("Never");
}

TTaskListForm::TTaskListForm(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::TaskListForm>()), FScheduler(NewTaskScheduler()) {
    FUi->setupUi(this);
    FNewTask =
        AddAction("btnNewTask", "New Task", "New|Creates a new task", &TTaskListForm::NewTask);
    FRun = AddAction("btnRun", "Run", "Run|Runs the task immediately", &TTaskListForm::RunSelected);
    FDelete = AddAction("btnDelete", "Delete", "Delete|Deletes the seleceted task(s)",
                        &TTaskListForm::DeleteSelected);
    FProperties = AddAction("btnProperties", "Properties", "Properties|Displays Properties Dialog",
                            &TTaskListForm::ShowProperties);
    FRefresh = AddAction("btnRefresh", "Refresh", "Refresh|Refreshes the task list",
                         &TTaskListForm::RefreshList);
    FUi->lblHeader->setText(
        QStringLiteral(" Scheduled tasks on %1").arg(TTaskScheduler::ComputerName()));
    connect(FUi->lvTasks, &QTreeWidget::itemSelectionChanged, this, &TTaskListForm::UpdateActions);
    connect(FUi->lvTasks, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double-click opens the properties only while exactly one row is selected.
        if (FProperties->isEnabled())
            ShowProperties();
    });
    connect(FUi->lvTasks, &QWidget::customContextMenuRequested, this, &TTaskListForm::ShowMenu);
    UpdateActions();
}

TTaskListForm::~TTaskListForm() = default;

// Example: name "btnRun" with hint "Run|Runs the task immediately" gives action "actRun", tooltip
// "Run" and status tip "Runs the task immediately". The tool button must exist under that name.
QAction* TTaskListForm::AddAction(const QString& name, const QString& text, const QString& hint,
                                  void (TTaskListForm::*slot)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(QStringLiteral("act") + name.mid(3));
    action->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    action->setStatusTip(hint.section(QLatin1Char('|'), 1));
    connect(action, &QAction::triggered, this, slot);
    connect(action, &QAction::hovered, this,
            [this, action] { FUi->lblStatusBar->setText(action->statusTip()); });
    GetControl<QToolButton>(this, name)->setDefaultAction(action);
    return action;
}

void TTaskListForm::showEvent(QShowEvent* event) {
    // The list is filled when the window is shown, not in the constructor.
    QDialog::showEvent(event);
    RefreshList();
}

// Properties works on exactly one row; run and delete work on one or more.
void TTaskListForm::UpdateActions() {
    const qsizetype selected = FUi->lvTasks->selectedItems().size();
    FProperties->setEnabled(selected == 1);
    FRun->setEnabled(selected > 0);
    FDelete->setEnabled(selected > 0);
}

void TTaskListForm::RefreshList() {
    // Clearing first keeps rows from being duplicated. After a refresh error, the list shows
    // whatever tasks the scheduler still holds.
    FUi->lvTasks->clear();
    try {
        FScheduler->Refresh();
    } catch (const TException& e) {
        Dialogs().ShowError(this, e.Message());
    }
    for (const TScheduledTask& task : FScheduler->Tasks())
        FillRow(*new QTreeWidgetItem(FUi->lvTasks), task);
    for (int column = colName; column <= colCreator; ++column)
        FUi->lvTasks->resizeColumnToContents(column);
    UpdateActions();
}

void TTaskListForm::FillRow(QTreeWidgetItem& row, const TScheduledTask& task) {
    const TTaskRunInfo info = FScheduler->RunInfo(task);
    row.setText(colName, task.Name);
    // The icon is the one the platform shows for the application's file.
    row.setIcon(colName, QFileIconProvider().icon(QFileInfo(task.Application)));
    row.setText(colSchedule, task.Trigger.ScheduleText());
    row.setText(colNextRun, RunTimeText(FScheduler->NextRunTime(task)));
    row.setText(colLastRun, RunTimeText(info.LastRun));
    row.setText(colStatus, info.Status);
    row.setText(colCreator, task.Creator);
}

void TTaskListForm::NewTaskForApplication(const QString& application) {
    // Refreshes only when the wizard stored a task.
    if (RunNewTaskWizard(this, *FScheduler, application))
        RefreshList();
}

void TTaskListForm::NewTask() {
    NewTaskForApplication({});
}

void TTaskListForm::RunSelected() {
    for (int i = 0; i < FUi->lvTasks->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = FUi->lvTasks->topLevelItem(i);
        if (row->isSelected())
            FScheduler->Run(row->text(colName));
    }
    // The refresh is delayed so the last-run and status columns can show the run just started.
    QTimer::singleShot(RunRecordDelayMs, this, &TTaskListForm::RefreshList);
}

void TTaskListForm::DeleteSelected() {
    if (!Dialogs().ConfirmYesNo(this, QStringLiteral("Are you sure you want to delete the "
                                                     "selected task(s)?")))
        return;
    QStringList names;
    QList<QTreeWidgetItem*> rows;
    // Collects the selected names and rows from last to first. Rows are deleted only after the
    // scheduler answers.
    for (int i = FUi->lvTasks->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = FUi->lvTasks->topLevelItem(i);
        if (row->isSelected()) {
            names << row->text(colName);
            rows << row;
        }
    }
    // The failures map task names to messages; a selected row stays in the list only if its name
    // appears there.
    const QMap<QString, QString> failures = FScheduler->DeleteTasks(names);
    for (QTreeWidgetItem* row : rows)
        if (!failures.contains(row->text(colName)))
            delete row;
    if (!failures.isEmpty())
        Dialogs().ShowWarning(this, QStringList(failures.values()).join(QStringLiteral("\n")));
    UpdateActions();
}

void TTaskListForm::ShowProperties() {
    const QList<QTreeWidgetItem*> selected = FUi->lvTasks->selectedItems();
    if (selected.size() != 1)
        return;
    QTreeWidgetItem* row = selected.first();
    // A false result means the task is gone or the edit was cancelled; either way the whole list
    // is re-read.
    if (!EditTaskProperties(this, *FScheduler, row->text(colName))) {
        RefreshList();
        return;
    }
    // After a save, only this row is refilled, from the stored task.
    if (const std::optional<TScheduledTask> task = FScheduler->Find(row->text(colName)))
        FillRow(*row, *task);
}

void TTaskListForm::ShowMenu(const QPoint& at) {
    // Updates first so the menu's actions match the current selection.
    UpdateActions();
    QMenu menu(this);
    if (!FUi->lvTasks->selectedItems().isEmpty())
        menu.addActions({FRun, FDelete, FProperties});
    else
        menu.addActions({FNewTask, FRefresh});
    // The request position is in viewport coordinates and is mapped to screen coordinates.
    menu.exec(FUi->lvTasks->viewport()->mapToGlobal(at));
}

void ShowTaskList(QWidget* parent) {
    TTaskListForm form(parent);
    Dialogs().Exec(form);
}
