/*
 * Builds the main window's menus and tool buttons, connects every action to a handler, and keeps
 * their enabled state in step with the logon of both database sides. Each side has a facade
 * (connection state, provider and connection names) and an object view (its tree), both made over
 * that side's factory. Logon fills both trees; logoff clears them and closes every tabbed child.
 * SQL windows are made here and handed to the pager, which owns their tabs, while wizards and
 * sessions go through TMainFormHooks. The first show of the window queues FormShow, which offers
 * logon and then the start dialog.
 */
#include "ui/main/UMainForm.h"

#include "app/UAppSettings.h"
#include "app/UDBConvertApp.h"
#include "app/UDBGlobalStore.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "platform/UAppPaths.h"
#include "ui/main/UDBFacade.h"
#include "ui/main/UDBInfoDlg.h"
#include "ui/main/UDBObjectView.h"
#include "ui/main/UDBToDBLogonForm.h"
#include "ui/main/UDialogService.h"
#include "ui/main/UHelp.h"
#include "ui/main/ULogViewerForm.h"
#include "ui/main/UMDIPager.h"
#include "ui/main/UMainFormHooks.h"
#include "ui/main/USessionKinds.h"
#include "ui/main/USqlForm.h"
#include "ui/main/USqlMruList.h"
#include "ui/main/UStartTaskDlg.h"
#include "ui/scheduler/ULogonBatchFileCreateDlg.h"
#include "ui/scheduler/UTaskListForm.h"
#include "ui_MainForm.h"

#include <QFileInfo>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <libpq-fe.h>
#include <libssh/libssh.h>

namespace {
// Turns a factory pointer from the global store into a reference, throwing TException when it is
// null, so the default constructor fails before any member is built over a missing factory.
TDBObjectFactory& AppFactory(TDBObjectFactory* factory) {
    if (!factory)
        throw TException(QStringLiteral("TDBConvertApp not create."));
    return *factory;
}
} // namespace

// Delegates to the main constructor with the application's source and target factories.
TMainForm::TMainForm(QWidget* parent)
    : TMainForm(AppFactory(TDBGlobalStore::SourceDBObjectFactory),
                AppFactory(TDBGlobalStore::TargetDBObjectFactory), parent) {}

TMainForm::TMainForm(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent)
    : QMainWindow(parent), FUi(std::make_unique<Ui::MainForm>()), FSource(source),
      FTarget(target) {
    FUi->setupUi(this);
    // The facades and the pager are made before CreateMenusAndButtons, whose handlers and
    // connections use FSourceFacade and FPager.
    FSourceFacade = std::make_unique<TDBFacade>(source);
    FTargetFacade = std::make_unique<TDBFacade>(target);
    FPager = std::make_unique<TMDIPager>(*FUi->pgcChild, *FUi->stkChild, *this);
    // The tree pane starts 233 pixels wide and the tab area gets the rest, e.g. 767 of a
    // 1000-pixel window; stretch factor 1 on the second pane makes it, not the trees, take any
    // later resize.
    FUi->splMain->setSizes({233, width() - 233});
    FUi->splMain->setStretchFactor(1, 1);
    CreateMenusAndButtons();
    // The views need the tree popups that CreateMenusAndButtons makes, so they come after it; the
    // callback given to each view triggers that side's View Table Data action.
    FSourceView = std::make_unique<TDBObjectView>(
        *FUi->tvSourceDB, *FUi->lblSourceSchema, *FUi->cbbSourceSchema, DBObjectIcons(),
        *FSourceTreeMenu, [this] { FUi->actSourceViewTableData->trigger(); });
    FTargetView = std::make_unique<TDBObjectView>(
        *FUi->tvTargetDB, *FUi->lblTargetSchema, *FUi->cbbTargetSchema, DBObjectIcons(),
        *FTargetTreeMenu, [this] { FUi->actTargetViewTableData->trigger(); });
    FUi->mniAbout->setText(QStringLiteral("About Rowferry"));
    setWindowTitle(QStringLiteral("Rowferry"));
    // Starts logged off, so every action that needs a connection stays disabled until Logon
    // succeeds.
    SetLoggedOn(false);
    setWindowTitle(QStringLiteral("Rowferry"));
}

TMainForm::~TMainForm() {
    // Closes the child windows while the pager is still alive; members are destroyed only after
    // this body.
    FPager->CloseAll();
}

void TMainForm::CreateMenusAndButtons() {
    Ui::MainForm& ui = *FUi;
    // Each popup is parented to the window, which deletes it.
    const auto menu = [this](const char* name, const QList<QAction*>& actions) {
        auto* popup = new QMenu(this);
        popup->setObjectName(QString::fromLatin1(name));
        popup->addActions(actions);
        return popup;
    };
    const QList<QAction*> wizards = {ui.actWizardTable, ui.actWizardQuery, ui.actWizardAllTables,
                                     ui.actWizardSimilarTables};
    const QList<QAction*> sessions = {ui.actOpenTableSession, ui.actOpenQuerySession,
                                      ui.actOpenAllTableSession, ui.actOpenSimilarTableSession};
    FWizardMenu = menu("pmWizard", wizards);
    FSessionMenu = menu("pmSession", sessions);
    FQueryMenu = menu("pmQuery", {ui.actQuerySource, ui.actQueryTarget});
    // The source and target tree popups offer the same four wizard actions as the Wizard button.
    FSourceTreeMenu = menu("pmSourceDBTree", wizards);
    FTargetTreeMenu = menu("pmTargetDBTree", wizards);

    QStyle* style = this->style();
    ui.actLogon->setIcon(style->standardIcon(QStyle::SP_DialogApplyButton));
    ui.actLogoff->setIcon(style->standardIcon(QStyle::SP_DialogCancelButton));
    // A plain toolbar button; with an action, it takes that action's text, icon and enabled state.
    const auto button = [&](const char* name, QAction* action) {
        auto* tool = new QToolButton(ui.tlbMain);
        tool->setObjectName(QString::fromLatin1(name));
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (action)
            tool->setDefaultAction(action);
        ui.tlbMain->addWidget(tool);
        return tool;
    };
    // These buttons have no action of their own, so nothing else sets their state: they go into
    // FLogonButtons for SetLoggedOn. InstantPopup opens the menu on any press; with no popup, the
    // button emits clicked instead.
    const auto dropDown = [&](const char* name, const QString& caption, const QString& hint,
                              QStyle::StandardPixmap icon, QMenu* popup) {
        QToolButton* tool = button(name, nullptr);
        tool->setText(caption);
        tool->setToolTip(hint);
        tool->setIcon(style->standardIcon(icon));
        if (popup) {
            tool->setMenu(popup);
            tool->setPopupMode(QToolButton::InstantPopup);
        }
        FLogonButtons << tool;
        return tool;
    };
    button("btnLogon", ui.actLogon);
    button("btnLogoff", ui.actLogoff);
    ui.tlbMain->addSeparator();
    dropDown("btnWizard", QStringLiteral("Wizard"), QStringLiteral("Wizard"),
             QStyle::SP_FileDialogNewFolder, FWizardMenu);
    dropDown("btnQuery", QStringLiteral("Sql Query"), QStringLiteral("Sql Query"),
             QStyle::SP_FileDialogDetailedView, FQueryMenu);
    dropDown("btnSession", QStringLiteral("Session"), QStringLiteral("Open Session File"),
             QStyle::SP_DialogOpenButton, FSessionMenu);
    QToolButton* taskList = dropDown("btnTaskList", QStringLiteral("Tasks"),
                                     QStringLiteral("Select Task"), QStyle::SP_FileDialogListView, nullptr);
    connect(taskList, &QToolButton::clicked, this, &TMainForm::ShowStartDialog);
    // Schedules are kept outside any logon, so this button is always there to reach them.
    ui.mniScheduledTasks->setIcon(style->standardIcon(QStyle::SP_FileDialogInfoView));
    ui.tlbMain->addSeparator();
    button("btnScheduledTasks", ui.mniScheduledTasks);

    connect(ui.actLogon, &QAction::triggered, this, &TMainForm::Logon);
    connect(ui.actLogoff, &QAction::triggered, this, &TMainForm::Logoff);
    connect(ui.actExit, &QAction::triggered, this, &QWidget::close);
    connect(ui.actQuerySource, &QAction::triggered, this, [this] { ShowQuery(true); });
    connect(ui.actQueryTarget, &QAction::triggered, this, [this] { ShowQuery(false); });
    connect(ui.actOpenSourceSql, &QAction::triggered, this, [this] { OpenSqlFile(true); });
    connect(ui.actOpenTargetSql, &QAction::triggered, this, [this] { OpenSqlFile(false); });
    // A recent file opens on the source when it is connected, else on the target.
    FRecentSqlFiles = std::make_unique<TSqlMruList>();
    FRecentSqlFiles->SetOpener(
        [this](const QString& file) { OpenSqlFile(FSourceFacade->IsConnected(), file); });
    FRecentSqlMenu = new QMenu(QStringLiteral("Recent Sql Files"), this);
    FRecentSqlMenu->setObjectName(QStringLiteral("mnuRecentSqlFiles"));
    ui.mnuFile->insertMenu(ui.mnuOpenSession->menuAction(), FRecentSqlMenu);
    connect(ui.mnuFile, &QMenu::aboutToShow, this, &TMainForm::FillRecentSqlFiles);
    FillRecentSqlFiles();
    // Connects the four wizard and session actions by kind index; wizards[kind] and sessions[kind]
    // need the kinds from skTable to skSimilarTables to be these lists' positions, in the order
    // SessionKinds() uses.
    for (int kind = skTable; kind <= skSimilarTables; ++kind) {
        connect(wizards[kind], &QAction::triggered, this, [this, kind] { RunWizard(kind); });
        connect(sessions[kind], &QAction::triggered, this, [this, kind] { OpenSession(kind); });
    }
    connect(ui.actCreateBatchFile, &QAction::triggered, this, [this] { ShowBatchDialog(this); });
    connect(ui.mniScheduledTasks, &QAction::triggered, this, [this] { ShowTaskList(this); });
    connect(ui.actSourceViewTableData, &QAction::triggered, this, [this] { ViewTableData(true); });
    connect(ui.actTargetViewTableData, &QAction::triggered, this, [this] { ViewTableData(false); });
    connect(ui.mniDBInfo, &QAction::triggered, this, &TMainForm::ShowDBInfo);
    connect(ui.mniHelpContent, &QAction::triggered, this, [] { OpenHelpTopic(QStringLiteral("index.html")); });
    connect(ui.mniShowLog, &QAction::triggered, this, &TMainForm::ShowLog);
    connect(ui.mniOpenExceptionFile, &QAction::triggered, this, &TMainForm::OpenExceptionFile);
    connect(ui.mniAbout, &QAction::triggered, this, &TMainForm::ShowAbout);
    // Closes the window of the tab now shown.
    connect(ui.actWindowClose, &QAction::triggered, this,
            [this] { FPager->ClosePage(FUi->pgcChild->currentIndex()); });
    // The open child windows, listed in the Window menu.
    connect(ui.mnuWindow, &QMenu::aboutToShow, this, [this] {
        // The list is rebuilt each time the menu opens: items added here carry a childIndex
        // property (the separator -1), so they are removed first, while the menu's own items,
        // which have none, stay.
        QMenu* windowMenu = FUi->mnuWindow;
        for (QAction* action : windowMenu->actions()) {
            if (action->property("childIndex").isValid())
                windowMenu->removeAction(action);
        }
        if (FPager->PageCount() > 0)
            windowMenu->addSeparator()->setProperty("childIndex", -1);
        // One checkable item per tab, titled by the tab's text, with the current tab checked; each
        // item captures the index it had when the menu was built.
        for (int i = 0; i < FPager->PageCount(); ++i) {
            QAction* item = windowMenu->addAction(FUi->pgcChild->tabText(i));
            item->setProperty("childIndex", i);
            item->setCheckable(true);
            item->setChecked(i == FUi->pgcChild->currentIndex());
            connect(item, &QAction::triggered, this, [this, i] { FPager->ActivatePage(i); });
        }
    });
    // Close Window is enabled only while a page is open, and starts disabled since there are none
    // yet.
    connect(FPager.get(), &TMDIPager::PagesChanged, this,
            [this] { FUi->actWindowClose->setEnabled(FPager->PageCount() > 0); });
    ui.actWindowClose->setEnabled(false);
}

void TMainForm::SetLoggedOn(bool on) {
    Ui::MainForm& ui = *FUi;
    // Every action that needs the connections follows the logon state, and Logon takes the
    // opposite; actions not listed, such as Exit and Scheduled Tasks, stay enabled.
    for (QAction* action :
         {ui.actLogoff, ui.actOpenTableSession, ui.actOpenQuerySession, ui.actOpenAllTableSession,
          ui.actOpenSimilarTableSession, ui.actQuerySource, ui.actQueryTarget, ui.actOpenSourceSql,
          ui.actOpenTargetSql, ui.actWizardTable, ui.actWizardQuery, ui.actWizardAllTables,
          ui.actWizardSimilarTables, ui.actCreateBatchFile, ui.actSourceViewTableData,
          ui.actTargetViewTableData})
        action->setEnabled(on);
    // The drop-down buttons have no default action, so they are switched here directly.
    for (QToolButton* button : FLogonButtons)
        button->setEnabled(on);
    ui.mnuOpenSession->setEnabled(on);
    ui.actLogon->setEnabled(!on);
}

bool TMainForm::IsLoggedOn() const {
    // Logged on only when both sides are connected; one side alone counts as logged off.
    return FSourceFacade->IsConnected() && FTargetFacade->IsConnected();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent runs on each show, not only the first, so the flag keeps the logon from being
    // queued again.
    if (FShownOnce)
        return;
    FShownOnce = true;
    // After the window is on screen, so the logon dialog opens over it.
    QTimer::singleShot(0, this, &TMainForm::FormShow);
}

void TMainForm::FormShow() {
    // The window may be hidden before the queued call runs, and FormShow is public, so both checks
    // keep it to one run on a visible window.
    if (!isVisible() || FFormShowDone)
        return;
    FFormShowDone = true;
    // Sides that are up already (a logon made before the window) are shown as they are.
    Logon();
    // The start dialog is offered only if logon ended with both sides connected; a cancelled logon
    // skips it.
    if (IsLoggedOn())
        ShowStartDialogOnce();
}

void TMainForm::Logon() {
    // The logon dialog is skipped when both sides are already up; when it is cancelled, nothing
    // changes.
    if (!IsLoggedOn()) {
        TDBToDBLogonForm logon(FSource, FTarget, this);
        if (!logon.ShowLogon())
            return;
    }
    SetLoggedOn(true);
    FSourceView->Fill(FSource);
    FTargetView->Fill(FTarget);
    // For providers P and connections a and b the title ends with Source P: a  Target P: b.
    setWindowTitle(QStringLiteral("Rowferry -- Source ") + FSourceFacade->GetProviderName() +
                   QStringLiteral(": ") + FSourceFacade->GetConnectionName() +
                   QStringLiteral("  Target ") + FTargetFacade->GetProviderName() +
                   QStringLiteral(": ") + FTargetFacade->GetConnectionName());
}

void TMainForm::Logoff() {
    // Stops at the first side that refuses, before any control or window is changed; the target is
    // asked only after the source agreed.
    if (!FSourceFacade->Logoff() || !FTargetFacade->Logoff())
        return;
    SetLoggedOn(false);
    FSourceView->Clear();
    FTargetView->Clear();
    setWindowTitle(QStringLiteral("Rowferry -- Not Logged On"));
    FPager->CloseAll();
}

void TMainForm::RunWizard(int kind) {
    // With no wizard module registered, the action only shows the not-available message.
    if (!TMainFormHooks::RunWizard) {
        TMainFormHooks::ShowNotAvailable(this, QStringLiteral("The copy wizard"));
        return;
    }
    // The kind index picks the wizard's kind name from SessionKinds(); the empty file name starts
    // a fresh session, and the main window is raised afterwards to come back to the front.
    TMainFormHooks::RunWizard(this, SessionKinds().at(kind).Kind, QString());
    raise();
    activateWindow();
}

void TMainForm::OpenSession(int kind) {
    if (!TMainFormHooks::RunWizard) {
        TMainFormHooks::ShowNotAvailable(this, QStringLiteral("Opening a session"));
        return;
    }
    const TSessionKind& sessionKind = SessionKinds().at(kind);
    // The dialog uses the kind's filter and default extension; an empty name means it was
    // cancelled, and nothing opens.
    const QString fileName =
        Dialogs().GetOpenFileName(this, sessionKind.Filter, sessionKind.DefaultExt);
    if (!fileName.isEmpty())
        OpenSessionFile(kind, fileName);
}

void TMainForm::OpenSessionFile(int kind, const QString& fileName) {
    if (!TMainFormHooks::RunWizard) {
        TMainFormHooks::ShowNotAvailable(this, QStringLiteral("Opening a session"));
        return;
    }
    TMainFormHooks::RunWizard(this, SessionKinds().at(kind).Kind, fileName);
    raise();
    activateWindow();
}

void TMainForm::ShowStartDialog() {
    TStartTaskDlg dialog(*this, this);
    Dialogs().Exec(dialog);
}

void TMainForm::ShowStartDialogOnce() {
    // Shown at most once per window and only while the launch setting is on; ShowStartDialog
    // itself opens on every call.
    if (TAppSettings::ShowLaunch() && !FStartDialogShown) {
        FStartDialogShown = true;
        ShowStartDialog();
    }
}

void TMainForm::OpenChildForm(QWidget* child, const QString& caption) {
    FPager->OpenChildForm(child, caption);
}

// Caption head for a side, e.g. Source P: for provider P; callers append a space or a title.
QString TMainForm::Prefix(bool source) const {
    const TDBFacade& facade = source ? *FSourceFacade : *FTargetFacade;
    return (source ? QStringLiteral("Source ") : QStringLiteral("Target ")) +
           facade.GetProviderName() + QLatin1Char(':');
}

TSqlForm* TMainForm::NewSqlForm(bool source, const QString& caption) {
    // The form has no parent; OpenChildForm hands it to the pager, whose area takes it, and the
    // pointer is returned for the caller to fill.
    auto* form = new TSqlForm(source ? FSource : FTarget);
    OpenChildForm(form, caption);
    return form;
}

void TMainForm::ShowQuery(bool source) {
    NewSqlForm(source, Prefix(source) + QStringLiteral(" Query"));
}

void TMainForm::OpenSqlFile(bool source) {
    // The filter is in description|pattern form, as Dialogs() takes it here.
    const QString fileName = Dialogs().GetOpenFileName(this, QStringLiteral("Sql File (*.sql)|*.sql"),
                                                       QStringLiteral("sql"));
    if (!fileName.isEmpty())
        OpenSqlFile(source, fileName);
}

void TMainForm::OpenSqlFile(bool source, const QString& fileName) {
    TSqlForm* form =
        NewSqlForm(source, Prefix(source) + QLatin1Char(' ') + QFileInfo(fileName).fileName());
    // A file that can not be read leaves no empty window behind its error box.
    if (!form->LoadFromFile(fileName))
        delete form;
}

void TMainForm::FillRecentSqlFiles() {
    FRecentSqlFiles->FillMenu(*FRecentSqlMenu);
    // Recent files are enabled only when logged on and the list has entries; this runs before each
    // File menu opens, so both tests are current.
    FRecentSqlMenu->setEnabled(IsLoggedOn() && !FRecentSqlMenu->isEmpty());
}

void TMainForm::ViewTableData(bool source) {
    TDBObjectView& view = source ? *FSourceView : *FTargetView;
    // An empty name means no table or view is selected: the user is told and no window opens.
    const QString table = view.GetSelectedTableOrView();
    if (table.isEmpty()) {
        Dialogs().ShowMessage(this, source ? QStringLiteral("Please select a source table or view.")
                                           : QStringLiteral("Please select a target table or view."));
        return;
    }
    // The dictionary builds the name from the schema chosen in the view and the table, giving
    // select * from followed by that name.
    ViewData(source, QStringLiteral("select * from ") +
                         view.Dictionary()->GetFullTableName(view.GetSelectedSchema(), table));
}

void TMainForm::ViewData(bool source, const QString& statement) {
    // The whole statement goes into the tab caption, then into the editor, and runs at once.
    TSqlForm* form = NewSqlForm(source, Prefix(source) + QLatin1Char(' ') + statement);
    form->SetSqlText(statement);
    form->RunSql();
}

void TMainForm::ShowDBInfo() {
    TDBInfoDlg dialog(this);
    Dialogs().Exec(dialog);
}

void TMainForm::ShowLog() {
    TLogViewerForm viewer(this);
    Dialogs().Exec(viewer);
}

void TMainForm::OpenExceptionFile() {
    // Errors are logged to exception.log in the application data folder; a missing file means none
    // were written and is reported as a message, not an error.
    const QString fileName = AppDataFolder() + QStringLiteral("/exception.log");
    if (!QFileInfo::exists(fileName)) {
        Dialogs().ShowMessage(this, QStringLiteral("No error has been logged: ") + fileName +
                                        QStringLiteral(" does not exist."));
        return;
    }
    // The file opens in whatever the desktop uses for local files; a failure shows an error box.
    if (!Dialogs().OpenUrl(QUrl::fromLocalFile(fileName)))
        Dialogs().ShowError(this, QStringLiteral("Cannot open ") + fileName);
}

void TMainForm::ShowAbout() {
    // libpq reports its version as major times 10000 plus minor, so 150004 shows as 15.4;
    // ssh_version(0) returns libssh's version text without asking for a minimum.
    const int pq = PQlibVersion();
    Dialogs().ShowMessage(
        this, QStringLiteral("Rowferry %1\n\nCopies rows from a source PostgreSQL database into a "
                             "target one.\n\nQt %2\nlibpq %3.%4\nlibssh %5")
                  .arg(QStringLiteral(ROWFERRY_VERSION), QString::fromLatin1(qVersion()))
                  .arg(pq / 10000)
                  .arg(pq % 10000)
                  .arg(QString::fromLatin1(ssh_version(0))));
}
