/*
 * Turns the current source and target logons and a session file into a shell script, and can
 * schedule it. Both buttons fill FOptions from the edits, validate it and write the script; OK
 * then reports and opens the script, while Create and Schedule hands it to a task list form shown
 * modally. Execute answers whether either path finished. ShowBatchDialogFor builds the dialog from
 * the application's logons, and RegisterBatchFileStep lets the session manager open it for a
 * session file.
 */
#include "ui/scheduler/ULogonBatchFileCreateDlg.h"

#include "app/UConvertApp.h"
#include "app/UException.h"
#include "db/UDBLogonOption.h"
#include "session/USessionManager.h"
#include "ui/main/UDialogService.h"
#include "ui/scheduler/UTaskListForm.h"
#include "ui_LogonBatchFileCreateDlg.h"

#include <QUrl>

namespace {

// A null option or an empty type name gives an empty label rather than the side suffix alone.
QString TypeText(const TDBLogonOption* option, const QString& side) {
    const QString type = option ? option->GetLogonTypeName() : QString();
    return type.isEmpty() ? type : type + side;
}

// The command line is shown through MaskPasswordText; a null option gives an empty label.
QString OptionText(const TDBLogonOption* option) {
    return option ? MaskPasswordText(option->GetCmdLineText()) : QString();
}

} // namespace

TLogonBatchFileCreateDlg::TLogonBatchFileCreateDlg(TDBLogonOption* sourceLogon,
                                                   TDBLogonOption* targetLogon, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::LogonBatchFileCreateDlg>()),
      FTaskList(new TTaskListForm(this)) {
    FUi->setupUi(this);
    FOptions.SourceLogonOption = sourceLogon;
    FOptions.TargetLogonOption = targetLogon;
    connect(FUi->OKBtn, &QPushButton::clicked, this, &TLogonBatchFileCreateDlg::Ok);
    connect(FUi->btnCreateSchedule, &QPushButton::clicked, this,
            &TLogonBatchFileCreateDlg::CreateAndSchedule);
    connect(FUi->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->btnSessionFile, &QToolButton::clicked, this, [this] {
        const QString file = Dialogs().GetOpenFileName(this, QStringLiteral("All Files (*)|*"), {},
                                                       FUi->edtSessionFile->text());
        if (!file.isEmpty())
            SetSessionFile(file);
    });
    // A file to write: the button fills its edit with the name the user chose.
    const auto saveAs = [this](QToolButton* button, QLineEdit* edit, const QString& filter,
                               const QString& extension) {
        connect(button, &QToolButton::clicked, this, [this, edit, filter, extension] {
            const QString file = Dialogs().GetSaveFileName(this, filter, extension, edit->text());
            if (!file.isEmpty())
                edit->setText(file);
        });
    };
    saveAs(FUi->btnLogFile, FUi->edtLogFile, QStringLiteral("Log files (*.log)|*.log"),
           QStringLiteral("log"));
    saveAs(FUi->btnBatchFile, FUi->edtBatchFile, QStringLiteral("Shell scripts (*.sh)|*.sh"),
           QStringLiteral("sh"));
}

TLogonBatchFileCreateDlg::~TLogonBatchFileCreateDlg() = default;

void TLogonBatchFileCreateDlg::SetSessionFile(const QString& path) {
    FUi->edtSessionFile->setText(path);
    // Choosing a session file overwrites any log and script names typed before with names derived
    // from it by ReplaceFileExt.
    FUi->edtLogFile->setText(ReplaceFileExt(path, QStringLiteral(".log")));
    FUi->edtBatchFile->setText(ReplaceFileExt(path, QStringLiteral(".sh")));
}

bool TLogonBatchFileCreateDlg::Execute() {
    // Reset so that a cancelled run answers false even after an earlier success with the same
    // dialog.
    FResult = false;
    FUi->lblSourceType->setText(TypeText(FOptions.SourceLogonOption, " (Source DB)"));
    FUi->lblTargetType->setText(TypeText(FOptions.TargetLogonOption, " (Target DB)"));
    FUi->lblSourceOption->setText(OptionText(FOptions.SourceLogonOption));
    FUi->lblTargetOption->setText(OptionText(FOptions.TargetLogonOption));
    Dialogs().Exec(*this);
    return FResult;
}

bool TLogonBatchFileCreateDlg::MakeFile() {
    // Names are trimmed before validation, so surrounding spaces never reach the file names.
    FOptions.SessionFile = FUi->edtSessionFile->text().trimmed();
    FOptions.LogFile = FUi->edtLogFile->text().trimmed();
    FOptions.BatchFile = FUi->edtBatchFile->text().trimmed();
    // A failed validation shows FOptions.ErrorMessage and keeps the dialog open; a TException
    // while writing is shown as an error, and other exceptions pass to the caller.
    if (!FOptions.Validate()) {
        Dialogs().ShowMessage(this, FOptions.ErrorMessage);
        return false;
    }
    try {
        FOptions.CreateBatchFile();
    } catch (const TException& e) {
        Dialogs().ShowError(this, e.Message());
        return false;
    }
    return true;
}

void TLogonBatchFileCreateDlg::Ok() {
    if (!MakeFile())
        return;
    Dialogs().ShowMessage(this, QStringLiteral("File ") + FOptions.BatchFile +
                                    QStringLiteral(" Created."));
    // The script is opened with the desktop's handler after the message box is dismissed.
    Dialogs().OpenUrl(QUrl::fromLocalFile(FOptions.BatchFile));
    FResult = true;
    accept();
}

void TLogonBatchFileCreateDlg::CreateAndSchedule() {
    if (!MakeFile())
        return;
    // The script becomes the application of a new task; the dialog then closes as a success
    // whatever the user did in the task list.
    FTaskList->NewTaskForApplication(FOptions.BatchFile);
    Dialogs().Exec(*FTaskList);
    FResult = true;
    accept();
}

void ShowBatchDialog(QWidget* parent) {
    // An empty session file leaves the edits as the form sets them up.
    ShowBatchDialogFor(parent, {});
}

void ShowBatchDialogFor(QWidget* parent, const QString& sessionFile) {
    const TConvertApp& app = TConvertApp::GetInstance();
    TLogonBatchFileCreateDlg dialog(app.GetSourceLogonOption(), app.GetTargetLogonOption(), parent);
    if (!sessionFile.isEmpty())
        dialog.SetSessionFile(sessionFile);
    dialog.Execute();
}

void RegisterBatchFileStep() {
    // Without a session manager nothing is registered; the dialog opened by the step has no parent
    // window.
    if (TSessionManager* manager = TConvertApp::GetInstance().GetSessionManager())
        manager->SetBatchFileStep(
            [](const QString& sessionFile) { ShowBatchDialogFor(nullptr, sessionFile); });
}
