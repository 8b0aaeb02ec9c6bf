#pragma once

#include <QString>

class QWidget;

// The messages and questions of the wizard pages.
void ShowWizardMessage(const QString& text);
bool ConfirmWizard(const QString& question);
// The file the user picks to save into; empty when cancelled.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                        const QString& filter);

#include <functional>

// Runs a control's handler; a failure is logged and shown, and the page goes on.
void RunGuarded(const std::function<void()>& handler);
