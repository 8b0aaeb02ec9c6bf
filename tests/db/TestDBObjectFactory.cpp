/*
 * Checks that the object factory builds the PostgreSQL helper from a bare type word, a provider
 * name, or a provider name followed by a version. An unknown dialect raises an exception naming
 * the class path the factory looked for.
 */
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"

#include "support/UQtPrint.h"

#include <gtest/gtest.h>

TEST(DBObjectFactory, FindsTheDialectHelperByTypeTextOrProviderName) {
    for (const char* text : {"Postgres", "PostgreSQL", "postgresql 15"})
        EXPECT_EQ(TDBObjectFactory::NewDBHelper(QString::fromLatin1(text))->ClassName(),
                  QStringLiteral("TPostgresDBHelper"));
    try {
        TDBObjectFactory::NewDBHelper(QStringLiteral("Firebird"));
        FAIL() << "no exception";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Can not find class type: UFirebirdDBHelper.TFirebirdDBHelper"));
    }
    EXPECT_EQ(TDBObjectFactory(QStringLiteral("Postgres")).GetDBTypeText(),
              QStringLiteral("Postgres"));
}
