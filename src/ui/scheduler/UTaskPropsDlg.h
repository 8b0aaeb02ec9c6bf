#pragma once

#include "platform/UScheduledTask.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TaskPropsDlg;
}
class TTaskScheduler;
class TTriggerEditor;

// A task's properties, "<name> Properties": what it runs, its schedule with its last and
// next run, whether it is enabled and deleted when done, and its comments.
class TTaskPropsDlg : public QDialog {
    Q_OBJECT
public:
    TTaskPropsDlg(TTaskScheduler& scheduler, const TScheduledTask& task, QWidget* parent = nullptr);
    ~TTaskPropsDlg() override;

    // The task as the dialog's controls have it.
    TScheduledTask Task() const;

private:
    void Save();
    void UpdateSchedule();

    std::unique_ptr<Ui::TaskPropsDlg> FUi;
    TTaskScheduler* FScheduler;
    TTriggerEditor* FTriggerEditor;
    TScheduledTask FTask;
};

// Shows the properties of the task of that name; answers true when they were saved.
bool EditTaskProperties(QWidget* parent, TTaskScheduler& scheduler, const QString& name);
// "<long time>, <long date>" in the system's formats; "Never" for none.
QString LongRunTimeText(const std::optional<QDateTime>& time);
