/*
 * Tests the main window once it is logged on: the tab strip of child windows, SQL windows and how
 * logoff closes them, the wizard, session and batch-file actions, the start dialog and the setting
 * behind its check box, the database information dialog, the log viewer, help and about.
 * OpenLoggedOn logs both factories on with LogonBoth before the window is built, so no handler for
 * the logon dialog is registered. Modal dialogs are answered by handlers registered on Dialogs
 * before the action that opens them. Where no handler is registered, the dialog is found among the
 * top-level widgets from a zero-delay timer, which fires once the dialog's own event loop is
 * running.
 */
#include "app/UAppSettings.h"
#include "app/ULogger.h"
#include "platform/URecentList.h"
#include "platform/URegistryKey.h"
#include "ui/main/UDBInfoDlg.h"
#include "ui/main/UMDIPager.h"
#include "ui/main/UMainForm.h"
#include "ui/main/UMainFormHooks.h"
#include "ui/main/USqlForm.h"
#include "ui/wizard/UWizardLauncher.h"

#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/UTestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class MainWindow : public TGuiTest {
protected:
    // The window logged on to both sample databases, the start dialog off.
    void OpenLoggedOn() {
        TAppSettings::SaveShowLaunch(false);
        LogonBoth();
        Window = std::make_unique<TMainForm>();
        Window->show();
        Window->FormShow();
    }
    QAction* Action(const char* name) const { return Window->findChild<QAction*>(name); }
    // Returns the first visible top-level widget with this object name, cast to QDialog; it
    // returns null when there is no such widget or when the widget is not a dialog.
    static QDialog* ShownDialog(const QString& name) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == name && widget->isVisible())
                return qobject_cast<QDialog*>(widget);
        return nullptr;
    }
    // The strip of child-window tabs, looked up by name each time; it is hidden while no child is
    // open.
    QTabBar* Tabs() const { return Window->findChild<QTabBar*>("pgcChild"); }
    QStringList TabTexts() const {
        QStringList texts;
        for (int i = 0; i < Tabs()->count(); ++i)
            texts << Tabs()->tabText(i);
        return texts;
    }
    // A plain widget named after its caption stands in for a child form; the returned pointer lets
    // tests compare it with the pager's active child and read its title after a rename.
    QWidget* OpenChild(const QString& caption) {
        auto* child = new QWidget;
        child->setObjectName(caption);
        Window->OpenChildForm(child, caption);
        return child;
    }

    std::unique_ptr<TMainForm> Window;
};

} // namespace

TEST_F(MainWindow, TabsOpenCloseAndRename) {
    OpenLoggedOn();
    // The strip stays hidden until a first child is opened.
    EXPECT_TRUE(Tabs()->isHidden());
    OpenChild("one");
    QWidget* two = OpenChild("two");
    EXPECT_TRUE(Tabs()->isVisible());
    EXPECT_EQ(TabTexts(), QStringList({"one", "two"}));
    // The most recently opened child becomes the active one.
    EXPECT_EQ(Window->Pager().ActiveChild(), two);

    // Rename through the tab menu: blanks only keep the caption, " X " is taken as it is.
    for (const char* typed : {"   ", " X "}) {
        // A handler is registered for each typed text in turn, and each RenamePage(1) call opens
        // the rename dialog for the second tab. Blanks leave "two" as it is, then " X " replaces
        // it with its spaces kept.
        Dialogs->OnDialog("TabRenameDlg", [typed](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>("edtNewName");
            edit->clear();
            QTest::keyClicks(edit, typed);
            ClickButton(dialog, "OKBtn");
        });
        Window->Pager().RenamePage(1);
    }
    EXPECT_EQ(TabTexts(), QStringList({"one", " X "}));
    // A rename changes the child's window title as well as the tab text.
    EXPECT_EQ(two->windowTitle(), " X ");

    // Closing the first tab activates the remaining one; closing that hides the strip.
    // The tab's own menu closes the tab right-clicked.
    Q_EMIT Tabs()->customContextMenuRequested(Tabs()->tabRect(0).center());
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    QMenu* menu = Window->Pager().TabMenu();
    menu->hide();
    menu->findChild<QAction*>("mniTabClose")->trigger();
    EXPECT_EQ(TabTexts(), QStringList({" X "}));
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    // Closing the last child through the window's action leaves no tabs, and the strip hides
    // again.
    Window->findChild<QAction*>("actWindowClose")->trigger();
    EXPECT_EQ(Tabs()->count(), 0);
    EXPECT_TRUE(Tabs()->isHidden());
}

TEST_F(MainWindow, SqlWindowsOpenInTabsAndLogoffClosesThemAndEmptiesTheTrees) {
    OpenLoggedOn();
    EXPECT_TRUE(Action("actQuerySource")->isEnabled());
    EXPECT_FALSE(Action("actLogon")->isEnabled());
    EXPECT_TRUE(Window->findChild<QToolButton*>("btnWizard")->isEnabled());
    QTemporaryDir folder;
    const QString script = folder.filePath("counts.sql");
    ASSERT_TRUE(WriteWholeFile(script, "select count(*) from shop.orders;\n"));
    // Queues the path that the next file dialog will return.
    Dialogs->AnswerFile(script);

    // The query action opens an empty "Query" tab with no file dialog; the open action asks for a
    // file and names its tab after that file, so only one file dialog is recorded.
    Action("actQuerySource")->trigger();
    Action("actOpenTargetSql")->trigger();
    EXPECT_EQ(TabTexts(), QStringList({"Source PostgreSQL: Query", "Target PostgreSQL: counts.sql"}));
    EXPECT_EQ(Dialogs->Shown, QStringList{"open: Sql File (*.sql)|*.sql"});
    // The tab opened last, the target script, is the active child and must hold the file's text.
    auto* editor = qobject_cast<TSqlForm*>(Window->Pager().ActiveChild());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->SqlText(), "select count(*) from shop.orders;\n");

    Action("actLogoff")->trigger();

    EXPECT_EQ(Tabs()->count(), 0);
    EXPECT_TRUE(Tabs()->isHidden());
    EXPECT_EQ(Window->windowTitle(), "Rowferry -- Not Logged On");
    EXPECT_EQ(Window->findChild<QTreeWidget*>("tvSourceDB")->topLevelItemCount(), 0);
    EXPECT_EQ(Window->findChild<QTreeWidget*>("tvTargetDB")->topLevelItemCount(), 0);
    EXPECT_EQ(Window->findChild<QComboBox*>("cbbSourceSchema")->count(), 0);
    // Every action that needs a connection must be disabled after logoff, while Logon is enabled
    // again.
    for (const char* name : {"actLogoff", "actQuerySource", "actQueryTarget", "actOpenSourceSql",
                             "actWizardTable", "actOpenTableSession", "actCreateBatchFile"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    for (const char* name : {"btnWizard", "btnQuery", "btnSession", "btnTaskList"})
        EXPECT_FALSE(Window->findChild<QToolButton*>(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("actLogon")->isEnabled());
    EXPECT_FALSE(Window->IsLoggedOn());
    // The scheduled-tasks button is bound to its menu action and stays enabled after logoff.
    auto* scheduled = Window->findChild<QToolButton*>("btnScheduledTasks");
    ASSERT_NE(scheduled, nullptr);
    EXPECT_EQ(scheduled->defaultAction(), Action("mniScheduledTasks"));
    EXPECT_TRUE(scheduled->isEnabled());
}

TEST_F(MainWindow, AWizardActionOpensTheWizardPageAndBatchFilesOpenTheirDialog) {
    // Registered before the window is built so that the wizard actions have pages to open.
    RegisterConvertWizards();
    OpenLoggedOn();
    bool shown = false;
    // No handler catches the wizard's first page, so the timer, queued before the action runs,
    // finds the page once its event loop starts and cancels it, which lets the trigger return.
    QTimer::singleShot(0, [&] {
        QDialog* page = ShownDialog("TOpenTableDlg");
        shown = page != nullptr;
        if (page)
            ClickButton(*page, "btnCancel");
    });
    Action("actWizardTable")->trigger();
    EXPECT_TRUE(shown) << "the Table To Table wizard's first page";
    // Opening a session asks for a file of its kind; cancelled, no wizard opens.
    Dialogs->AnswerFile("");
    Action("actOpenQuerySession")->trigger();
    EXPECT_TRUE(Dialogs->Shown.contains("open: Import Qeury Session File (*.ulq)|*.ulq"))
        << Dialogs->Shown.join("\n").toStdString();
    EXPECT_EQ(ShownDialog("TSummaryDlg"), nullptr);
    EXPECT_TRUE(Dialogs->Messages().isEmpty()) << Dialogs->Messages().join("\n").toStdString();
    // The batch-file tool opens its dialog (the task list reads a crontab: left to its own tests).
    Dialogs->OnDialog("LogonBatchFileCreateDlg", [](QDialog&) {});
    Action("actCreateBatchFile")->trigger();
    EXPECT_TRUE(Dialogs->Shown.contains("dialog: LogonBatchFileCreateDlg"))
        << Dialogs->Shown.join("\n").toStdString();
}

TEST_F(MainWindow, TheStartDialogShowsOnceAfterLogonAndItsBoxWritesTheSetting) {
    TAppSettings::SaveShowLaunch(true);
    // LogonBoth is called directly rather than through OpenLoggedOn, which would turn the start
    // dialog off.
    LogonBoth();
    bool checked = true;
    Dialogs->OnDialog("StartTaskDlg", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Start a task - Rowferry");
        auto* box = dialog.findChild<QCheckBox*>("chkNotShow");
        checked = box->isChecked();
        // The click lands 4 px from the left edge at half height, on the box's indicator, so it
        // toggles the box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        // No recent sessions: the arrow's menu is there and empty.
        EXPECT_TRUE(dialog.findChild<QToolButton*>("btnTableSessions")->menu()->isEmpty());
        ClickButton(dialog, "btnClose");
    });
    Window = std::make_unique<TMainForm>();
    Window->show();
    Window->FormShow();
    // Called after FormShow; the count below checks that the dialog appeared only once across the
    // two calls.
    Window->ShowStartDialogOnce();
    EXPECT_FALSE(checked);
    // Ticking "do not show" stores "-1" under NotShowLaunch, so ShowLaunch reads false.
    EXPECT_EQ(ReadRegString(TAppSettings::ProductKey(), "NotShowLaunch"), "-1");
    EXPECT_FALSE(TAppSettings::ShowLaunch());
    EXPECT_EQ(Dialogs->Shown.count("dialog: StartTaskDlg"), 1);

    // Unticking it again (from the Tasks button) writes "0".
    Dialogs->OnDialog("StartTaskDlg", [&](QDialog& dialog) {
        auto* box = dialog.findChild<QCheckBox*>("chkNotShow");
        checked = box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    });
    Window->findChild<QToolButton*>("btnTaskList")->click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(ReadRegString(TAppSettings::ProductKey(), "NotShowLaunch"), "0");
    EXPECT_TRUE(TAppSettings::ShowLaunch());
}

TEST_F(MainWindow, StartDialogListsRecentSessionsOfEachKind) {
    RegisterConvertWizards();
    OpenLoggedOn();
    QTemporaryDir dir;
    // This path lies in a temporary folder and is never written, so the recent entry names a file
    // that does not exist.
    const QString gone = dir.filePath("orders.ulq");
    TRecentList(TAppSettings::ProductKey() + "\\QuerySessions").Add(gone);
    QStringList entries;
    Dialogs->OnDialog("StartTaskDlg", [&](QDialog& dialog) {
        for (QAction* action : dialog.findChild<QToolButton*>("btnQuerySessions")->menu()->actions())
            entries << action->text();
        // Picking one opens it in the wizard of its kind; this one was deleted since. Picked
        // from the event loop, as a click is, whose errors end in a box.
        QAction* recent =
            dialog.findChild<QToolButton*>("btnQuerySessions")->menu()->actions().value(0);
        // The trigger is queued on the action and run by qWait while the dialog is still open, so
        // it runs from the event loop as a menu click would.
        QTimer::singleShot(0, recent, &QAction::trigger);
        QTest::qWait(100);
    });
    Window->findChild<QToolButton*>("btnTaskList")->click();
    EXPECT_EQ(entries, QStringList{gone});
    EXPECT_EQ(ShownDialog("TSummaryDlg"), nullptr);
    // The missing file is reported in one error box and no summary dialog appears.
    EXPECT_EQ(Dialogs->Errors(), QStringList{"Session file: " + gone + " not exists."});
}

TEST_F(MainWindow, DatabaseInformationShowsBothServersAndCopiesTheText) {
    OpenLoggedOn();
    QString shown;
    Dialogs->OnDialog("DBInfoDlg", [&](QDialog& dialog) {
        shown = dialog.findChild<QPlainTextEdit*>("memInfo")->toPlainText();
        ClickButton(dialog, "btnCopy");
        ClickButton(dialog, "btnClose");
    });
    Action("mniDBInfo")->trigger();
    // The text opens with the source section and also holds a target section and the server's
    // version line.
    EXPECT_TRUE(shown.startsWith("[Source DB]\nDB Type: "));
    EXPECT_TRUE(shown.contains("\n[Target DB]\n"));
    EXPECT_TRUE(shown.contains("Version: PostgreSQL "));
    // Copy puts exactly the text that was shown on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), shown);
}

TEST_F(MainWindow, DatabaseInformationLeavesOutASideThatIsNotConnected) {
    // Only the source is logged on; the dialog is built directly and run through Dialogs so that
    // the handler reads it.
    LogonFactory(SourceFactory(), *Databases.Source);
    QString shown;
    Dialogs->OnDialog("DBInfoDlg", [&](QDialog& dialog) {
        shown = dialog.findChild<QPlainTextEdit*>("memInfo")->toPlainText();
    });
    TDBInfoDlg dialog;
    Dialogs->Exec(dialog);
    EXPECT_TRUE(shown.startsWith("[Source DB]\n"));
    EXPECT_FALSE(shown.contains("[Target DB]"));
}

TEST_F(MainWindow, TheLogWindowShowsTheDebugLog) {
    OpenLoggedOn();
    TLog::GetLogger().Debug("a line for the log window");
    QString shown;
    Dialogs->OnDialog("LogViewerForm", [&](QDialog& dialog) {
        shown = dialog.findChild<QPlainTextEdit*>("memLog")->toPlainText();
    });
    Action("mniShowLog")->trigger();
    // Debug lines reach the log window with a "[debug]" prefix and a tab; on failure only the
    // log's last 300 characters are printed.
    EXPECT_TRUE(shown.contains("[debug]\ta line for the log window")) << shown.right(300).toStdString();
    // Passwords never reach the log.
    EXPECT_FALSE(shown.contains(TestServer().Password + "@")) << shown.toStdString();
}

TEST_F(MainWindow, HelpOpensTheGuideAndAboutNamesTheLibraries) {
    OpenLoggedOn();
    Action("mniHelpContent")->trigger();
    // Help is recorded as one opened URL, a local guide/index.html that must exist on disk.
    ASSERT_EQ(Dialogs->OpenedUrls.size(), 1);
    EXPECT_TRUE(Dialogs->OpenedUrls[0].toLocalFile().endsWith("/guide/index.html"));
    EXPECT_TRUE(QFile::exists(Dialogs->OpenedUrls[0].toLocalFile()));
    Action("mniAbout")->trigger();
    ASSERT_EQ(Dialogs->Messages().size(), 1);
    const QString about = Dialogs->Messages()[0];
    // The about text must carry the running Qt version from qVersion() and mention libpq and
    // libssh.
    EXPECT_TRUE(about.contains("Qt " + QString(qVersion()))) << about.toStdString();
    EXPECT_TRUE(about.contains("libpq ")) << about.toStdString();
    EXPECT_TRUE(about.contains("libssh ")) << about.toStdString();
    EXPECT_EQ(Action("mniAbout")->text(), "About Rowferry");
}
