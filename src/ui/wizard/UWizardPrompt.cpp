#include "ui/wizard/UWizardPrompt.h"

#include "app/UApp.h"
#include "app/ULogger.h"
#include "engine/UExceptionMessage.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

void ShowWizardMessage(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Rowferry"), text);
}

bool ConfirmWizard(const QString& question) {
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Rowferry"),
                                 question) == QMessageBox::Yes;
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                        const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, fileName, filter);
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
