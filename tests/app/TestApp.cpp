/*
 * Tests the application singleton: the accessors fail without an instance, one instance owns both
 * database factories, and a second instance raises. Run executes the window runner, sends logged
 * errors to exception.log and to the error reporter, and destroys the instance. Each test
 * redirects XDG_DATA_HOME to a fresh temporary folder and clears the app hooks afterwards. The
 * last test checks how names are taken from an executable path and from a convert code name.
 */
#include "app/UConvertGlobalStore.h"
#include "app/UDBGlobalStore.h"
#include "app/ULogger.h"
#include "app/URowferry.h"
#include "db/UDBObjectFactory.h"

#include "support/UMessageOf.h"
#include "support/UQtPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A second application class, to show that no second instance can be made.
class TOtherApp : public TFerrybase {};

// Points the application data folder into a fresh folder and records shown errors.
class App : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved so TearDown can put the variable back for later tests.
        FOldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", FDir.path().toUtf8());
        // Collects every error the app would show, for the tests to compare.
        TApp::SetErrorReporter([this](const QString& message) { Shown << message; });
    }
    void TearDown() override {
        TApp::SetErrorReporter({});
        TApp::SetWindowRunner({});
        qputenv("XDG_DATA_HOME", FOldDataHome);
    }
    QString ErrorLog() const {
        QFile file(FDir.filePath(QStringLiteral("Rowferry/exception.log")));
        // Empty when the log was never written.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir FDir;
    QByteArray FOldDataHome;
    QStringList Shown;
};

} // namespace

TEST_F(App, AccessorsNeedAnInstance) {
    ASSERT_FALSE(TApp::HasInstance());
    EXPECT_EQ(MessageOf([] { TApp::GetInstance(); }), QStringLiteral("TApp not create."));
    EXPECT_EQ(MessageOf([] { TConvertApp::GetInstance(); }),
              QStringLiteral("TConvertApp not create."));
    EXPECT_EQ(MessageOf([] { TDBConvertApp::GetInstance(); }),
              QStringLiteral("TDBConvertApp not create."));
    EXPECT_FALSE(TApp::IsWindowMode());
}

TEST_F(App, InstanceOwnsAndSharesBothDatabases) {
    // With no instance present (checked by the first test), this accessor makes one; TApp's own
    // accessor raises instead.
    TRowferry& app = TRowferry::GetInstance();
    EXPECT_EQ(&TRowferry::GetInstance(), &app);
    EXPECT_EQ(&TDBConvertApp::GetInstance(), &app);
    EXPECT_EQ(app.SourceDBType(), QStringLiteral("Postgres"));
    EXPECT_EQ(app.TargetDBType(), QStringLiteral("Postgres"));
    ASSERT_NE(app.GetSourceDBFactory(), nullptr);
    ASSERT_NE(app.GetTargetDBFactory(), nullptr);
    // Source and target get separate factories even though both are Postgres.
    EXPECT_NE(app.GetSourceDBFactory(), app.GetTargetDBFactory());
    EXPECT_EQ(app.GetSourceDBFactory()->GetDBTypeText(), QStringLiteral("Postgres"));
    EXPECT_NE(app.GetSourceConvertFactory(), nullptr);
    EXPECT_NE(app.GetTargetConvertFactory(), nullptr);
    EXPECT_EQ(TDBGlobalStore::SourceDBObjectFactory, app.GetSourceDBFactory());
    EXPECT_EQ(TDBGlobalStore::TargetDBObjectFactory, app.GetTargetDBFactory());
    EXPECT_TRUE(TConvertGlobalStore::IsDBToDB);
    // A second application object raises TAbort while one exists.
    EXPECT_THROW(TOtherApp(), TAbort);

    // No database is connected: only the three system lines.
    const QStringList info = app.GetEnvironmentInfo().split(QStringLiteral("\r\n"));
    ASSERT_EQ(info.size(), 3);
    EXPECT_FALSE(info[0].isEmpty());
    EXPECT_TRUE(info[1].startsWith(QStringLiteral("System Language: ")));
    EXPECT_TRUE(info[2].startsWith(QStringLiteral("System Decimal Separator: ")));
    // The separator is one character after the label, for example "System Decimal Separator: .".
    EXPECT_EQ(info[2].size(), QStringLiteral("System Decimal Separator: ").size() + 1);
    EXPECT_TRUE(app.GetSourceDBInfo().isEmpty());

    // A window run that logs errors: they reach exception.log and the collector;
    // debug lines do not.
    bool wasWindowMode = false;
    // The runner stands in for the window loop that Run would enter.
    TApp::SetWindowRunner([&] {
        wasWindowMode = TApp::IsWindowMode();
        TLog::GetLogger().Debug(QStringLiteral("only for the debug log"));
        TLog::GetLogger().Error(QStringLiteral("first failure"));
        TExceptionStat::ReportCollected(QStringLiteral("Convert Has Exception."));
        // The report shows what was collected and clears it.
        EXPECT_FALSE(TExceptionStat::HasCollectedErrors());
        // Nothing was collected since the last report, so this shows nothing.
        TExceptionStat::ReportCollected(QStringLiteral("nothing to report"));
        TApp::GetInstance().HandleException(QStringLiteral("escaped a handler"));
        EXPECT_FALSE(TExceptionStat::HasCollectedErrors());
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(wasWindowMode);

    // Two messages: the report from the first ReportCollected and the one from HandleException.
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("Convert Has Exception.")));
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("[error]\tfirst failure")));
    EXPECT_EQ(Shown[1], QStringLiteral("escaped a handler"));
    // SkipEmptyParts drops the empty piece after the final CRLF.
    const QStringList lines = ErrorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << ErrorLog().toStdString();
    // Each log line has a bracketed prefix before "[error]".
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] [error]\tfirst failure")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] [error]\tescaped a handler")));

    // The run destroyed the instance and detached the error log.
    EXPECT_EQ(MessageOf([] { TApp::GetInstance(); }), QStringLiteral("TApp not create."));
    EXPECT_EQ(TDBGlobalStore::SourceDBObjectFactory, nullptr);
    // The log file is detached, so this line no longer reaches it.
    TLog::GetLogger().Error(QStringLiteral("after the run"));
    EXPECT_FALSE(ErrorLog().contains(QStringLiteral("after the run")));
}

TEST_F(App, ErrorLogFolderThatCannotBeMadeIsReported) {
    // A file named Rowferry takes the log folder's place, so the folder cannot be made.
    QFile blocker(FDir.filePath(QStringLiteral("Rowferry")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TApp::SetWindowRunner([] {});
    TRowferry& app = TRowferry::GetInstance();
    EXPECT_EQ(MessageOf([&] { app.Run(); }),
              QStringLiteral("Cannot create \"%1\"").arg(blocker.fileName()));
    // Even when Run fails, no instance remains.
    EXPECT_FALSE(TApp::HasInstance());
}

TEST(AppNames, ApplicationAndDatabaseTypeNames) {
    // Only a lowercase ".exe" suffix is removed, and only once: "Rowferry.EXE" stays as it is and
    // "odd.exe.exe" becomes "odd.exe".
    const std::pair<const char*, const char*> names[] = {
        {"/usr/bin/rowferry", "rowferry"},
        {"C:/Tools/Rowferry.exe", "Rowferry"},
        {"Rowferry.EXE", "Rowferry.EXE"},
        {"odd.exe.exe", "odd.exe"},
    };
    for (const auto& [path, name] : names)
        EXPECT_EQ(TApp::ApplicationNameOf(QString::fromLatin1(path)), QString::fromLatin1(name));

    using TTypes = std::pair<QString, QString>;
    EXPECT_EQ(TDBConvertApp::TypesFromCodeName("PGToPG"), TTypes("Postgres", "Postgres"));
    EXPECT_EQ(TDBConvertApp::TypesFromCodeName("MyToOra"), TTypes("Mysql", "Oracle"));
    EXPECT_EQ(TDBConvertApp::TypesFromCodeName("MdbToSql"), TTypes("Access", "MsSql"));
    // With no "To" in the code name, the types come back as an empty pair.
    EXPECT_EQ(TDBConvertApp::TypesFromCodeName("Firebird"), TTypes());
}
