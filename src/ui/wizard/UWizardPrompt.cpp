/*
 * Routes the wizard's messages, questions and save-file prompts through the dialog service, with
 * the active window as parent where none is given. RunGuarded wraps control handlers so a failure
 * is logged and shown instead of leaving the handler.
 */
#include "ui/wizard/UWizardPrompt.h"

#include "app/UApp.h"
#include "app/ULogger.h"
#include "engine/UExceptionMessage.h"
#include "ui/main/UDialogService.h"

#include <QApplication>
#include <QWidget>

void ShowWizardMessage(const QString& text) {
    Dialogs().ShowMessage(QApplication::activeWindow(), text);
}

bool RefuseInput(const QString& message, QWidget* focus) {
    ShowWizardMessage(message);
    focus->setFocus();
    // Always false, so a check can end with return RefuseInput(...).
    return false;
}

bool ConfirmWizard(const QString& question) {
    return Dialogs().ConfirmYesNo(QApplication::activeWindow(), question);
}

QString AskSaveFileName(QWidget* parent, const QString& filter, const QString& defaultExt,
                        const QString& fileName) {
    return Dialogs().GetSaveFileName(parent, filter, defaultExt, fileName);
}

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const TAbort&) {
    } catch (const std::exception& error) {
        const QString message = ExceptionMessage(error);
        TLog::GetLogger().Error(message);
        ShowWizardMessage(message);
    }
}
