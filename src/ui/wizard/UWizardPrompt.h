#pragma once

#include <QString>

class QWidget;

// The messages and questions of the wizard pages, through the dialog service.
void ShowWizardMessage(const QString& text);
bool ConfirmWizard(const QString& question);
// Turns a page's input down: the message, then the focus on the control to mend; false.
bool RefuseInput(const QString& message, QWidget* focus);
// The file the user picks to save into; empty when cancelled. The filter is in the
// dialog service's "Description (*.ext)|*.ext" form.
QString AskSaveFileName(QWidget* parent, const QString& filter, const QString& defaultExt,
                        const QString& fileName);

#include <functional>

// Runs a control's handler; a failure is logged and shown, and the page goes on.
void RunGuarded(const std::function<void()>& handler);
