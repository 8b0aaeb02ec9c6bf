#pragma once

#include <QString>

// What the main window's wizard actions, its open-session action and the start
// dialog's links call. Both return when the wizard has ended; errors propagate.

// The wizard of a session kind ("TableToTable", "QueryToTable", "TableSetToTable",
// "TableSetToTableSet"), from its first page.
void RunConvertWizard(const QString& convertType);
// The wizard of the file's session kind with the file loaded, from its summary page.
// Raises when the file is no session file.
void OpenSessionInWizard(const QString& fileName);

// Gives the main window its way to the wizards.
void RegisterConvertWizards();
