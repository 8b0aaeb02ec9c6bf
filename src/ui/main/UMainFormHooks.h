#pragma once

#include <QString>
#include <QWidget>
#include <functional>


// What the main window reaches in the wizard module, which builds on this one.
// The module sets its entry when it registers; an entry left empty makes its
// actions say that they are not available yet.
struct TMainFormHooks {
    // Runs the wizard of the kind ("TableToTable", "QueryToTable", "TableSetToTableSet",
    // "TableSetToTable"); with a file name, opens that session file in it.
    static inline std::function<void(QWidget* mainWindow, const QString& kind,
                                     const QString& sessionFile)>
        RunWizard;

    // "<what> is not available yet."
    static void ShowNotAvailable(QWidget* parent, const QString& what);
};
