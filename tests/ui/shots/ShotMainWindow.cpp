/*
 * Photographs the main window and the dialogs opened from it, mostly over a window logged on to
 * both sample databases with the shop schema chosen on each side. Each shot sets up its own state,
 * such as a chosen table, a failed logon or a recent session, before saving a picture. The window
 * helper must run before the dialogs that take the window as parent.
 */
#include "app/UAppSettings.h"
#include "app/ULogger.h"
#include "db/UDBObjectFactory.h"
#include "platform/URecentList.h"
#include "ui/main/UDBInfoDlg.h"
#include "ui/main/UDBLogonForm.h"
#include "ui/main/UDBToDBLogonForm.h"
#include "ui/main/UBackgroundTask.h"
#include "ui/main/ULogViewerForm.h"
#include "ui/main/UMainForm.h"
#include "ui/main/UStartTaskDlg.h"
#include "ui/main/UViewDataForm.h"

#include "support/UGuiTest.h"
#include "support/UShots.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

namespace {
// The main window logged on to the sample databases, the shop schema chosen on both sides.
std::unique_ptr<TMainForm> LoggedOnWindow(TShotContext& shot) {
    TAppSettings::SaveShowLaunch(false);
    LogonFactory(SourceFactory(), *shot.Databases.Source);
    LogonFactory(TargetFactory(), *shot.Databases.Target);
    auto window = std::make_unique<TMainForm>();
    // A fixed size keeps each picture the same dimensions from run to run.
    window->resize(1100, 700);
    window->show();
    window->FormShow();
    ChooseEntry(*window->findChild<QComboBox*>("cbbSourceSchema"), "shop");
    ChooseEntry(*window->findChild<QComboBox*>("cbbTargetSchema"), "shop");
    return window;
}
} // namespace

ROWFERRY_SHOT(main_window) {
    auto window = LoggedOnWindow(shot);
    shot.Save(*window, "main-window-source-tree");
    auto* tree = window->findChild<QTreeWidget*>("tvSourceDB");
    // The table is searched for through every tree level; value(0) gives null when it is absent.
    tree->setCurrentItem(tree->findItems("customers", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    window->findChild<QAction*>("actSourceViewTableData")->trigger();
    shot.Save(*window, "main-window-table-data");
    window->findChild<QTabWidget*>("pgDBs")->setCurrentIndex(1);
    shot.Save(*window, "main-window-target-tree");
    // The last picture is taken after logging off, showing the window's logged-off state.
    window->Logoff();
    shot.Save(*window, "main-window-logged-off");
}

ROWFERRY_SHOT(logon_dialog) {
    TDBToDBLogonForm dialog(SourceFactory(), TargetFactory());
    TypeLogon(*dialog.SourceForm(), *shot.Databases.Source);
    dialog.SourceForm()->Connect();
    shot.Save(dialog, "logon-dialog-source");
    dialog.findChild<QTabWidget*>("pgcDB")->setCurrentIndex(1);
    // The wrong password makes Connect throw; catching it leaves the dialog showing the failure
    // for the picture.
    TypeLogon(*dialog.TargetForm(), *shot.Databases.Target, "wrong password");
    try {
        dialog.TargetForm()->Connect();
    } catch (const std::exception&) {
        // The failed state is what this picture shows.
    }
    shot.Save(dialog, "logon-dialog-target-failed");
}

ROWFERRY_SHOT(start_dialog) {
    auto window = LoggedOnWindow(shot);
    // Adds one session path under the recent-sessions key before the start dialog is built.
    TRecentList(TAppSettings::ProductKey() + "\\TableSessions").Add("/home/me/sessions/customers.uld");
    TStartTaskDlg dialog(*window);
    shot.Save(dialog, "start-dialog");
}

ROWFERRY_SHOT(data_viewer) {
    auto window = LoggedOnWindow(shot);
    TViewDataForm viewer(window.get());
    viewer.resize(900, 500);
    viewer.SetObjectFactory(SourceFactory());
    // The picture is taken in the handler, while the viewer dialog opened by ShowData is on
    // screen.
    shot.Dialogs().OnDialog("ViewDataForm", [&](QDialog& dialog) { shot.Save(dialog, "data-viewer"); });
    viewer.ShowData("select * from shop.customers");
}

ROWFERRY_SHOT(database_information) {
    auto window = LoggedOnWindow(shot);
    TDBInfoDlg dialog(window.get());
    shot.Save(dialog, "database-information");
}

ROWFERRY_SHOT(log_window) {
    auto window = LoggedOnWindow(shot);
    // Something in the log, as after any work: the statements of an SQL window.
    auto* tree = window->findChild<QTreeWidget*>("tvSourceDB");
    tree->setCurrentItem(tree->findItems("orders", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    window->findChild<QAction*>("actSourceViewTableData")->trigger();
    // Waits up to 30 seconds for background work so the data query's statements are in the log
    // before the viewer opens.
    BackgroundTask::WaitForAll(30000);
    TLogViewerForm viewer(window.get());
    shot.Save(viewer, "log-window");
}
