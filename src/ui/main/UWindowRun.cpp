/*
 * Connects the window run to the core application: the QApplication subclass catches exceptions
 * thrown during event delivery, and RegisterWindowRun installs the SSH host-key question, the
 * main-window runner and the error reporter.
 */
#include "ui/main/UWindowRun.h"

#include "app/UApp.h"
#include "db/USSHConnection.h"
#include "ui/main/UCreateTableDlg.h"
#include "ui/main/UDialogService.h"
#include "ui/main/UMainForm.h"
#include "ui/scheduler/ULogonBatchFileCreateDlg.h"

#include <QThread>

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

namespace {
// Asks the user about an unknown SSH server key; a tunnel may connect off the
// window's thread, so the question is put on the window's thread.
bool AskHostKey(const TSshHostKey& key) {
    bool trusted = false;
    const auto ask = [&] {
        trusted = Dialogs().ConfirmYesNo(QApplication::activeWindow(),
                                         TSSHConnection::HostKeyQuestion(key));
    };
    // From another thread the question is queued to the GUI thread and this thread blocks until it
    // is answered; a blocking queued call from the GUI thread itself would deadlock, hence the
    // direct branch.
    if (QThread::currentThread() == qApp->thread())
        ask();
    else
        QMetaObject::invokeMethod(qApp, ask, Qt::BlockingQueuedConnection);
    return trusted;
}
} // namespace

void RegisterWindowRun() {
    RegisterCreateTableCommand();
    TSSHConnection::SetDefaultHostKeyDecision(AskHostKey);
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
