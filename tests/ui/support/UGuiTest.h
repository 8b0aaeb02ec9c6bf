#pragma once

#include "support/UScriptedDialogs.h"
#include "support/UTempHome.h"
#include "support/UTempSettings.h"
#include "support/UTestCluster.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class TDBObjectFactory;
class TDBLogonOption;

// The sample shop database (scripts/sample/source.sql, schema "shop") as the source
// and the sample target (scripts/sample/target.sql) as the target, on the private
// cluster. Unnamed databases are fresh ones that go away with the object.
struct TSampleDatabases {
    TSampleDatabases();
    TSampleDatabases(const QString& sourceName, const QString& targetName);

    std::unique_ptr<TTestDatabase> Source;
    std::unique_ptr<TTestDatabase> Target;

private:
    void Load();
};

// The application's source and target database object factories; the application
// object is made on first use, as a window run makes it.
TDBObjectFactory& SourceFactory();
TDBObjectFactory& TargetFactory();
// Puts the test server's logon to the database into the option, as a user types it.
void FillLogonOption(TDBLogonOption& option, const TTestDatabase& db);
// Logs the factory on to the database without any window.
void LogonFactory(TDBObjectFactory& factory, const TTestDatabase& db);

// Base of window tests: settings, data folder and dialog boxes of its own, the
// sample databases, and the application object. A box the test did not answer
// fails the test.
class TGuiTest : public ::testing::Test {
protected:
    TGuiTest();
    ~TGuiTest() override;
    void TearDown() override;

    // Logs both sides on without any window.
    void LogonBoth();

    TTempHome Home;
    TTempSettingsStore Settings;
    TSampleDatabases Databases;
    TScriptedDialogs* Dialogs; // owned by the dialog service
};

// Types the test server's logon to the database into a logon form's edits, with
// the given password (the server's when empty), as a user does.
void TypeLogon(QWidget& logonForm, const TTestDatabase& db, const QString& password = {});
// Clicks a button found by name; fails the test when there is none.
void ClickButton(const QWidget& parent, const QString& name);
// Picks a schema in a schema box as a user does.
void ChooseEntry(QWidget& comboBox, const QString& text);

// Closes both factories' connections, when the application object exists.
void LogoffFactories();
// Deletes every window that has no parent (their children go with them).
void CloseAllWindows();

// The repository's folder, for scripts and sample files.
QString SourceDir();
