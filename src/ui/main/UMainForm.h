#pragma once

#include <QMainWindow>
#include <memory>

namespace Ui {
class MainForm;
}
class QMenu;
class QToolButton;
class TDBFacade;
class TDBObjectFactory;
class TDBObjectView;
class TMDIPager;
class TSqlForm;
class TSqlMruList;

// The main window: logs on to the source and target databases, shows their object
// trees, holds the SQL windows behind a strip of tabs and starts the copy wizards.
// The database factories are the application's.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    TMainForm(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent = nullptr);
    ~TMainForm() override;

    // What showing the window does once: log on unless both sides are up, then the
    // start dialog once when enabled.
    void FormShow();
    void Logon();
    void Logoff();
    bool IsLoggedOn() const;
    // The copy wizards by kind index (TSessionKindIndex); with a file, opens it.
    void RunWizard(int kind);
    void OpenSession(int kind);
    void OpenSessionFile(int kind, const QString& fileName);
    void ShowStartDialog();
    void ShowStartDialogOnce();

    TMDIPager& Pager() const { return *FPager; }
    TDBObjectView& SourceView() const { return *FSourceView; }
    TDBObjectView& TargetView() const { return *FTargetView; }
    // Puts a child window into a tab (SQL windows and other tools).
    void OpenChildForm(QWidget* child, const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateMenusAndButtons();
    void SetLoggedOn(bool on);
    QString Prefix(bool source) const;
    void ShowQuery(bool source);
    void OpenSqlFile(bool source);
    void OpenSqlFile(bool source, const QString& fileName);
    void FillRecentSqlFiles();
    void ViewTableData(bool source);
    void ViewData(bool source, const QString& statement);
    void ShowDBInfo();
    void ShowLog();
    void ShowAbout();
    void OpenExceptionFile();
    TSqlForm* NewSqlForm(bool source, const QString& caption);

    std::unique_ptr<Ui::MainForm> FUi;
    bool FStartDialogShown = false;
    bool FShownOnce = false;
    bool FFormShowDone = false;
    std::unique_ptr<TMDIPager> FPager;
    std::unique_ptr<TDBFacade> FSourceFacade;
    std::unique_ptr<TDBFacade> FTargetFacade;
    TDBObjectFactory& FSource;
    TDBObjectFactory& FTarget;
    std::unique_ptr<TDBObjectView> FSourceView;
    std::unique_ptr<TDBObjectView> FTargetView;
    QMenu* FWizardMenu = nullptr;
    QMenu* FSessionMenu = nullptr;
    QMenu* FQueryMenu = nullptr;
    QMenu* FSourceTreeMenu = nullptr;
    QMenu* FTargetTreeMenu = nullptr;
    std::unique_ptr<TSqlMruList> FRecentSqlFiles;
    QMenu* FRecentSqlMenu = nullptr;
    QList<QToolButton*> FLogonButtons; // btnWizard, btnQuery, btnSession, btnTaskList
};
