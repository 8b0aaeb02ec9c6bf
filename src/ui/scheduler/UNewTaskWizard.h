#pragma once

#include "platform/UScheduledTask.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class NewTaskWizard;
}
class TTaskScheduler;
class TTriggerEditor;

// The wizard "Scheduled task wizard": what to run, the task's name and kind of schedule,
// the schedule's details, the account and a last look; Finish stores the task.
class TNewTaskWizard : public QDialog {
    Q_OBJECT
public:
    enum TPage { pgCustomData, pgTaskName, pgTriggerDetails, pgAccountInfo, pgFinish };

    TNewTaskWizard(TTaskScheduler& scheduler, QWidget* parent = nullptr);
    ~TNewTaskWizard() override;

    // Replaces the default application, the program itself.
    void SetApplication(const QString& application);
    int CurrentPage() const;
    // The task stored by Finish.
    const std::optional<TScheduledTask>& Result() const { return FResult; }

private:
    void Next();
    void Back();
    void ShowPage(int page);
    void UpdateButtons();
    bool LeaveTaskName();
    void TakeTrigger();
    bool Finish();
    bool AtStartup() const;

    std::unique_ptr<Ui::NewTaskWizard> FUi;
    TTaskScheduler* FScheduler;
    TTriggerEditor* FTriggerEditor;
    std::optional<TScheduledTask> FTask; // held from "Task Name" on
    std::optional<TScheduledTask> FResult;
};

// Runs the wizard; answers the stored task when it finished.
std::optional<TScheduledTask> RunNewTaskWizard(QWidget* parent, TTaskScheduler& scheduler,
                                               const QString& application);
