/*
 * Checks how TSqlCreator turns a table description into statement templates and SQL literals for a
 * Postgres destination. The fixture fills a TDBTableStruct and hands it to the creator by pointer,
 * so later edits to Struct, such as LoadType or DateFormats, are seen by the creator. Prepare is
 * called before values are converted. The tests change settings between calls to show which step
 * reads each one.
 */
#include "app/UClassInit.h"
#include "app/UException.h"
#include "db/USqlCreator.h"
#include "engine/UDBTableStruct.h"
#include "support/UQtPrint.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
using enum TFieldType;

// A destination of text, number, boolean and date fields, its values text-shaped
// unless a test says where they come from.
struct TCreatorFixture {
    TDBTableStruct Struct;
    TSqlCreator Creator;

    TCreatorFixture() {
        // Each fixture registers the core classes itself before its creator is used.
        RegisterCoreClasses();
        Struct.SetDBType(QStringLiteral("Postgres"));
        Struct.Schema = QStringLiteral("s");
        Struct.TableName = QStringLiteral("t");
        // The key is written in upper case while the field is "id", yet the update template still
        // writes where "id"=:p_id_0.
        Struct.UpdateKey = QStringLiteral("ID");
        Struct.FieldNames = {"id", "name", "n", "ok", "d"};
        Struct.FieldTypes = {
            {"id", ftInteger}, {"name", ftMemo}, {"n", ftFloat}, {"ok", ftBoolean}, {"d", ftDate}};
        // The lower-case format appears as 'YYYY-MM-DD' inside to_timestamp in the templates.
        Struct.DateFormats.SetValue("d", "yyyy-mm-dd");
        // The marker is "NONE", yet the value "none" and IsNullMarker("name", "None") both match
        // it, so the comparison ignores case.
        Struct.NullMarkers.SetValue("name", "NONE");
        Creator.SetTableStruct(&Struct);
    }

    // Only LoadType changes between calls, and the returned text reflects the struct as it stands
    // at the time of the call.
    QString Sql(const char* loadType) {
        Struct.LoadType = QString::fromLatin1(loadType);
        return Creator.GetTemplateText();
    }
};

} // namespace

TEST(SqlCreator, Templates) {
    TCreatorFixture f;
    EXPECT_EQ(f.Sql("Append"),
              "insert into \"s\".\"t\" (\"id\",\"name\",\"n\",\"ok\",\"d\") overriding system value \r\n"
              "  values (:p_id_0,:p_name_0,:p_n_0,:p_ok_0,to_timestamp(:p_d_0,'YYYY-MM-DD')) ");
    // The key field is left out of the set list and appears only in the where clause.
    EXPECT_EQ(f.Sql("Update"),
              "update \"s\".\"t\" set \"name\"=:p_name_0,\"n\"=:p_n_0,\"ok\"=:p_ok_0,"
              "\"d\"=to_timestamp(:p_d_0,'YYYY-MM-DD')\r\nwhere \"id\"=:p_id_0 ");
    EXPECT_TRUE(f.Sql("Upsert").startsWith("WITH upsert AS (UPDATE \"s\".\"t\" SET"));
    EXPECT_EQ(f.Creator.GetTruncateSql(), "truncate table \"s\".\"t\"");
    EXPECT_EQ(f.Creator.GetDeleteSql(), "delete from \"s\".\"t\"");

    // A key that names no field gives an update template with no where clause.
    f.Struct.UpdateKey = QStringLiteral("missing");
    EXPECT_FALSE(f.Sql("update").contains("where"));
}

// All three names reduce to the same parameter name p_a_b_0, so the second and third get suffixes
// that keep them distinct.
TEST(SqlCreator, ParameterNamesAreUnique) {
    TCreatorFixture f;
    f.Struct.FieldNames = {"a-b", "a_b", "a b"};
    f.Creator.Prepare();
    EXPECT_EQ(f.Creator.GetParamName(0), "p_a_b_0");
    EXPECT_EQ(f.Creator.GetParamName(1), "p_a_b_0_001");
    EXPECT_EQ(f.Creator.GetParamName(2), "p_a_b_0_001_001");
    // Thousands of one name (a hand-written "DestFields") stay unique, in the same order.
    TCreatorFixture many;
    // With 4000 copies of one name, every name is distinct and the first three match those of the
    // three-field case above.
    many.Struct.FieldNames = QStringList(4000, QStringLiteral("a-b"));
    many.Creator.Prepare();
    QSet<QString> names;
    for (int i = 0; i < 4000; ++i)
        names.insert(many.Creator.GetParamName(i));
    EXPECT_EQ(names.size(), 4000);
    EXPECT_EQ(many.Creator.GetParamName(2), "p_a_b_0_001_001");
    // Slots are positions: a name that begins another is never replaced inside it.
    QStringList texts(3);
    // FillValue writes the quoted literal for each field into its position in texts. Join then
    // puts each text into its slot, so a value that reads like a parameter name stays inside its
    // quotes.
    f.Creator.FillValue(texts, 0, QStringLiteral("x"));
    f.Creator.FillValue(texts, 1, QStringLiteral(":p_a_b_0"));
    f.Creator.FillValue(texts, 2, QStringLiteral("z"));
    f.Struct.LoadType = QStringLiteral("Append");
    EXPECT_TRUE(f.Creator.GetTemplate().Join(texts).endsWith("values ('x',':p_a_b_0','z') "));
}

// Text-shaped values: what people type into files and text columns.
TEST(SqlCreator, TextShapedValues) {
    TCreatorFixture f;
    // Prepare comes before SqlValue. Each case gives a field index, a raw text and the expected
    // SQL: 1 is the memo field, 2 the float, 3 the boolean and 4 the date.
    f.Creator.Prepare();
    const struct {
        int Field;
        QString Value;
        QString Sql;
    } cases[] = {
        {1, QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'")},
        {1, QStringLiteral("a'&b\r\n"), QStringLiteral("'a''&b\r\n'")},
        {1, QStringLiteral("null"), QStringLiteral("'null'")},
        {1, QLatin1String(""), QStringLiteral("''")},
        {1, QString(), QStringLiteral("null")},
        {1, QStringLiteral("none"), QStringLiteral("null")}, // the field's null marker
        {2, QStringLiteral("(1,234.50)"), QStringLiteral("'1234.50'")},
        {2, QStringLiteral("1,234.50"), QStringLiteral("'1234.50'")},
        {2, QStringLiteral("N/A"), QStringLiteral("null")},
        {2, QStringLiteral("NaN"), QStringLiteral("'NaN'")},
        {2, QStringLiteral("abc"), QStringLiteral("'abc'")}, // the target refuses it
        {3, QStringLiteral("1"), QStringLiteral("'true'")},
        {3, QStringLiteral("Yes"), QStringLiteral("'true'")},
        {3, QLatin1String(""), QStringLiteral("null")},
        {3, QStringLiteral("n/a"), QStringLiteral("null")},
        {4, QStringLiteral("1900-01-01"), QStringLiteral("null")},
        {4, QStringLiteral(" 2024-03-05 "),
         QStringLiteral("to_timestamp('2024-03-05','YYYY-MM-DD')")},
    };
    // Numbers go in as quoted text with the thousands separator dropped, so "1,234.50" gives
    // '1234.50'. An empty string gives '' while a null QString gives null.
    for (const auto& c : cases)
        EXPECT_EQ(f.Creator.SqlValue(c.Field, c.Value), c.Sql) << c.Value.toStdString();
    // A value that contains a NUL character is refused with TException.
    EXPECT_THROW(f.Creator.SqlValue(1, QStringLiteral("a") + QChar(0)), TException);
}

// Values a database gave for typed columns are written as they are, unless the user chose
// a date format; only the null marker still applies.
TEST(SqlCreator, DatabaseValuesAsTheyAre) {
    TCreatorFixture f;
    f.Struct.DateFormats.SetValue("d", "auto detect");
    // This marker still turns "-1" into null below, even though the float values are otherwise
    // written as they are.
    f.Struct.NullMarkers.SetValue("n", "-1");
    // The date format is read here, so "auto detect" at this point leaves the date written as it
    // is, even after the format is set on the next line.
    f.Creator.SetSourceColumns({ftInteger, ftMemo, ftFloat, ftBoolean, ftDate}, true);
    f.Struct.DateFormats.SetValue("d", "yyyy-mm-dd"); // as sampling leaves it
    f.Creator.Prepare();
    // The date field comes from a date source column, so its values pass through unchanged.
    EXPECT_TRUE(f.Creator.IsWrittenAsIs(4));
    EXPECT_FALSE(f.Creator.IsWrittenAsIs(1)) << "a character source column is text-shaped";
    const struct {
        int Field;
        QString Value;
        QString Sql;
    } cases[] = {
        {2, QStringLiteral("NaN"), QStringLiteral("'NaN'")},
        {2, QStringLiteral("-1"), QStringLiteral("null")},
        {2, QStringLiteral("1.0000000000000002"), QStringLiteral("'1.0000000000000002'")},
        {3, QStringLiteral("t"), QStringLiteral("'t'")},
        {4, QStringLiteral("1900-01-01"), QStringLiteral("'1900-01-01'")},
        {4, QStringLiteral("2024-03-05 BC"), QStringLiteral("'2024-03-05 BC'")},
    };
    // A database value such as "1900-01-01" or "t" stays as it is. In text-shaped input,
    // "1900-01-01" would become null and "Yes" would become 'true'.
    for (const auto& c : cases)
        EXPECT_EQ(f.Creator.SqlValue(c.Field, c.Value), c.Sql) << c.Value.toStdString();

    f.Struct.LoadType = QStringLiteral("Append");
    // With the date written as it is, the append template ends with the bare parameter and no
    // to_timestamp around it.
    EXPECT_TRUE(f.Creator.GetTemplateText().endsWith(":p_d_0) "));

    // A format the user chose still converts.
    f.Struct.DateFormats.SetValue("d", "dd.mm.yyyy");
    // Calling SetSourceColumns again after the format is chosen makes the date field convert
    // through to_timestamp once more.
    f.Creator.SetSourceColumns({ftInteger, ftMemo, ftFloat, ftBoolean, ftDate}, true);
    f.Creator.Prepare();
    EXPECT_EQ(f.Creator.SqlValue(4, QStringLiteral("05.03.2024")),
              "to_timestamp('05.03.2024','DD.MM.YYYY')");
}

TEST(SqlCreator, DateFormatsGoInAsLiterals) {
    TCreatorFixture f;
    // The quote inside the format is doubled in the literal, so the rest of the text stays part of
    // the format and is upper-cased with it.
    f.Struct.DateFormats.SetValue("d", "yyyy-mm-dd'); drop table t; --");
    f.Creator.Prepare();
    // ParamSlot numbers its parameters from one, so field index 4 gives $5.
    EXPECT_EQ(f.Creator.ParamSlot(4), "to_timestamp($5,'YYYY-MM-DD''); DROP TABLE T; --')");
    // With AnySetting, any literal that holds a backslash uses the E'' form with each backslash
    // doubled. This applies to the value and the format alike.
    f.Creator.SetLiteralStyle(TLiteralStyle::AnySetting);
    f.Struct.DateFormats.SetValue("d", "yyyy\\mm\\dd");
    f.Creator.Prepare();
    EXPECT_EQ(f.Creator.SqlValue(4, QStringLiteral("2024\\03\\05")),
              "to_timestamp(E'2024\\\\03\\\\05',E'YYYY\\\\MM\\\\DD')");

    // A format that contains ParamName is refused at Prepare, and the message names ParamName.
    f.Struct.DateFormats.SetValue("d", "to_date(ParamName,'YYYYMMDD')");
    try {
        f.Creator.Prepare();
        ADD_FAILURE() << "an SQL expression was taken as a date format";
    } catch (const TException& error) {
        EXPECT_TRUE(error.Message().contains("ParamName")) << error.Message().toStdString();
    }
}

// The first value after Prepare fixes which characters are the thousands and decimal separators.
// Here "$1,200.50" fixes comma and point, so "$7" then reads as 7.
TEST(SqlCreator, NumberFormatIsFixedByTheFirstValue) {
    TCreatorFixture f;
    f.Creator.Prepare();
    EXPECT_EQ(f.Creator.ParseNumber(2, QStringLiteral("$1,200.50"), QStringLiteral("SQL")),
              "1200.50");
    EXPECT_EQ(f.Creator.ParseNumber(2, QStringLiteral("$7"), QStringLiteral("SQL")), "7");
    // A second Prepare clears that choice, so "1.234,5" fixes point for thousands and comma for
    // decimals, giving 1234.5.
    f.Creator.Prepare();
    EXPECT_EQ(f.Creator.ParseNumber(2, QStringLiteral("1.234,5"), QStringLiteral("SQL")), "1234.5");
    // Records written again in the middle of a copy keep the format; a new copy starts over.
    f.Struct.LoadType = QStringLiteral("Update");
    // GetTemplateKeepingFormats keeps the separators, so "2.500" reads as 2500. GetTemplate clears
    // them, and the same text, now the first value, stays 2.500.
    f.Creator.GetTemplateKeepingFormats();
    EXPECT_EQ(f.Creator.ParseNumber(2, QStringLiteral("2.500"), QStringLiteral("SQL")), "2500");
    f.Creator.GetTemplate();
    EXPECT_EQ(f.Creator.ParseNumber(2, QStringLiteral("2.500"), QStringLiteral("SQL")), "2.500");
}

TEST(SqlCreator, NullDatesAndMarkers) {
    // Zeros in several layouts count as null dates, and so do 1899-12-31 and 1900-01-01.
    for (const char* text :
         {"", "-", "--", "null", "n/a", "N/A", "1899-12-31", "1900-01-01 00:00:00",
          "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"})
        EXPECT_TRUE(TSqlCreator::IsNullDate(QString::fromUtf8(text))) << text;
    // The check is exact about case and spacing: "NULL" and " -" are not null dates, though "null"
    // and "-" are. The date 1900-01-02 is not one either.
    for (const char* text : {"NULL", "1900-01-02", " -"})
        EXPECT_FALSE(TSqlCreator::IsNullDate(QString::fromUtf8(text))) << text;

    TCreatorFixture f;
    EXPECT_TRUE(f.Creator.IsNullMarker("name", "None"));
    // An empty value does not match the marker "NONE".
    EXPECT_FALSE(f.Creator.IsNullMarker("name", ""));
    f.Struct.NullMarkers.SetValue("n", "");
    EXPECT_FALSE(f.Creator.IsNullMarker("n", "")) << "an empty marker is no marker";
}

TEST(SqlCreator, ParseDate) {
    TCreatorFixture f;
    f.Creator.Prepare();
    // With the format set, a date without a time reads as midnight of that day.
    EXPECT_EQ(f.Creator.ParseDate(4, QStringLiteral("2024-03-05")),
              QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // Once the format is removed, ParseDate detects one from the value and stores it back into
    // DateFormats.
    f.Struct.DateFormats.Remove("d");
    EXPECT_EQ(f.Creator.ParseDate(4, QStringLiteral("05.03.2024 10:11:12")),
              QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));
    EXPECT_FALSE(f.Struct.DateFormats.Value("d").isEmpty()) << "the detected format is kept";
}
