/*
 * A dialog asks where the session file goes and whether a batch file should follow.
 * InstallSessionSaveUI gives the session manager two callbacks: a yes/no question and this dialog.
 * The dialog starts from the request's file name, description, filter and default extension. Both
 * accepting buttons go through Confirm, which completes the name before accepting. The caller
 * reads FileName and MakeBatchFile only after Exec returns Accepted.
 */
#include "ui/wizard/USessionSaveDlg.h"

#include "app/UConvertApp.h"
#include "engine/UExceptionMessage.h"
#include "session/USessionManager.h"
#include "ui/main/UDialogService.h"
#include "ui/wizard/UWizardPrompt.h"
#include "ui_SessionSaveDlg.h"

#include <QAction>
#include <QApplication>

TSessionSaveDlg::TSessionSaveDlg(const TSessionSaveRequest& request, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::TSessionSaveDlg>()), FDefaultExt(request.DefaultExt),
      FFilter(request.FileFilter) {
    FUi->setupUi(this);
    FUi->lblDescription->setText(request.Description);
    FUi->edtSessionFile->setText(request.FileName);
    QAction* browse = FUi->edtSessionFile->addAction(QIcon::fromTheme(QStringLiteral("document-save")),
                                                     QLineEdit::TrailingPosition);
    browse->setText(QStringLiteral("..."));
    // The save prompt starts at the current text. An empty result, as from a cancelled prompt,
    // leaves the field unchanged.
    connect(browse, &QAction::triggered, this, [this] {
        const QString name = AskSaveFileName(this, FFilter, FDefaultExt, FileName());
        if (!name.isEmpty())
            FUi->edtSessionFile->setText(name);
    });
    connect(FUi->btnOK, &QPushButton::clicked, this, [this] { Confirm(false); });
    connect(FUi->btnSaveAndBatch, &QPushButton::clicked, this, [this] { Confirm(true); });
    connect(FUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSessionSaveDlg::~TSessionSaveDlg() = default;

QString TSessionSaveDlg::FileName() const {
    return FUi->edtSessionFile->text();
}

void TSessionSaveDlg::Confirm(bool makeBatchFile) {
    try {
        // The field is overwritten with the completed name so that FileName() returns it after
        // accept. If completion throws, the message is shown, focus returns to the field and the
        // dialog stays open with FMakeBatchFile untouched.
        FUi->edtSessionFile->setText(TSessionSaver::CompleteFileName(FileName(), FDefaultExt));
    } catch (const std::exception& error) {
        ShowWizardMessage(ExceptionMessage(error));
        FUi->edtSessionFile->setFocus();
        return;
    }
    // This is set before accept() so that the value is in place when Exec returns.
    FMakeBatchFile = makeBatchFile;
    accept();
}

void InstallSessionSaveUI() {
    TSessionManager* manager = TConvertApp::GetInstance().GetSessionManager();
    // Without a session manager nothing is installed.
    if (!manager)
        return;
    TSessionSaveUI ui;
    ui.Confirm = [](const QString& question) { return ConfirmWizard(question); };
    ui.SaveDialog = [](const TSessionSaveRequest& request) -> std::optional<TSessionSaveChoice> {
        TSessionSaveDlg dialog(request, QApplication::activeWindow());
        // Cancel, closing the window or any result other than Accepted yields no choice.
        if (Dialogs().Exec(dialog) != QDialog::Accepted)
            return std::nullopt;
        return TSessionSaveChoice{dialog.FileName(), dialog.MakeBatchFile()};
    };
    manager->SetUI(std::move(ui));
}
