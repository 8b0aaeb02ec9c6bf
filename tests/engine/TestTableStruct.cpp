/*
 * Tests for the table structure that holds a target table's field names, types, and date and
 * number formats, and for its database-backed form that fills itself from a live server. The plain
 * structure is exercised directly. The database form gets a factory whose dictionary reads a test
 * database; FillStruct or FetchFieldNamesAndTypes then fills names and types from a table or a
 * query. Sample rows passed to ReadSourceSample or ReadSourceSampleForToFile fill in auto-detected
 * date layouts and numeric fields, and both refuse a field whose index lies past the sample's
 * columns.
 */
#include "app/UException.h"
#include "app/ULogger.h"
#include "app/UMemoryLogAppender.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBDictionary.h"
#include "engine/UDBTableStruct.h"
#include "support/UMessageOf.h"
#include "support/UPgTestConnection.h"

#include <gtest/gtest.h>

namespace {

// A factory whose dictionary reads a test database.
class TTestObjectFactory : public TDBObjectFactory {
public:
    // The factory is made for the "Postgres" type and owns a dictionary created for the given
    // connection. The fixture keeps that connection alive as long as the factory.
    explicit TTestObjectFactory(TPgConnection* connection)
        : TDBObjectFactory(QStringLiteral("Postgres")), FDictionary(NewDictionary(connection)) {}
    TDBDictionary* GetDictionary() const override { return FDictionary.get(); }

private:
    std::unique_ptr<TDBDictionary> FDictionary;
};

// Members are built in declaration order: database, then connection, then factory, then structure.
// They are destroyed in reverse, so the structure lets go of the factory before the factory and
// the connection go.
struct TStructFixture {
    TTestDatabase Db;
    std::unique_ptr<TPgConnection> Conn = OpenTestConnection(Db);
    TTestObjectFactory Factory{Conn.get()};
    TDBTableStruct Struct;

    TStructFixture() { Struct.SetFactory(&Factory); }
};

} // namespace

// LoadType starts as "Replace", and Clear puts it back while emptying every name list, type map
// and date format.
TEST(TableStruct, ClearAndFieldQuestions) {
    TTableStruct s;
    EXPECT_EQ(s.LoadType, "Replace");
    s.Schema = "shop";
    s.TableName = "orders";
    s.LoadType = "Upsert";
    s.UpdateKey = "id";
    s.AllFieldNames = s.FieldNames = {"id", "when", "at", "ID"};
    s.FieldTypes = {{"id", TFieldType::ftInteger}, {"when", TFieldType::ftDate},
                    {"at", TFieldType::ftTimeStampOffset}, {"ID", TFieldType::ftLargeint}};
    s.DateFormats.SetValue("when", "yyyy-mm-dd");
    EXPECT_FALSE(s.HasAutoDetectDate());
    // Matching "AUTO detect" shows that the auto-detect check ignores case.
    s.DateFormats.SetValue("at", "AUTO detect");
    EXPECT_TRUE(s.HasAutoDetectDate());

    // "when" and "at" have date types and date formats. "id" is an integer and "missing" is
    // unknown, so neither counts as a date field.
    EXPECT_TRUE(s.IsDateField("when"));
    EXPECT_TRUE(s.IsDateField("at"));
    EXPECT_FALSE(s.IsDateField("id"));
    EXPECT_FALSE(s.IsDateField("missing"));
    // Field names are case-sensitive: "ID" and "id" are separate fields with different types.
    EXPECT_EQ(s.FieldType("ID"), TFieldType::ftLargeint);
    // FieldTypeNames covers only the current FieldNames. After narrowing them to two names, two
    // entries remain, each holding its type's enum name.
    s.SetFieldNames({"at", "ID"});
    const TNameValueList names = s.FieldTypeNames();
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names.Value("at"), "ftTimeStampOffset");
    EXPECT_EQ(names.Value("ID"), "ftLargeint");

    s.Clear();
    EXPECT_EQ(s.LoadType, "Replace");
    EXPECT_TRUE(s.Schema.isEmpty() && s.TableName.isEmpty() && s.UpdateKey.isEmpty());
    EXPECT_TRUE(s.FieldNames.isEmpty() && s.AllFieldNames.isEmpty() && s.FieldTypes.isEmpty());
    EXPECT_TRUE(s.DateFormats.IsEmpty());
}

// The date parser class follows the database type, and an empty type gives the base parser. An
// unknown type throws because no parser class is found for it, and afterwards the type reads
// empty.
TEST(TableStruct, DateParserFollowsTheDatabaseType) {
    TTableStruct s;
    EXPECT_EQ(s.DateParser().ClassName(), "TDateFormatParser");
    s.SetDBType("Postgres");
    EXPECT_EQ(s.DBType(), "Postgres");
    EXPECT_EQ(s.DateParser().ClassName(), "TPostgresDateFormatParser");
    s.SetDBType("");
    EXPECT_EQ(s.DateParser().ClassName(), "TDateFormatParser");
    EXPECT_EQ(MessageOf([&] { s.SetDBType("Firebird"); }),
              "Can not find class type: UFirebirdDateFormatParser.TFirebirdDateFormatParser");
    EXPECT_EQ(s.DBType(), "");
}

// The auto-detected "ordered" column takes the layout of its non-empty samples, translated by the
// Postgres parser. "shipped" keeps its explicit layout.
TEST(TableStruct, SamplesDecideAutoDetectedDateLayouts) {
    TTableStruct s;
    s.SetDBType("Postgres");
    s.FieldNames = {"id", "ordered", "shipped"};
    s.DateFormats.SetValue("ordered", "Auto Detect");
    s.DateFormats.SetValue("shipped", "DD.MM.YYYY");
    const TSampleRows samples = {{"1", "2024-01-05", "05.01.2024"},
                                 {"2", "", ""},
                                 {"3", "2024-02-01", "01.02.2024"}};
    s.ReadSourceSample(samples);
    EXPECT_EQ(s.DateFormats.Value("ordered"), s.DateParser().TranslateFormat("yyyy-mm-dd"));
    EXPECT_EQ(s.DateFormats.Value("shipped"), "DD.MM.YYYY");

    // An empty sample list changes nothing and raises nothing.
    s.ReadSourceSample({});
    // A new auto-detect field lies at index 3 while the samples have three columns (0 to 2).
    // Sampling must therefore throw, naming the field and both numbers.
    s.DateFormats.SetValue("late", "auto detect");
    s.FieldNames.append("late");
    EXPECT_EQ(MessageOf([&] { s.ReadSourceSample(samples); }),
              "TTableStruct.ReadSourceSample, FieldName: late FieldIndex: 3 >  Source Column Count: 3 - 1");
}

// For file output the sample decides both dates and numbers. "day" counts as a date despite the
// "N/A" in row two. "amount" and "period" are numeric, while "name" and "blank" are not. The
// earlier "old" entries are dropped, so the date formats hold only "day" and the numeric list is
// replaced.
TEST(TableStruct, SamplesForFileOutputFindDatesAndNumbers) {
    TTableStruct s;
    s.SetDBType("Postgres");
    s.FieldNames = {"day", "amount", "period", "name", "blank"};
    s.DateFormats.SetValue("old", "yyyy");
    s.NumericFields = {"old"};
    const TSampleRows samples = {{"2024-01-05", "1", "202401", "anna", ""},
                                 {"N/A", "-2.5e3", "202402", "12b", QString()},
                                 {"2024-02-01", "", "202403", "3", "n/a"}};
    s.ReadSourceSampleForToFile(samples);
    EXPECT_EQ(s.DateFormats.Count(), 1);
    EXPECT_EQ(s.DateFormats.Value("day"), s.DateParser().TranslateFormat("yyyy-mm-dd"));
    EXPECT_EQ(s.NumericFields, QStringList({"amount", "period"}));

    // The extra field sits at index 5 while the samples have five columns, so the same index check
    // throws for file output too.
    s.FieldNames.append("extra");
    EXPECT_EQ(MessageOf([&] { s.ReadSourceSampleForToFile(samples); }),
              "TTableStruct.ReadSourceSampleForToFile, FieldName: extra FieldIndex: 5 >  Source "
              "Column Count: 5 - 1");
}

// Names with double quotes, single quotes, spaces and non-ASCII letters, plus a pair that differs
// only in case, check that each name is kept exactly. In the logged query each double quote inside
// a quoted name is doubled.
TEST(DBTableStruct, FillsFromATableWithAwkwardNames) {
    TStructFixture f;
    f.Db.Exec(R"(create schema "Shop ""Data""";
        create table "Shop ""Data"""."Order 'Lines'" (
            id integer, "ID" bigint, "Näme" varchar(30), price numeric(10,2), ordered date,
            stamp timestamptz, at time, flag boolean, photo bytea, note text);
        insert into "Shop ""Data"""."Order 'Lines'" (id) values (1);)");
    EXPECT_EQ(f.Struct.DBType(), "Postgres");
    f.Struct.Schema = "Shop \"Data\"";
    f.Struct.TableName = "Order 'Lines'";
    // The memory appender captures the log so the statements FillStruct runs can be checked. It is
    // removed right afterwards, so later logging doesn't reach a local that is going out of scope.
    TMemoryLogAppender log;
    TLog::GetLogger().AddAppender(&log);
    f.Struct.FillStruct();
    TLog::RemoveAppender(&log);

    const QStringList names = {"id", "ID", "Näme", "price", "ordered", "stamp", "at", "flag", "photo", "note"};
    EXPECT_EQ(f.Struct.AllFieldNames, names);
    EXPECT_EQ(f.Struct.FieldNames, names);
    const TFieldType kinds[] = {TFieldType::ftInteger, TFieldType::ftLargeint, TFieldType::ftWideString,
                                TFieldType::ftFMTBcd, TFieldType::ftDate, TFieldType::ftTimeStampOffset,
                                TFieldType::ftTime, TFieldType::ftBoolean, TFieldType::ftBlob,
                                TFieldType::ftMemo};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(FieldTypeName(f.Struct.FieldType(names[i])), FieldTypeName(kinds[i])) << names[i].toStdString();
    // DBFieldTypes keeps the server's own type text, with length and precision, one entry per
    // column.
    EXPECT_EQ(f.Struct.DBFieldTypes.Count(), names.size());
    EXPECT_EQ(f.Struct.DBFieldTypes.Value("Näme"), "character varying(30)");
    EXPECT_EQ(f.Struct.DBFieldTypes.Value("price"), "numeric(10,2)");
    EXPECT_TRUE(f.Struct.IsDateField("stamp"));
    for (const char* line : {"[info]\tTDBTableStruct.FillStruct, DBType: Postgres",
                             "TDBTableStruct.FillStruct, GetFieldDBTypes: Shop \"Data\".Order 'Lines'",
                             "TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: select * from "
                             "\"Shop \"\"Data\"\"\".\"Order 'Lines'\" where 1=0"})
        EXPECT_TRUE(log.GetText().contains(QString::fromUtf8(line))) << line << "\n" << log.GetText().toStdString();

    // A table that doesn't exist must make FillStruct throw; the message itself isn't fixed.
    f.Struct.TableName = "missing";
    EXPECT_NE(MessageOf([&] { f.Struct.FillStruct(); }), "<no exception>");
}

// The table holds 100000 rows, but only the query's result columns are needed. The earlier field
// list is replaced, text maps to ftMemo and float8 to ftFloat, and no transaction is left open.
TEST(DBTableStruct, DescribesAQueryByItsResultColumns) {
    TStructFixture f;
    f.Db.Exec("create table many as select g as id from generate_series(1, 100000) g");
    f.Struct.FieldNames = {"old"};
    f.Struct.FetchFieldNamesAndTypes(
        "select id, id::text as label, now() as at, 1.5::float8 as ratio from many order by id");
    EXPECT_EQ(f.Struct.FieldNames, QStringList({"id", "label", "at", "ratio"}));
    EXPECT_EQ(f.Struct.AllFieldNames, f.Struct.FieldNames);
    EXPECT_EQ(f.Struct.FieldType("label"), TFieldType::ftMemo);
    EXPECT_EQ(f.Struct.FieldType("ratio"), TFieldType::ftFloat);
    EXPECT_EQ(f.Conn->TransactionStatus(), PQTRANS_IDLE);

    // A failing query passes on the server's message and leaves FieldNames empty rather than
    // keeping the previous list.
    EXPECT_EQ(MessageOf([&] { f.Struct.FetchFieldNamesAndTypes("select nothing from many"); }),
              "column \"nothing\" does not exist");
    EXPECT_TRUE(f.Struct.FieldNames.isEmpty());

    // A structure without a factory has no dictionary, so FillStruct throws its own message.
    TDBTableStruct alone;
    EXPECT_EQ(MessageOf([&] { alone.FillStruct(); }),
              "TDBTableStruct: no database dictionary to read the table from.");
}
