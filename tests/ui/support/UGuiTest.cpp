/*
 * Builds the shared setup of window tests and screenshots. It loads sample databases from the
 * scripts folder, logs on the application's source and target factories, and provides helpers that
 * type, click and pick as a user does. TGuiTest installs a scripted dialog service and window mode
 * when made. On destruction it waits for background tasks, deletes windows, logs off and removes
 * the service, in that order. TearDown fails the test when any box went unanswered. The factories
 * are reached by casting the application instance, so it must be a TDBConvertApp.
 */
#include "support/UGuiTest.h"

#include "app/UDBConvertApp.h"
#include "app/URowferry.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/UNameValueList.h"
#include "platform/UPgConnection.h"
#include "ui/main/UBackgroundTask.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace {
// Throws when the sample script cannot be opened, so a missing file stops setup instead of loading
// nothing.
std::string ReadSample(const QString& name) {
    QFile file(SourceDir() + QStringLiteral("/scripts/sample/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.fileName().toStdString());
    return file.readAll().toStdString();
}
} // namespace

// ROWFERRY_SOURCE_DIR is fixed when this file is compiled.
QString SourceDir() {
    return QStringLiteral(ROWFERRY_SOURCE_DIR);
}

TSampleDatabases::TSampleDatabases()
    : Source(std::make_unique<TTestDatabase>()), Target(std::make_unique<TTestDatabase>()) {
    Load();
}

TSampleDatabases::TSampleDatabases(const QString& sourceName, const QString& targetName)
    : Source(std::make_unique<TTestDatabase>(sourceName)),
      Target(std::make_unique<TTestDatabase>(targetName)) {
    Load();
}

// Runs source.sql on Source first, then target.sql on Target.
void TSampleDatabases::Load() {
    Source->Exec(ReadSample(QStringLiteral("source.sql")));
    Target->Exec(ReadSample(QStringLiteral("target.sql")));
}

TDBObjectFactory& SourceFactory() {
    return *static_cast<TDBConvertApp&>(TRowferry::GetInstance()).GetSourceDBFactory();
}

TDBObjectFactory& TargetFactory() {
    return *static_cast<TDBConvertApp&>(TRowferry::GetInstance()).GetTargetDBFactory();
}

// The logon is given as name=value entries, the form command-line logon options take: the test
// server's host, port, user and password, plus this database's name.
void FillLogonOption(TDBLogonOption& option, const TTestDatabase& db) {
    const TTestServer& server = TestServer();
    option.LoadFromCmdLine({QStringLiteral("postgres_server=") + server.Host,
                            QStringLiteral("postgres_port=") + QString::number(server.Port),
                            QStringLiteral("postgres_username=") + server.User,
                            QStringLiteral("postgres_password=") + server.Password,
                            QStringLiteral("postgres_database=") + db.Name()});
}

void LogonFactory(TDBObjectFactory& factory, const TTestDatabase& db) {
    FillLogonOption(*factory.GetLogon()->GetLogonOption(), db);
    factory.GetLogon()->Connect();
}

// Returning early keeps SourceFactory and TargetFactory from being reached when no application
// object exists.
void LogoffFactories() {
    if (!TApp::HasInstance())
        return;
    SourceFactory().GetLogon()->Disconnect();
    TargetFactory().GetLogon()->Disconnect();
}

// The window list is copied into QPointers first, because deleting one window also deletes its
// child windows and their pointers then read null. Windows with a parent are left for that parent
// to delete.
void CloseAllWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows << widget;
    for (const QPointer<QWidget>& window : windows) {
        if (window && !window->parentWidget())
            delete window.data();
    }
}

// keyClicks sends real key events, so the edits see typing rather than a setText call. An empty
// password falls back to the server's.
void TypeLogon(QWidget& logonForm, const TTestDatabase& db, const QString& password) {
    const TTestServer& server = TestServer();
    const auto type = [&](const char* name, const QString& text) {
        auto* edit = logonForm.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->clear();
        QTest::keyClicks(edit, text);
    };
    type("edServer", server.Host);
    type("edtPort", QString::number(server.Port));
    type("edUsername", server.User);
    type("edPassword", password.isEmpty() ? server.Password : password);
    auto* database = logonForm.findChild<QComboBox*>(QStringLiteral("cbbDatabase"));
    ASSERT_NE(database, nullptr);
    database->setCurrentText(db.Name());
}

void ClickButton(const QWidget& parent, const QString& name) {
    auto* button = parent.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so the
// signal is emitted by hand for the slots connected to it.
void ChooseEntry(QWidget& comboBox, const QString& text) {
    auto* combo = qobject_cast<QComboBox*>(&comboBox);
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    // findText returns -1 when no entry matches, which fails the test here.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// The raw pointer is taken before ownership moves to the service. It stays valid until
// SetDialogService(nullptr) in the destructor.
TGuiTest::TGuiTest() {
    auto service = std::make_unique<TScriptedDialogs>();
    Dialogs = service.get();
    SetDialogService(std::move(service));
    // Errors escaping handlers are shown and logged as in a window run.
    TRowferry::GetInstance().EnterWindowMode();
    TRowferry::GetInstance().StartLogging();
}

TGuiTest::~TGuiTest() {
    // Background tasks get up to 30 s to finish before the windows are deleted. The dialog service
    // is removed last, after the windows and connections are gone.
    BackgroundTask::WaitForAll(30000);
    CloseAllWindows();
    LogoffFactories();
    if (TApp::HasInstance())
        TApp::GetInstance().StopLogging();
    SetDialogService(nullptr);
}

// Runs before the destructor, so an unanswered confirm, prompt, file or dialog is reported while
// the test is still current.
void TGuiTest::TearDown() {
    EXPECT_TRUE(Dialogs->Unanswered.isEmpty())
        << "unanswered: " << Dialogs->Unanswered.join(QStringLiteral("; ")).toStdString();
}

void TGuiTest::LogonBoth() {
    LogonFactory(SourceFactory(), *Databases.Source);
    LogonFactory(TargetFactory(), *Databases.Target);
}
