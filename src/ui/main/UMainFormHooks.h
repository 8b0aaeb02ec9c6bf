#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class TDBObjectFactory;

// What the main window and the object trees reach in other window modules (the
// wizards, the create-table dialog, batch files, the scheduler).
// Each module sets its entry when it registers; an entry left empty makes its
// action say that it is not available yet.
struct TMainFormHooks {
    // Runs the wizard of the kind ("TableToTable", "QueryToTable", "TableSetToTableSet",
    // "TableSetToTable"); with a file name, opens that session file in it.
    static inline std::function<void(QWidget* mainWindow, const QString& kind,
                                     const QString& sessionFile)>
        RunWizard;
    // The new-table command; answers whether a table was created.
    static inline std::function<bool(QWidget* parent, TDBObjectFactory& factory)> CreateNewTable;
    // Shows a table's structure in the create-table dialog, view-only.
    static inline std::function<void(QWidget* parent, TDBObjectFactory& factory,
                                     const QString& schema, const QString& table)>
        ViewTableStruct;
    static inline std::function<void(QWidget* mainWindow)> CreateBatchFile;
    static inline std::function<void(QWidget* mainWindow)> ShowTaskList;

    // "<what> is not available yet."
    static void ShowNotAvailable(QWidget* parent, const QString& what);
};
