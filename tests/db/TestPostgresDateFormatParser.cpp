/*
 * Tests the PostgreSQL date format parser, which turns date layouts such as "yyyy-mm-dd
 * hh24:mi:ss" into upper-case to_timestamp templates, rewrites values to fit those templates and
 * checks templates before they go into SQL. TranslateFormat makes the stored template, Prepare
 * adjusts a value for it, and DatabaseFormat turns the stored template into the text placed in a
 * statement. The round-trip test chains all three against a server and compares the result with a
 * typed literal. The parser takes a locale, which supplies the local month names that Prepare
 * understands.
 */
#include "app/UException.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/postgres/UPostgresDateFormatParser.h"
#include "support/UTestCluster.h"

#include <gtest/gtest.h>

namespace {

// The source text is UTF-8, so it is read with fromUtf8.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}
// std::string form for comparison with char literals and for gtest messages.
std::string S(const QString& text) {
    return text.toStdString();
}

const QLocale English(QLocale::English, QLocale::UnitedStates);
// German is used to check that local month names in values are mapped.
const QLocale German(QLocale::German, QLocale::Germany);

TEST(TestPostgresDateFormatParser, TranslatesLayoutsIntoTemplates) {
    // Layout letters become template codes: fff becomes MS and ffffff becomes US; a letter T
    // inside the layout is wrapped in double quotes so it is read as literal text, as in GM"T"TZR;
    // layout names such as "Excel DateTime" are only upper-cased.
    const struct {
        const char* Layout;
        const char* Template;
    } cases[] = {
        {"yyyy-mm-dd hh24:mi:ss.fff", "YYYY-MM-DD HH24:MI:SS.MS"},
        {"yyyy-mm-dd hh24:mi:ss.ffffffTZR", "YYYY-MM-DD HH24:MI:SS.USTZR"},
        {"yyyy-mm-ddThh24:mi:ssZ", "YYYY-MM-DD\"T\"HH24:MI:SSZ"},
        {"dy mon dd yyyy hh24:mi:ss GMTTZR", "DY MON DD YYYY HH24:MI:SS GM\"T\"TZR"},
        {"mon dd yyyy hh:mi:ss:fffAM", "MON DD YYYY HH:MI:SS:MSAM"},
        {"Excel DateTime", "EXCEL DATETIME"},
        {"EXCEL DATETIME", "EXCEL DATETIME"},
        {"ISODate", "ISODATE"},
        {"Cannot Detect", "CANNOT DETECT"},
        {"auto detect", "AUTO DETECT"},
    };
    TPostgresDateFormatParser parser(English);
    for (const auto& c : cases)
        EXPECT_EQ(S(parser.TranslateFormat(Q(c.Layout))), c.Template) << c.Layout;
    // The fallback template when nothing else applies.
    EXPECT_EQ(S(parser.DefaultFormat()), "YYYY-MM-DD HH24:MI:SS");

    // A stored template goes through the translation again without change.
    for (const TDatePattern& pattern : TDateFormatDetector::Patterns()) {
        // A template translated once must come back unchanged, so a stored template can pass
        // through TranslateFormat again, and each must still map back to a layout.
        const QString once = parser.TranslateFormat(pattern.Layout);
        EXPECT_EQ(parser.TranslateFormat(once), once) << S(pattern.Layout);
        EXPECT_EQ(parser.LayoutOfTemplate(once).isEmpty(), false) << S(pattern.Layout);
    }

    // The non-date "N/A" and the empty value do not stop detection; "2024-01-01" decides the
    // template for column 0.
    EXPECT_EQ(S(parser.DetectColumnFormat({{Q("2024-01-01")}, {Q("N/A")}, {Q("")}}, 0)),
              "YYYY-MM-DD");
    // When no value matches any pattern, the default template is returned.
    EXPECT_EQ(S(parser.DetectColumnFormat({{Q("soon")}}, 0)), "YYYY-MM-DD HH24:MI:SS");
}

TEST(TestPostgresDateFormatParser, DatabaseFormatIsASafeToTimestampTemplate) {
    // Any time with seconds gains .US so that fractions of any length are read, TZR becomes
    // TZH:TZM, ISODATE and the Excel names expand to fixed templates, and single quotes are
    // doubled so the template can sit inside an SQL string literal.
    const struct {
        const char* Format;
        const char* Sql;
    } cases[] = {
        {"YYYY-MM-DD", "YYYY-MM-DD"},
        {"YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD HH24:MI:SS.US"},
        {"YYYY-MM-DD HH24:MI:SS.MS", "YYYY-MM-DD HH24:MI:SS.US"},
        {"YYYY-MM-DD HH24:MI:SSTZR", "YYYY-MM-DD HH24:MI:SS.USTZH:TZM"},
        {"DD/MON/YYYY:HH24:MI:SS TZR", "DD/MON/YYYY:HH24:MI:SS.US TZH:TZM"},
        {"YYYY-MM-DD\"T\"HH24:MI:SSZ", "YYYY-MM-DD\"T\"HH24:MI:SS.USTZH:TZM"},
        {"ISODATE", "YYYY-MM-DD\"T\"HH24:MI:SS.USTZH:TZM"},
        {"EXCEL DATETIME", "YYYY-MM-DD HH24:MI:SS.US"},
        {"Excel Date", "YYYY-MM-DD"},
        {"EXCEL TIME", "HH24:MI:SS.US"},
        {"dd.mm.yyyy 'at' hh24:mi", "DD.MM.YYYY ''AT'' HH24:MI"},
        {"auto detect", "AUTO DETECT"},
        {"", ""},
    };
    // An empty format stays empty, and "auto detect" is only upper-cased.
    TPostgresDateFormatParser parser(English);
    for (const auto& c : cases)
        EXPECT_EQ(S(parser.DatabaseFormat(Q(c.Format))), c.Sql) << c.Format;

    // Templates with no date or time field, an unclosed double quote or per-record detection are
    // refused with a TException that quotes the format.
    const struct {
        const char* Format;
        const char* Message;
    } failures[] = {
        {"HELLO", "Invalid date format \"HELLO\": it has no date or time field"},
        {"CANNOT DETECT", "Invalid date format \"CANNOT DETECT\": it has no date or time field"},
        {"YYYY-MM-DD \"x", "Invalid date format \"YYYY-MM-DD \"x\": a double quote is not closed"},
        {"detect per record", "The date format \"detect per record\" can not be used for a "
                              "PostgreSQL column; choose a date format"},
    };
    for (const auto& f : failures) {
        try {
            parser.DatabaseFormat(Q(f.Format));
            // Reached only when DatabaseFormat returned without throwing.
            ADD_FAILURE() << f.Format << " was accepted";
        } catch (const TException& e) {
            EXPECT_EQ(S(e.Message()), f.Message);
        }
    }
}

TEST(TestPostgresDateFormatParser, PreparesValuesForTheirTemplates) {
    // Prepare lower-cases month names, adds .0 when a zone follows the seconds, writes zones as
    // +HH:MM (+0200 becomes +02:00, -5 becomes -05:00), turns Z and UTC into +00:00 and unwraps
    // ISODate(...); a value with no zone is left unchanged.
    const struct {
        const char* Value;
        const char* Layout;
        // Fractions are cut to six digits: .1234567 is rounded to .123457, yet .9999999 stays at
        // .999999, so rounding never carries into the seconds.
        const char* Prepared;
    } cases[] = {
        {"Mar 5 2024 10:08PM", "mon dd yyyy hh:miAM", "mar 5 2024 10:08PM"},
        {"2024-03-05 10:11:12+02:00", "yyyy-mm-dd hh24:mi:ssTZR", "2024-03-05 10:11:12.0+02:00"},
        {"2024-03-05 10:11:12", "yyyy-mm-dd hh24:mi:ssTZR", "2024-03-05 10:11:12"},
        {"05/Mar/2024:10:11:12 +0200", "dd/mon/yyyy:hh24:mi:ss TZR",
         "05/mar/2024:10:11:12.0 +02:00"},
        {"Tue Mar 05 10:11:12 -5 2024", "dy mon dd hh24:mi:ss TZR yyyy",
         "Tue mar 05 10:11:12.0 -05:00 2024"},
        {"2024-03-05 10:11:12.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff",
         "2024-03-05 10:11:12.123457"},
        {"2024-03-05 10:11:59.9999999", "yyyy-mm-dd hh24:mi:ss.fffffff",
         "2024-03-05 10:11:59.999999"},
        {"ISODate(\"2024-03-05T10:11:12.123Z\")", "ISODate", "2024-03-05T10:11:12.123+00:00"},
        {"2024-03-05 10:11:12 UTC", "yyyy-mm-dd hh24:mi:ss UTC", "2024-03-05 10:11:12.0 +00:00"},
    };
    TPostgresDateFormatParser parser(English);
    for (const auto& c : cases) {
        const QString format = parser.TranslateFormat(Q(c.Layout));
        EXPECT_EQ(S(parser.Prepare(Q(c.Value), format)), c.Prepared) << c.Value;
    }

    TPostgresDateFormatParser germanParser(German);
    // Index 2 of LocalMonths is the German name for March, which Prepare turns into the English
    // "mar".
    const QString march = TDateLocaleTranslator(German).LocalMonths()[2];
    EXPECT_EQ(germanParser.Prepare(Q("05 ") + march + Q(" 2024"), Q("DD MON YYYY")),
              Q("05 mar 2024"));
}

TEST(TestPostgresDateFormatParser, IsMadeByTypeName) {
    // Both spellings of the provider make the same class, while an unsupported provider throws.
    for (const char* type : {"Postgres", "PostgreSQL"})
        EXPECT_EQ(S(TDBConvertObjectFactory::NewDateFormatParser(Q(type))->ClassName()),
                  "TPostgresDateFormatParser");
    EXPECT_THROW(TDBConvertObjectFactory::NewDateFormatParser(Q("Firebird")), TException);
}

// One value, its layout and the literal that to_timestamp must match after the cast to Type.
struct TRoundTrip {
    const char* Value;
    const char* Format; // a layout name, stored as its template
    const char* Expected;
    // Time-of-day cases set "time" instead.
    const char* Type = "timestamptz";
};

// Prepared values read back through to_timestamp on a server whose time zone is
// neither UTC nor a whole number of hours away from it.
TEST(TestPostgresDateFormatParser, ValuesArriveExactlyThroughToTimestamp) {
    // For the Excel cases, serial 43000 is 2017-09-22 and the fraction is the part of a day: .5 is
    // noon, .000005787037 times 86400 is half a second, and 0.75 is 18:00.
    const TRoundTrip cases[] = {
        {"2024-03-05 7:08:09", "yyyy-mm-dd hh24:mi:ss", "2024-03-05 07:08:09"},
        {"05.03.2024", "dd.mm.yyyy", "2024-03-05"},
        {"12/05/2024", "mm/dd/yyyy", "2024-12-05"},
        {"20240305", "yyyymmdd", "2024-03-05"},
        {"Mar 5, 2024", "mon dd, yyyy", "2024-03-05"},
        {"Mar 5 2024 10:08PM", "mon dd yyyy hh:miAM", "2024-03-05 22:08"},
        {"05.03.2024 10:11", "DD.MM.YYYY HH24:MI", "2024-03-05 10:11"},
        {"2024-03-05T10:11:12", "yyyy-mm-ddThh24:mi:ss", "2024-03-05 10:11:12"},
        {"2024-03-05-10.11.12.123456", "yyyy-mm-dd-hh24.mi.ss.ffffff",
         "2024-03-05 10:11:12.123456"},
        // Fractions of any length, whatever the column's samples had.
        {"2024-03-05 10:11:12.5", "yyyy-mm-dd hh24:mi:ss.f", "2024-03-05 10:11:12.5"},
        {"2024-03-05 10:11:12.1234", "yyyy-mm-dd hh24:mi:ss.fff", "2024-03-05 10:11:12.1234"},
        {"2024-03-05 10:11:12.75", "yyyy-mm-dd hh24:mi:ss", "2024-03-05 10:11:12.75"},
        {"2024-03-05 10:11:12", "yyyy-mm-dd hh24:mi:ss.ffffff", "2024-03-05 10:11:12"},
        {"2024-03-05 10:11:12.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff",
         "2024-03-05 10:11:12.123457"},
        {"2024-03-05 10:11:12.123456789", "yyyy-mm-dd hh24:mi:ss.fffffffff",
         "2024-03-05 10:11:12.123457"},
        // Time zones keep their offsets.
        {"2024-03-05 10:11:12+02:00", "yyyy-mm-dd hh24:mi:ssTZR", "2024-03-05 10:11:12+02"},
        {"2024-03-05T10:11:12-0530", "yyyy-mm-ddThh24:mi:ssTZR", "2024-03-05 10:11:12-05:30"},
        {"2024-03-05 10:11:12.123456+01", "yyyy-mm-dd hh24:mi:ss.ffffffTZR",
         "2024-03-05 10:11:12.123456+01"},
        {"2024-03-05 10:11:12.5+05:30", "yyyy-mm-dd hh24:mi:ss.ffffffTZR",
         "2024-03-05 10:11:12.5+05:30"},
        {"2024-03-05 10:11:12+01", "yyyy-mm-dd hh24:mi:ss.ffffffTZR", "2024-03-05 10:11:12+01"},
        {"2024-03-05 10:11:12.1234567 -03:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR",
         "2024-03-05 10:11:12.123457-03"},
        {"2024-03-05T10:11:12Z", "yyyy-mm-ddThh24:mi:ssZ", "2024-03-05 10:11:12+00"},
        {"2024-03-05T10:11:12.123Z", "yyyy-mm-ddThh24:mi:ss.fffZ", "2024-03-05 10:11:12.123+00"},
        {"2024-03-05 10:11:12 UTC", "yyyy-mm-dd hh24:mi:ss UTC", "2024-03-05 10:11:12+00"},
        {"05/Mar/2024:10:11:12 +0200", "dd/mon/yyyy:hh24:mi:ss TZR", "2024-03-05 10:11:12+02"},
        {"Tue, 05 Mar 2024 10:11:12 -0700", "dy, dd mon yyyy hh24:mi:ss TZR",
         "2024-03-05 10:11:12-07"},
        {"Tue Mar 05 2024 10:11:12 GMT+0200", "dy mon dd yyyy hh24:mi:ss GMTTZR",
         "2024-03-05 10:11:12+02"},
        {"Tue Mar 05 10:11:12 +0200 2024", "dy mon dd hh24:mi:ss TZR yyyy",
         "2024-03-05 10:11:12+02"},
        {"2024:03:05 10:11:12+01", "yyyy:mm:dd hh24:mi:ssTZR", "2024-03-05 10:11:12+01"},
        {"ISODate(\"2024-03-05T10:11:12.123Z\")", "ISODate", "2024-03-05 10:11:12.123+00"},
        {"ISODate(\"2024-03-05T10:11:12Z\")", "ISODate", "2024-03-05 10:11:12+00"},
        // Spreadsheet serial numbers.
        {"43000.5", "Excel DateTime", "2017-09-22 12:00:00"},
        {"43000.000005787037", "Excel DateTime", "2017-09-22 00:00:00.5"},
        {"43000", "Excel Date", "2017-09-22"},
        // Times of day.
        {"10:11:12", "hh24:mi:ss", "10:11:12", "time"},
        {"10:11:12 PM", "hh24:mi:ss AM", "22:11:12", "time"},
        {"10:11:12:123", "hh24:mi:ss:fff", "10:11:12.123", "time"},
        {"0.75", "Excel Time", "18:00:00", "time"},
    };
    TTestDatabase db;
    // St_Johns is 3:30 behind UTC in winter and 2:30 in summer, so an offset that is lost or
    // rounded to whole hours changes the compared text.
    db.Exec("ALTER DATABASE " + S(db.Name()) + " SET timezone TO 'America/St_Johns'");
    TPostgresDateFormatParser parser(English);
    for (const TRoundTrip& c : cases) {
        const QString format = parser.TranslateFormat(Q(c.Format));
        const std::string value = S(parser.Prepare(Q(c.Value), format));
        // For the first case, the template part is 'YYYY-MM-DD HH24:MI:SS.US', as in the
        // DatabaseFormat table above.
        const std::string call =
            "to_timestamp('" + value + "', '" + S(parser.DatabaseFormat(format)) + "')::" + c.Type;
        const std::string expected = std::string("'") + c.Expected + "'::" + c.Type;
        try {
            // Both sides are cast to text on the same database, so an offset-bearing result and
            // the expected literal are rendered in the same time zone and compare as strings.
            EXPECT_EQ(db.Scalar("select " + call + "::text"),
                      db.Scalar("select " + expected + "::text"))
                << c.Value << " as " << S(format) << ": " << call;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.Value << " as " << S(format) << ": " << e.what();
        }
    }
}

TEST(TestPostgresDateFormatParser, TemplatesCannotChangeAStatement) {
    TTestDatabase db;
    db.Exec("create table victim (id int)");
    TPostgresDateFormatParser parser(English);
    // This format tries to close the string literal and add statements of its own.
    const QString format = Q("YYYY-MM-DD'); drop table victim; select ('");
    // DatabaseFormat doubles the single quotes, so the whole format stays inside one literal and
    // to_timestamp still reads the date.
    const QString sqlFormat = parser.DatabaseFormat(format);
    EXPECT_EQ(db.Scalar("select to_timestamp('2024-03-05', '" + S(sqlFormat) + "')::date::text"),
              "2024-03-05");
    // The count succeeds only if victim was not dropped.
    EXPECT_EQ(db.Scalar("select count(*) from victim"), "0");
}

} // namespace
