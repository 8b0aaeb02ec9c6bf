/*
 * Edits one scheduled task. The constructor copies the task and loads the controls and trigger
 * editor from it. Task() rebuilds a task from that copy plus the current controls. UpdateSchedule
 * reruns on each trigger, enabled or application change and refreshes the schedule text, next run,
 * delete-when-done box and OK button. OK calls Save, which stores the task and closes only when
 * the scheduler accepts it.
 */
#include "ui/scheduler/UTaskPropsDlg.h"

#include "app/UException.h"
#include "platform/UTaskScheduler.h"
#include "ui/main/UControls.h"
#include "ui/main/UDialogService.h"
#include "ui/scheduler/UTaskSchedulerFactory.h"
#include "ui/scheduler/UTriggerEditor.h"
#include "ui_TaskPropsDlg.h"

#include <QComboBox>
#include <QLocale>

QString LongRunTimeText(const std::optional<QDateTime>& time) {
    if (!time)
        return QStringLiteral("Never");
    const QLocale locale = QLocale::system();
    // Time first, then date, each in the system locale's long format.
    return locale.toString(time->time(), QLocale::LongFormat) + QStringLiteral(", ") +
           locale.toString(time->date(), QLocale::LongFormat);
}

TTaskPropsDlg::TTaskPropsDlg(TTaskScheduler& scheduler, const TScheduledTask& task, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::TaskPropsDlg>()), FScheduler(&scheduler),
      FTriggerEditor(new TTriggerEditor), FTask(task) {
    FUi->setupUi(this);
    setWindowTitle(QStringLiteral("%1 Properties").arg(task.Name));
    FUi->pnlTrigger->layout()->addWidget(FTriggerEditor);
    // Unlike the wizard, this dialog shows the kind combo, so the schedule kind can be changed.
    FTriggerEditor->SetKindChoosable(true);
    // The schedule label's shortcut focuses the editor's kind combo, found by its object name.
    FUi->lblScheduleCaption->setBuddy(GetControl<QComboBox>(FTriggerEditor, "cbbTriggerKind"));
    FTriggerEditor->SetTrigger(task.Trigger);
    FUi->edtName->setText(task.Name);
    FUi->edtApplication->setText(task.Application);
    FUi->edtParameters->setText(task.Parameters);
    FUi->edtWorkDir->setText(task.WorkingDirectory);
    FUi->edtCreator->setText(task.Creator);
    FUi->edtRunAs->setText(scheduler.Account());
    FUi->cbEnabled->setChecked(task.Enabled);
    FUi->cbDeleteWhenDone->setChecked(task.DeleteWhenDone);
    FUi->memComments->setPlainText(task.Comment);
    FUi->lblLastRun->setText(LongRunTimeText(scheduler.RunInfo(task).LastRun));
    connect(FTriggerEditor, &TTriggerEditor::Changed, this, &TTaskPropsDlg::UpdateSchedule);
    connect(FUi->cbEnabled, &QCheckBox::toggled, this, &TTaskPropsDlg::UpdateSchedule);
    connect(FUi->edtApplication, &QLineEdit::textChanged, this, &TTaskPropsDlg::UpdateSchedule);
    connect(FUi->btnBrowse, &QPushButton::clicked, this,
            [this] { BrowseForApplication(this, *FUi->edtApplication); });
    connect(FUi->OKBtn, &QPushButton::clicked, this, &TTaskPropsDlg::Save);
    connect(FUi->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Run once so the labels and OK button match the loaded task before any change.
    UpdateSchedule();
}

TTaskPropsDlg::~TTaskPropsDlg() = default;

TScheduledTask TTaskPropsDlg::Task() const {
    // Starts from the loaded task, so the name and any fields without a control are kept.
    TScheduledTask task = FTask;
    task.Application = FUi->edtApplication->text().trimmed();
    task.Parameters = FUi->edtParameters->text();
    task.WorkingDirectory = FUi->edtWorkDir->text().trimmed();
    task.Creator = FUi->edtCreator->text();
    task.Comment = FUi->memComments->toPlainText();
    task.Enabled = FUi->cbEnabled->isChecked();
    task.Trigger = FTriggerEditor->Trigger();
    // Delete-when-done is kept only for a one-time trigger, even when the box stays checked.
    task.DeleteWhenDone =
        FUi->cbDeleteWhenDone->isChecked() && task.Trigger.Type == TTriggerType::Once;
    return task;
}

void TTaskPropsDlg::UpdateSchedule() {
    const TScheduledTask task = Task();
    // Shows the trigger's problem instead of its schedule while it has one.
    FUi->lblSchedule->setText(task.Trigger.Problem().isEmpty() ? task.Trigger.ScheduleText()
                                                               : task.Trigger.Problem());
    // The next run is computed from the edited task, not the stored one.
    FUi->lblNextRun->setText(LongRunTimeText(FScheduler->NextRunTime(task)));
    FUi->cbDeleteWhenDone->setEnabled(task.Trigger.Type == TTriggerType::Once);
    // OK needs a trigger without problems and a non-empty application.
    FUi->OKBtn->setEnabled(task.Trigger.Problem().isEmpty() && !task.Application.isEmpty());
}

void TTaskPropsDlg::Save() {
    // On a save error the dialog stays open with the user's edits.
    try {
        FScheduler->Save(Task());
    } catch (const TException& e) {
        Dialogs().ShowError(this, e.Message());
        return;
    }
    accept();
}

bool EditTaskProperties(QWidget* parent, TTaskScheduler& scheduler, const QString& name) {
    const std::optional<TScheduledTask> task = scheduler.Find(name);
    // A missing task also returns false, just like a cancelled dialog.
    if (!task)
        return false;
    TTaskPropsDlg dialog(scheduler, *task, parent);
    return Dialogs().Exec(dialog) == QDialog::Accepted;
}
