#include "ui/main/UWindowRun.h"

#include "app/UApp.h"
#include "ui/main/UCreateTableDlg.h"
#include "ui/main/UDialogService.h"
#include "ui/main/UMainForm.h"
#include "ui/scheduler/ULogonBatchFileCreateDlg.h"


TRowferryApplication::TRowferryApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationDisplayName(QStringLiteral("Rowferry"));
}

bool TRowferryApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const TAbort&) {
    } catch (const std::exception& e) {
        if (TApp::HasInstance())
            TApp::GetInstance().HandleException(QString::fromUtf8(e.what()));
    }
    return false;
}

void RegisterWindowRun() {
    RegisterCreateTableCommand();
    TApp::SetWindowRunner([] {
        RegisterBatchFileStep();
        TMainForm form;
        form.show();
        QApplication::exec();
    });
    TApp::SetErrorReporter([](const QString& message) {
        Dialogs().ShowError(QApplication::activeWindow(), message);
    });
}
