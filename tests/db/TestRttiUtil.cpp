/*
 * Tests the helpers that turn provider names and codes into class-name prefixes and unit-qualified
 * class names, together with the registry that creates registered classes from those names.
 * Classes are registered through RegisterType or RegisterComponent first, and are then created
 * from "U<prefix><kind>.T<prefix><kind>" strings. A failed CreateObjectAs, CreateComponentAs or
 * CheckedCast raises a message naming the source type, the target type and the real type. An
 * unknown name is logged once as an error and is then raised.
 */
#include "app/UMemoryLogAppender.h"
#include "db/URttiUtil.h"

#include "support/UMessageOf.h"
#include "support/UQtPrint.h"

#include <QStringList>
#include <gtest/gtest.h>

// Registered classes are found by their plain names, so these live outside any namespace.
class TTestHelper : public TObject {};
// GetQualifiedClassName builds this name from "SQLite 3" and "TestHelper"; it derives from
// TTestHelper, so CreateObjectAs<TTestHelper> succeeds.
class TSqliteTestHelper : public TTestHelper {};
// Not derived from TTestHelper, so casts to it fail.
class TTestOther : public TObject {};
class TTestForm : public TObject {};

TEST(ClassNaming, PrefixesProvidersAndCodes) {
    // Matching ignores case and any trailing words such as a version; a text with no known
    // spelling, such as "Firebird", comes back unchanged.
    const std::pair<const char*, const char*> prefixes[] = {
        {"PostgreSQL", "Postgres"},
        {"Postgres", "Postgres"},
        {"POSTGRES", "Postgres"},
        {"postgresql 9", "Postgres"},
        {"Microsoft SQL Server", "MsSql"},
        {"MySQL", "Mysql"},
        {"SQLite", "Sqlite"},
        {"dbf", "DBF"},
        {"Firebird", "Firebird"},
    };
    for (const auto& [text, prefix] : prefixes)
        EXPECT_EQ(GetClassPrefix(QString::fromLatin1(text)), QString::fromLatin1(prefix)) << text;

    // The reverse mapping is case-sensitive: lower-case "postgres" is returned unchanged.
    const std::pair<const char*, const char*> providers[] = {
        {"Postgres", "PostgreSQL"}, {"MsSql", "SQL Server"}, {"Mysql", "MySQL"},
        {"Sqlite", "SQLite"},       {"DBF", "DBF"},          {"Firebird", "Firebird"},
        {"postgres", "postgres"},
    };
    for (const auto& [prefix, provider] : providers)
        EXPECT_EQ(GetProviderName(QString::fromLatin1(prefix)), QString::fromLatin1(provider));

    // Unknown codes, and known codes in a different case, are returned as given.
    const std::pair<const char*, const char*> codes[] = {
        {"My", "Mysql"},   {"Ora", "Oracle"}, {"PG", "Postgres"}, {"Sql", "MsSql"},
        {"Mdb", "Access"}, {"pg", "pg"},      {"DB2", "DB2"},
    };
    for (const auto& [code, type] : codes)
        EXPECT_EQ(GetTypeFromCode(QString::fromLatin1(code)), QString::fromLatin1(type));

    // The result is "U" plus prefix plus kind, a dot, then "T" plus prefix plus kind.
    EXPECT_EQ(GetQualifiedClassName(QStringLiteral("PostgreSQL"), QStringLiteral("TableCreator")),
              QStringLiteral("UPostgresTableCreator.TPostgresTableCreator"));
    EXPECT_EQ(GetQualifiedClassName(QStringLiteral("Postgres"), QStringLiteral("DBHelper")),
              QStringLiteral("UPostgresDBHelper.TPostgresDBHelper"));
}

TEST(ClassRegistry, CreatesRegisteredClassesByQualifiedName) {
    // Registered before any lookup so that the names below resolve.
    TRttiUtil::RegisterType<TSqliteTestHelper>();
    TRttiUtil::RegisterType<TTestOther>();
    TRttiUtil::RegisterComponent<TTestForm>();
    const QString name =
        GetQualifiedClassName(QStringLiteral("SQLite 3"), QStringLiteral("TestHelper"));
    EXPECT_EQ(name, QStringLiteral("USqliteTestHelper.TSqliteTestHelper"));

    EXPECT_EQ(TRttiUtil::CreateObject(name)->ClassName(), QStringLiteral("TSqliteTestHelper"));
    EXPECT_EQ(TRttiUtil::CreateObjectAs<TTestHelper>(name)->ClassName(),
              QStringLiteral("TSqliteTestHelper"));
    EXPECT_EQ(
        TRttiUtil::CreateComponentAs<TTestForm>(QStringLiteral("UTestForm.TTestForm"))->ClassName(),
        QStringLiteral("TTestForm"));

    // A registered class of the wrong type raises a cast error rather than yielding an object.
    EXPECT_EQ(MessageOf([] {
                  TRttiUtil::CreateObjectAs<TTestHelper>(QStringLiteral("UTestOther.TTestOther"));
              }),
              QStringLiteral("Cast Error: TObject to TTestHelper, Real type: TTestOther"));
    // The TComponent cast fails first, so the message names TComponent and not TTestForm.
    EXPECT_EQ(MessageOf([] {
                  TRttiUtil::CreateComponentAs<TTestForm>(QStringLiteral("UTestOther.TTestOther"));
              }),
              QStringLiteral("Cast Error: TObject to TComponent, Real type: TTestOther"));
}

TEST(ClassRegistry, UnknownClassIsLoggedOnceAndRaised) {
    // Collects error-level log lines so the test can count them.
    TMemoryLogAppender errors(LOG_ERROR);
    TLog::GetLogger().AddAppender(&errors);
    const QString name =
        GetQualifiedClassName(QStringLiteral("Firebird"), QStringLiteral("DBHelper"));
    EXPECT_EQ(MessageOf([&] { TRttiUtil::CreateObject(name); }),
              QStringLiteral("Can not find class type: UFirebirdDBHelper.TFirebirdDBHelper"));
    const QStringList lines = errors.GetText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Exactly one line, so a single failed lookup logs the error only once.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(
        QStringLiteral("[error]\tCan not find class type: UFirebirdDBHelper.TFirebirdDBHelper")));
}

TEST(ClassRegistry, CheckedCastNamesAllThreeTypes) {
    TTestOther other;
    TObject& object = other;
    EXPECT_EQ(MessageOf([&] { CheckedCast<TTestHelper>(object); }),
              QStringLiteral("Cast Error: TObject to TTestHelper, Real type: TTestOther"));
    // On success, CheckedCast returns a reference to the same object, not a copy.
    EXPECT_EQ(&CheckedCast<TTestOther>(object), &other);
}
