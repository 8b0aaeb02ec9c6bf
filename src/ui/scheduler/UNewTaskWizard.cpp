/*
 * Runs the five-page wizard that builds and stores one scheduled task. Next and Back move between
 * pages, and UpdateButtons decides after every change whether the current page lets the user go
 * on. Leaving "Task Name" builds FTask from the pages so far, after refreshing the scheduler to
 * check for a task with the same name. TakeTrigger then copies the trigger editor's schedule into
 * it. Finish saves the task and only then sets FResult, which RunNewTaskWizard returns. A startup
 * trigger skips the trigger-details page in both directions.
 */
#include "ui/scheduler/UNewTaskWizard.h"

#include "app/UException.h"
#include "platform/UTaskScheduler.h"
#include "session/UBatchOptions.h"
#include "ui/main/UDialogService.h"
#include "ui/scheduler/UTaskSchedulerFactory.h"
#include "ui/scheduler/UTriggerEditor.h"
#include "ui_NewTaskWizard.h"

namespace {

// Comments still equal to this placeholder text are stored as empty.
const QString CommentsPreset = QStringLiteral("Type your comments here...");

// One word of a parameter line, as the task's command line splits it.
QString ParameterWord(const QString& text) {
    if (!text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('"')) && !text.isEmpty())
        return text;
    return QLatin1Char('"') +
           QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"\"")) + QLatin1Char('"');
}

} // namespace

// The application defaults to the program's own executable, the creator to the current user and
// the run-as name to the scheduler's account.
TNewTaskWizard::TNewTaskWizard(TTaskScheduler& scheduler, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::NewTaskWizard>()), FScheduler(&scheduler),
      FTriggerEditor(new TTriggerEditor) {
    FUi->setupUi(this);
    // Adding the editor to the page's layout reparents it, so the dialog owns and deletes it.
    FUi->pgTriggerDetails->layout()->addWidget(FTriggerEditor);
    FUi->edtApplication->setText(TBatchOptions::ExePath());
    FUi->edtCreator->setText(TTaskScheduler::CurrentUserName());
    FUi->edtUserName->setText(scheduler.Account());
    connect(FUi->btnNext, &QPushButton::clicked, this, &TNewTaskWizard::Next);
    connect(FUi->btnBack, &QPushButton::clicked, this, &TNewTaskWizard::Back);
    connect(FUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->btnBrowse, &QPushButton::clicked, this,
            [this] { BrowseForApplication(this, *FUi->edtApplication); });
    connect(FUi->edtApplication, &QLineEdit::textChanged, this, &TNewTaskWizard::UpdateButtons);
    connect(FUi->edtTaskName, &QLineEdit::textChanged, this, &TNewTaskWizard::UpdateButtons);
    connect(FUi->lbTriggerKind, &QListWidget::currentRowChanged, this,
            &TNewTaskWizard::UpdateButtons);
    connect(FTriggerEditor, &TTriggerEditor::Changed, this, &TNewTaskWizard::UpdateButtons);
    ShowPage(pgCustomData);
}

TNewTaskWizard::~TNewTaskWizard() = default;

// An empty application keeps the default set by the constructor.
void TNewTaskWizard::SetApplication(const QString& application) {
    if (!application.isEmpty())
        FUi->edtApplication->setText(application);
}

int TNewTaskWizard::CurrentPage() const {
    return FUi->pcPages->currentIndex();
}

bool TNewTaskWizard::AtStartup() const {
    // Compares the list row with the editor's kind index, so the list's rows must stay in the same
    // order as the trigger editor's kinds.
    return FUi->lbTriggerKind->currentRow() == TTriggerEditor::KindIndexOf(TTriggerType::AtStartup);
}

void TNewTaskWizard::ShowPage(int page) {
    FUi->pcPages->setCurrentIndex(page);
    if (page == pgTaskName)
        FTask.reset(); // Next makes it again from the pages before, name included
    // FTask is missing here only if the finish page is reached without passing "Task Name".
    if (page == pgFinish && FTask) {
        FUi->lblFinishName->setText(FTask->Name);
        FUi->lblFinishSchedule->setText(FTask->Trigger.ScheduleText());
    }
    FUi->btnNext->setText(page == pgFinish ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
    UpdateButtons();
}

// The finish page has no check and always lets the user go on; Back is disabled only on the first
// page.
void TNewTaskWizard::UpdateButtons() {
    bool canGoOn = true;
    switch (CurrentPage()) {
    case pgCustomData:
        canGoOn = !FUi->edtApplication->text().trimmed().isEmpty();
        break;
    case pgTaskName:
        canGoOn =
            !FUi->edtTaskName->text().trimmed().isEmpty() && FUi->lbTriggerKind->currentRow() >= 0;
        break;
    case pgTriggerDetails:
        canGoOn = FTriggerEditor->Trigger().Problem().isEmpty();
        break;
    case pgAccountInfo:
        canGoOn = !FUi->edtUserName->text().trimmed().isEmpty();
        break;
    }
    FUi->btnNext->setEnabled(canGoOn);
    FUi->btnBack->setEnabled(CurrentPage() != pgCustomData);
}

bool TNewTaskWizard::LeaveTaskName() {
    const QString name = FUi->edtTaskName->text().trimmed();
    try {
        // Refreshing first lets Find see tasks added elsewhere; if it fails, the wizard stays on
        // this page.
        FScheduler->Refresh();
    } catch (const TException& e) {
        Dialogs().ShowError(this, e.Message());
        return false;
    }
    if (FScheduler->Find(name) &&
        !Dialogs().ConfirmYesNo(this, QStringLiteral("A task with the name %1 already exists.  "
                                                     "Do you want to replace it?")
                                          .arg(name)))
        return false;
    FTask.emplace();
    FTask->Name = name;
    const QString application = FUi->edtApplication->text().trimmed();
    FTask->Application = application;
    FTask->Parameters = FUi->edtParameters->text();
    // When the task runs this program, the task name is appended as one parameter word. Example:
    // parameters "-x" and name "Night run" give -x "Night run".
    if (application == TBatchOptions::ExePath())
        FTask->Parameters += QLatin1Char(' ') + ParameterWord(name);
    FTask->WorkingDirectory = FUi->edtWorkDir->text().trimmed();
    const QString comments = FUi->memComments->toPlainText();
    FTask->Comment = comments == CommentsPreset ? QString() : comments;
    FTask->Creator = FUi->edtCreator->text();
    // The editor takes the kind chosen in the list, so its details page matches it. The trigger is
    // taken now because a startup task never visits that page.
    FTriggerEditor->SetKindIndex(FUi->lbTriggerKind->currentRow());
    TakeTrigger();
    return true;
}

// Runs both when leaving "Task Name" and when leaving the details page, so edits made on the
// details page replace the first copy.
void TNewTaskWizard::TakeTrigger() {
    FTask->Trigger = FTriggerEditor->Trigger();
    // A one-time task has nothing left to do after its run.
    FTask->DeleteWhenDone = FTask->Trigger.Type == TTriggerType::Once;
}

// If saving fails, the dialog stays open and FResult stays empty.
bool TNewTaskWizard::Finish() {
    try {
        FScheduler->Save(*FTask);
    } catch (const TException& e) {
        Dialogs().ShowError(this, e.Message());
        return false;
    }
    FResult = FTask;
    return true;
}

void TNewTaskWizard::Next() {
    switch (CurrentPage()) {
    case pgCustomData:
        ShowPage(pgTaskName);
        break;
    case pgTaskName:
        if (LeaveTaskName())
            ShowPage(AtStartup() ? pgAccountInfo : pgTriggerDetails);
        break;
    case pgTriggerDetails:
        TakeTrigger();
        ShowPage(pgAccountInfo);
        break;
    case pgAccountInfo:
        ShowPage(pgFinish);
        break;
    case pgFinish:
        if (Finish())
            accept();
        break;
    }
}

void TNewTaskWizard::Back() {
    switch (CurrentPage()) {
    case pgAccountInfo:
        // Mirrors the skip in Next: from the account page, a startup task goes back to "Task
        // Name", which resets FTask.
        ShowPage(AtStartup() ? pgTaskName : pgTriggerDetails);
        break;
    default:
        ShowPage(qMax(0, CurrentPage() - 1));
        break;
    }
}

// Returns nothing when the wizard is cancelled; an empty application keeps the default.
std::optional<TScheduledTask> RunNewTaskWizard(QWidget* parent, TTaskScheduler& scheduler,
                                               const QString& application) {
    TNewTaskWizard wizard(scheduler, parent);
    wizard.SetApplication(application);
    Dialogs().Exec(wizard);
    return wizard.Result();
}
