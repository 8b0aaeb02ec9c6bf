/*
 * Checks type conversion between database dialects, and from field kinds to PostgreSQL types.
 * TDBFieldTypeMap is given a source and a destination dialect and converts single types or a whole
 * name-value list. It keeps types when both sides match; otherwise it goes through a generic type
 * and applies the destination's size limits. TFieldKindTypeMap answers nothing until a dialect is
 * selected, and a configured default field type overrides the ftString kind.
 */
#include "app/UConfigSettings.h"
#include "app/UClassInit.h"
#include "db/UDBFieldTypeMap.h"
#include "db/UFieldKindTypeMap.h"
#include "support/UPgTestConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// config.ini with the given "DBImport"/"DefaultFieldType" for the life of the object.
class TScopedDefaultFieldType {
public:
    // Writes the setting to a config file in this object's own temporary directory and loads it at
    // once, so the value is active while the object lives.
    explicit TScopedDefaultFieldType(const QByteArray& type) {
        QFile config(FDir.filePath("config.ini"));
        config.open(QIODevice::WriteOnly);
        config.write("[DBImport]\r\nDefaultFieldType=" + type + "\r\n");
        config.close();
        TConfigSettings::LoadFrom(config.fileName());
    }
    // Loads a file that is never written, so the DefaultFieldType value does not reach later
    // tests.
    ~TScopedDefaultFieldType() { TConfigSettings::LoadFrom(FDir.filePath("missing.ini")); }

private:
    QTemporaryDir FDir;
};

// RegisterCoreClasses runs before either dialect is set, so the dialect names can be resolved to
// classes; the map is returned for use in place.
TDBFieldTypeMap& Map(TDBFieldTypeMap& map, const char* source, const char* dest) {
    RegisterCoreClasses();
    map.SetSourceDBType(QString::fromLatin1(source));
    map.SetDestDBType(QString::fromLatin1(dest));
    return map;
}
} // namespace

TEST(DBFieldTypeMap, SameTypeKeepsTypesAndCorrectsIncompleteOnes) {
    TDBFieldTypeMap map;
    Map(map, "Postgres", "Postgres");
    const struct {
        const char* Source;
        const char* Target;
    } cases[] = {
        {"integer", "integer"},
        {"numeric(,)", "numeric"},
        {"numeric(10,2)", "numeric(10,2)"},
        // Unbounded stays unbounded; a length would refuse longer values.
        {"character varying()", "character varying"},
        {"character varying(30)", "character varying(30)"},
        {"character", "character(255)"},
        {"character(5)", "character(5)"},
        {"timestamp(3) with time zone", "timestamp(3) with time zone"},
        {"integer[]", "integer[]"},
        {"bit(8)", "bit(8)"},
    };
    // Each source type is both name and value, so the converted list can be looked up by the
    // original type.
    TNameValueList types;
    for (const auto& c : cases)
        types.SetValue(QString::fromLatin1(c.Source), QString::fromLatin1(c.Source));
    TNameValueList converted = map.ConvertTypes(types);
    ASSERT_EQ(converted.Count(), types.Count());
    for (const auto& c : cases)
        EXPECT_EQ(converted.Value(QString::fromLatin1(c.Source)), QString::fromLatin1(c.Target))
            << c.Source;
}

TEST(DBFieldTypeMap, CrossTypeGoesThroughTheGenericType) {
    const struct {
        const char* SourceDB;
        const char* Type;
        const char* Expected;
    } cases[] = {
        {"PostgreSQL", "double precision", "varchar(255)"}, // not a key: other
        {"PostgreSQL", "numeric(10,2)", "numeric(10,2)"},
        {"PostgreSQL", "numeric(,)", "numeric"},
        {"PostgreSQL", "integer", "bigint"},
        {"PostgreSQL", "character varying(300)", "varchar(300)"},
        {"PostgreSQL", "varchar", "varchar(255)"},
        {"PostgreSQL", "varchar(abc)", "varchar(255)"},
        {"PostgreSQL", "bytea", "bytea"},
        {"PostgreSQL", "bit(0)", "bytea"},
        {"MsSql", "ntext", "text"},
        {"MsSql", "decimal(18,0)", "bigint"},
        {"MsSql", "nvarchar(MAX)", "text"},
        {"Oracle", "number(10,0)", "bigint"},
        {"Oracle", "timestamp(6)", "timestamp"},
        {"Sqlite", "varchar(300)", "text"},
        {"Sqlite", "varchar(30)", "varchar(30)"},
        {"Informix", "integer", ""}, // no table for the type
    };
    // A fresh map per case means no dialect carries over. Traced: integer widens to bigint, and a
    // length that is zero or not a number falls back to varchar(255) or bytea. A dialect without a
    // table gives the empty string.
    for (const auto& c : cases) {
        TDBFieldTypeMap map;
        Map(map, c.SourceDB, "Postgres");
        EXPECT_EQ(map.ConvertType(QString::fromLatin1(c.Type)), QString::fromLatin1(c.Expected))
            << c.SourceDB << " " << c.Type;
    }
}

TEST(DBFieldTypeMap, TargetSizeLimits) {
    const struct {
        const char* DestDB;
        const char* Type;
        const char* Expected;
    } cases[] = {
        {"MySQL", "character varying(30000)", "text"},
        {"MsSql", "character varying(5000)", "nvarchar(MAX)"},
        {"Oracle", "character varying(3000)", "nclob"},
        {"Oracle", "character varying(30)", "nvarchar2(30)"},
        {"Access", "numeric(10,2)", "numeric"},
    };
    // Long varchars become each destination's large text type. Oracle keeps a short one as
    // nvarchar2, and Access drops numeric precision.
    for (const auto& c : cases) {
        TDBFieldTypeMap map;
        Map(map, "Postgres", c.DestDB);
        EXPECT_EQ(map.ConvertType(QString::fromLatin1(c.Type)), QString::fromLatin1(c.Expected))
            << c.DestDB << " " << c.Type;
    }
}

TEST(FieldKindTypeMap, KindsToPostgresTypes) {
    TFieldKindTypeMap map;
    // Before SelectDBType no dialect is chosen, so the kind gets the empty string.
    EXPECT_EQ(map.GetDBTypeForKind("ftString"), "");
    map.SelectDBType("Postgres");
    const struct {
        const char* Kind;
        const char* Type;
    } cases[] = {
        {"ftSmallint", "varchar(255)"}, {"ftWideString", "varchar(255)"},
        {"ftMemo", "text"},             {"ftString", "varchar(255)"},
        {"ftLargeint", "bigint"},       {"ftBlob", "bytea"},
        {"ftFloat", "numeric"},         {"ftDateTime", "timestamp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.GetDBTypeForKind(QString::fromLatin1(c.Kind)), QString::fromLatin1(c.Type))
            << c.Kind;

    // The configured default replaces ftString only, while ftWideString keeps varchar(255). It
    // still holds after switching to MySQL, and the setting lasts until the end of the test.
    TScopedDefaultFieldType setting("text(500)");
    EXPECT_EQ(map.GetDBTypeForKind("ftString"), "text(500)");
    EXPECT_EQ(map.GetDBTypeForKind("ftWideString"), "varchar(255)");
    map.SelectDBType("MySQL");
    EXPECT_EQ(map.GetDBTypeForKind("ftString"), "text(500)");
    EXPECT_EQ(map.GetDBTypeForKind("ftInteger"), "bigint");
}
