#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TaskListForm;
}
class QAction;
class QTreeWidgetItem;
class TTaskScheduler;
struct TScheduledTask;

// The window "Task Scheduler": the tasks of the user's crontab with their schedule, next
// and last run and status; new, run, delete, properties and refresh.
class TTaskListForm : public QDialog {
    Q_OBJECT
public:
    explicit TTaskListForm(QWidget* parent = nullptr);
    ~TTaskListForm() override;

    TTaskScheduler& Scheduler() { return *FScheduler; }

    // Runs the new-task wizard for the application; refreshes when it finished.
    void NewTaskForApplication(const QString& application);
    void RefreshList();
    void NewTask();
    void RunSelected();
    void DeleteSelected();
    void ShowProperties();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillRow(QTreeWidgetItem& row, const TScheduledTask& task);
    void UpdateActions();
    void ShowMenu(const QPoint& at);
    QAction* AddAction(const QString& name, const QString& text, const QString& hint,
                       void (TTaskListForm::*slot)());

    std::unique_ptr<Ui::TaskListForm> FUi;
    std::unique_ptr<TTaskScheduler> FScheduler;
    QAction* FNewTask = nullptr;
    QAction* FRun = nullptr;
    QAction* FDelete = nullptr;
    QAction* FProperties = nullptr;
    QAction* FRefresh = nullptr;
};

// "Tools" > "Scheduled Tasks": the task list, shown modally.
void ShowTaskList(QWidget* parent);
// A date and time as the task list and the properties show it; "Never" for none.
QString RunTimeText(const std::optional<QDateTime>& time);
