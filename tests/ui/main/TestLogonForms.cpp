/*
 * Drives the two-tab logon dialog against the test PostgreSQL server and checks what the main
 * window shows afterwards. The fixture registers a handler for the dialog before it builds and
 * shows a fresh main window, so the handler runs while FormShow is logging on. Checks on the
 * dialog's own widgets therefore happen inside the handler, and values are copied out to locals so
 * they can be asserted once the window is up. The remaining tests build the dialog directly to
 * check its defaults, saved logons, required fields and how often the database list is read.
 */
#include "app/UAppSettings.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/postgres/UPostgresDBLogonOption.h"
#include "platform/UPgConnection.h"
#include "ui/main/UDBLogonForm.h"
#include "ui/main/UDBToDBLogonForm.h"
#include "ui/main/UMainForm.h"

#include "support/UGuiTest.h"
#include "support/UQtPrint.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Builds the name a logon is remembered and shown under, user@host:port:database; for example user
// pg on localhost, port 5432, database shop gives "pg@localhost:5432:shop". The tests compare it
// with the window title and the recent-logon combos, and use it as the key for saving an option.
QString LogonNameOf(const TTestDatabase& db) {
    const TTestServer& server = TestServer();
    return server.User + "@" + server.Host + ":" + QString::number(server.Port) + ":" + db.Name();
}

class LogonForms : public TGuiTest {
protected:
    // Runs the main window's logon; the handler drives the logon dialog.
    void LogonThroughDialog(std::function<void(QDialog&)> handler) {
        // The handler must be registered before the window exists, because the logon dialog is
        // already finished by the time this method returns and the tests read the window straight
        // after.
        Dialogs->OnDialog("DBToDBLogonForm", std::move(handler));
        Window = std::make_unique<TMainForm>();
        Window->show();
        Window->FormShow();
    }
    // Looks a tab page up by object name and dereferences the result, so the name must be one of
    // the dialog's pages, "tsSource" or "tsDest".
    static QWidget& Tab(QDialog& dialog, const char* name) {
        return *dialog.findChild<QWidget*>(name);
    }
    // Types a logon into each tab, connects each and presses Ok.
    void TypeBothAndOk(QDialog& dialog, const QString& sourcePassword = {}) {
        // Each side is connected with its own tab's btnConnect before the dialog's btConnect is
        // pressed; the OkNeedsBothSides test shows that Ok with an unconnected side only brings
        // that tab forward and leaves the dialog open.
        TypeLogon(Tab(dialog, "tsSource"), *Databases.Source, sourcePassword);
        ClickButton(Tab(dialog, "tsSource"), "btnConnect");
        TypeLogon(Tab(dialog, "tsDest"), *Databases.Target);
        ClickButton(Tab(dialog, "tsDest"), "btnConnect");
        ClickButton(dialog, "btConnect");
    }

    // Held by the fixture so that the window outlives the handler and its title, trees and actions
    // can be checked after the dialog has closed.
    std::unique_ptr<TMainForm> Window;
};

} // namespace

TEST_F(LogonForms, ATypedLogonFillsBothTreesAndIsOfferedFirstNextTime) {
    // Turns the start dialog off so that the logon dialog is the only dialog FormShow brings up.
    TAppSettings::SaveShowLaunch(false);
    QString sourceTab, targetTab, title, passwordEcho;
    LogonThroughDialog([&](QDialog& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>("pgcDB");
        sourceTab = tabs->tabText(0);
        targetTab = tabs->tabText(1);
        title = dialog.windowTitle();
        // The echo mode is stored as its number so it can be compared as text with
        // QLineEdit::Password afterwards.
        passwordEcho = QString::number(
            Tab(dialog, "tsSource").findChild<QLineEdit*>("edPassword")->echoMode());
        TypeBothAndOk(dialog);
        // This runs after Ok but still inside the handler, where the dialog object is alive and
        // its source label can still be read.
        EXPECT_EQ(Tab(dialog, "tsSource").findChild<QLabel*>("lblConnect")->text(), "Connected.");
    });
    EXPECT_EQ(title, "Rowferry Logon");
    EXPECT_EQ(sourceTab, "PostgreSQL (Source)");
    EXPECT_EQ(targetTab, "PostgreSQL (Target)");
    EXPECT_EQ(passwordEcho, QString::number(QLineEdit::Password));
    // This is an ASSERT because the checks below read the first tree item, which would not exist
    // if the logon had failed.
    ASSERT_TRUE(Window->IsLoggedOn());
    EXPECT_EQ(Window->windowTitle(), "Rowferry -- Source PostgreSQL: " + LogonNameOf(*Databases.Source) +
                                         "  Target PostgreSQL: " + LogonNameOf(*Databases.Target));
    EXPECT_EQ(Window->findChild<QTreeWidget*>("tvSourceDB")->topLevelItem(0)->text(0),
              Databases.Source->Name());

    // The next logon dialog offers the logon just made, per role.
    Window->Logoff();
    // A new dialog is built directly on the same factories; it must offer the logons just written,
    // per role, without anything being typed.
    TDBToDBLogonForm again(SourceFactory(), TargetFactory());
    auto* sourceRecent = again.SourceForm()->findChild<QComboBox*>("cbbRecentDatabases");
    auto* targetRecent = again.TargetForm()->findChild<QComboBox*>("cbbRecentDatabases");
    EXPECT_EQ(sourceRecent->currentText(), LogonNameOf(*Databases.Source));
    EXPECT_EQ(targetRecent->currentText(), LogonNameOf(*Databases.Target));
    EXPECT_EQ(again.SourceForm()->findChild<QComboBox*>("cbbDatabase")->currentText(),
              Databases.Source->Name());
    // The password was not asked to be saved.
    EXPECT_EQ(again.SourceForm()->findChild<QLineEdit*>("edPassword")->text(), "");
}

TEST_F(LogonForms, AWrongPasswordShowsTheServersMessageAndLeavesTheWindowLoggedOff) {
    QString state, style;
    LogonThroughDialog([&](QDialog& dialog) {
        // The wrong password also serves as a marker: the error text is checked below to make sure
        // it does not contain it.
        TypeLogon(Tab(dialog, "tsSource"), *Databases.Source, "not-the-password");
        ClickButton(Tab(dialog, "tsSource"), "btnConnect");
        auto* label = Tab(dialog, "tsSource").findChild<QLabel*>("lblConnect");
        state = label->text();
        style = label->styleSheet();
        ClickButton(dialog, "btCancel");
    });
    // Exactly one error box is expected; if the count is wrong, the message lists every dialog
    // that was shown.
    ASSERT_EQ(Dialogs->Errors().size(), 1) << Dialogs->Shown.join("\n").toStdString();
    EXPECT_TRUE(Dialogs->Errors()[0].contains("password authentication failed"))
        << Dialogs->Errors()[0].toStdString();
    EXPECT_FALSE(Dialogs->Errors()[0].contains("not-the-password"));
    EXPECT_EQ(state, "Cannot Connect.");
    // The failed state shows in the label's style sheet, which must mention red.
    EXPECT_TRUE(style.contains("red"));
    EXPECT_FALSE(Window->IsLoggedOn());
    EXPECT_EQ(Window->windowTitle(), "Rowferry");
    EXPECT_TRUE(Window->findChild<QAction*>("actLogon")->isEnabled());
    EXPECT_FALSE(Window->findChild<QAction*>("actLogoff")->isEnabled());
    EXPECT_EQ(Window->findChild<QTreeWidget*>("tvSourceDB")->topLevelItemCount(), 0);
}

TEST_F(LogonForms, ASavedLogonIsPreselectedAndConnectsWithoutTyping) {
    TAppSettings::SaveShowLaunch(false);
    // The target's role is written as "Dest", matching the tsDest tab, while the source's is
    // "Source".
    for (const auto& [db, role] : {std::pair(Databases.Source.get(), "Source"),
                                   std::pair(Databases.Target.get(), "Dest")}) {
        TPostgresDBLogonOption option;
        FillLogonOption(option, *db);
        // The password is saved with the option so that the connect below needs nothing typed.
        option.SavePassword = true;
        option.SaveToRegistry(LogonNameOf(*db));
        // Saving the option and marking it as the last logon for its role are both needed for the
        // dialog to preselect it.
        option.WriteLastLogonName(LogonNameOf(*db), role);
    }
    LogonThroughDialog([&](QDialog& dialog) {
        EXPECT_EQ(Tab(dialog, "tsSource").findChild<QComboBox*>("cbbDatabase")->currentText(),
                  Databases.Source->Name());
        EXPECT_EQ(Tab(dialog, "tsDest").findChild<QComboBox*>("cbbDatabase")->currentText(),
                  Databases.Target->Name());
        // Nothing is typed on either tab, so these connects can only use the saved host, database
        // and password.
        ClickButton(Tab(dialog, "tsSource"), "btnConnect");
        ClickButton(Tab(dialog, "tsDest"), "btnConnect");
        ClickButton(dialog, "btConnect");
    });
    EXPECT_TRUE(Window->IsLoggedOn());
    EXPECT_TRUE(Dialogs->Errors().isEmpty()) << Dialogs->Errors().join("\n").toStdString();
}

TEST_F(LogonForms, OkNeedsBothSidesAndNamesTheMissingOne) {
    QStringList currentTabs;
    LogonThroughDialog([&](QDialog& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>("pgcDB");
        // The test starts on the target tab, so the first Ok, which has neither side logged on,
        // shows its jump back to the source tab.
        tabs->setCurrentIndex(1);
        ClickButton(dialog, "btConnect");
        currentTabs << tabs->currentWidget()->objectName();
        TypeLogon(Tab(dialog, "tsSource"), *Databases.Source);
        ClickButton(Tab(dialog, "tsSource"), "btnConnect");
        // With the source now connected, Ok names the target instead and switches to its tab,
        // while the dialog stays open.
        ClickButton(dialog, "btConnect");
        currentTabs << tabs->currentWidget()->objectName();
        EXPECT_TRUE(dialog.isVisible());
        ClickButton(dialog, "btCancel");
    });
    EXPECT_EQ(Dialogs->Messages(), QStringList({"Please log on to source PostgreSQL",
                                                "Please log on to target PostgreSQL"}));
    EXPECT_EQ(currentTabs, QStringList({"tsSource", "tsDest"}));
    EXPECT_FALSE(Window->IsLoggedOn());
}

TEST_F(LogonForms, WithoutSavedLogonsTheFormStartsAtLocalhostAndAskedForAServer) {
    TDBToDBLogonForm dialog(SourceFactory(), TargetFactory());
    QWidget& form = *dialog.SourceForm();
    EXPECT_EQ(form.findChild<QLineEdit*>("edServer")->text(), "localhost");
    EXPECT_EQ(form.findChild<QLineEdit*>("edtPort")->text(), "5432");
    EXPECT_EQ(form.findChild<QComboBox*>("cbbDatabase")->currentText(), "postgres");
    EXPECT_EQ(form.findChild<QLabel*>("lblConnect")->text(), "Not Connected.");

    // With the server cleared, Connect only shows a message and must leave the factory's
    // connection closed.
    form.findChild<QLineEdit*>("edServer")->clear();
    ClickButton(form, "btnConnect");
    EXPECT_EQ(Dialogs->Messages(), QStringList{"Please input Server."});
    EXPECT_FALSE(SourceFactory().GetConnection()->IsConnected());
}

TEST_F(LogonForms, TheDatabaseListIsReadOnceForTheSameText) {
    TDBToDBLogonForm dialog(SourceFactory(), TargetFactory());
    QWidget& form = *dialog.SourceForm();
    TypeLogon(form, *Databases.Source);
    auto* databases = form.findChild<QComboBox*>("cbbDatabase");
    // Opening the drop-down reads the server's database list with the typed logon; both sample
    // databases are on that server, so both must appear in it.
    databases->showPopup();
    databases->hidePopup();
    EXPECT_NE(databases->findText(Databases.Source->Name()), -1);
    EXPECT_NE(databases->findText(Databases.Target->Name()), -1);
    EXPECT_EQ(databases->currentText(), Databases.Source->Name());
    // Reading the list must not leave the factory's own connection open.
    EXPECT_FALSE(SourceFactory().GetConnection()->IsConnected());

    // A second drop-down with the same text does not connect again: a wrong
    // password would fail if it did.
    form.findChild<QLineEdit*>("edPassword")->setText("wrong");
    databases->showPopup();
    databases->hidePopup();
    // No error here means the second drop-down did not reconnect with the wrong password.
    EXPECT_TRUE(Dialogs->Errors().isEmpty());
}
