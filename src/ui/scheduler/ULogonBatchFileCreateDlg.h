#pragma once

#include "session/UBatchOptions.h"

#include <QDialog>
#include <memory>

namespace Ui {
class LogonBatchFileCreateDlg;
}
class TDBLogonOption;
class TTaskListForm;

// "Create Batch File": the script that runs a saved session unattended, with the logons
// in use put into the session file; from here the script can be scheduled.
class TLogonBatchFileCreateDlg : public QDialog {
    Q_OBJECT
public:
    // Either logon may be absent; they are only read.
    TLogonBatchFileCreateDlg(TDBLogonOption* sourceLogon, TDBLogonOption* targetLogon,
                             QWidget* parent = nullptr);
    ~TLogonBatchFileCreateDlg() override;

    // The session file, and the log file and script beside it named after it.
    void SetSessionFile(const QString& path);
    // Shows the dialog; answers whether a script was made.
    bool Execute();

    TLogonBatchOptions& Options() { return FOptions; }
    TTaskListForm& TaskList() { return *FTaskList; }

private:
    // Validates and writes; shows what went wrong and answers false otherwise.
    bool MakeFile();
    void Ok();
    void CreateAndSchedule();

    std::unique_ptr<Ui::LogonBatchFileCreateDlg> FUi;
    TLogonBatchOptions FOptions;
    TTaskListForm* FTaskList; // a child window of the dialog
    bool FResult = false;
};

// The main window's "Create Batch File", with the logons in use.
void ShowBatchDialog(QWidget* parent);
// After "Save && Make Batch File": the dialog for the saved session file.
void ShowBatchDialogFor(QWidget* parent, const QString& sessionFile);
// Has saving a session with "Save && Make Batch File" go on to the dialog.
void RegisterBatchFileStep();
