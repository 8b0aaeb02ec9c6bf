#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class TDBDictionary;
class TDBObjectFactory;

// A child window of the main window that runs SQL on one database.
class TSqlChildForm : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The editor loads the file.
    virtual void LoadSqlFile(const QString& fileName) = 0;
    // The editor gets the statement and runs it.
    virtual void RunStatement(const QString& sql) = 0;
};

// What the main window and the object trees reach in other window modules (the
// wizards, the SQL window, the create-table dialog, batch files, the scheduler).
// Each module sets its entry when it registers; an entry left empty makes its
// action say that it is not available yet.
struct TMainFormHooks {
    // Runs the wizard of the kind ("TableToTable", "QueryToTable", "TableSetToTableSet",
    // "TableSetToTable"); with a file name, opens that session file in it.
    static inline std::function<void(QWidget* mainWindow, const QString& kind,
                                     const QString& sessionFile)>
        RunWizard;
    // A new SQL window on the factory's connection; the main window puts it in a tab.
    static inline std::function<TSqlChildForm*(TDBObjectFactory& factory)> NewSqlForm;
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
