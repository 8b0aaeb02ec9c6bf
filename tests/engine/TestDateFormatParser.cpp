/*
 * Tests the date parsing engine. TDateFormatParser chooses a column format from sample rows, turns
 * spreadsheet serial numbers into date text and lists the offered formats. TDateLocaleTranslator
 * rewrites a locale's month names and day-period markers into English, and the matchers decide
 * which fields get a format. Parsers are built with a fixed English or German locale, so expected
 * names and decimal separators do not depend on the machine running the tests.
 */
#include "app/UException.h"
#include "engine/UDateFormatMatcher.h"
#include "engine/UDateFormatParser.h"

#include <QSet>
#include <gtest/gtest.h>

#include <map>

namespace {

QString Q(const char* text) {
    return QString::fromUtf8(text);
}

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

// Later rows override earlier ones, and values that detect nothing, such as N/A or an empty
// string, are skipped. With no usable value, no rows or a column past the row's end,
// DetectColumnFormat falls back to yyyy-mm-dd hh24:mi:ss. DetectColumnLayout instead reports the
// raw detector result, which is expected in capitals when there are no rows.
TEST(TestDateFormatParser, DetectColumnFormatTakesTheLastUsableSample) {
    const struct {
        TSampleRows Samples;
        int Column;
        const char* Format;
    } cases[] = {
        {{{Q("2024-01-01")}, {Q("N/A")}, {Q("")}}, 0, "yyyy-mm-dd"},
        {{{Q("2024-01-01")}, {Q("05.03.2024")}}, 0, "dd.mm.yyyy"},
        {{{Q("x"), Q("10:11:12")}, {Q("y"), Q("n/a")}}, 1, "hh24:mi:ss"},
        {{{Q("soon")}, {Q("later")}}, 0, "yyyy-mm-dd hh24:mi:ss"},
        {{}, 0, "yyyy-mm-dd hh24:mi:ss"},
        {{{Q("2024-01-01")}}, 1, "yyyy-mm-dd hh24:mi:ss"},
    };
    TDateFormatParser parser(English);
    for (const auto& c : cases)
        EXPECT_EQ(parser.DetectColumnFormat(c.Samples, c.Column), Q(c.Format)) << c.Format;

    EXPECT_EQ(parser.DetectColumnLayout({{Q("202401")}, {Q("")}}, 0), Q("yyyymm"));
    EXPECT_EQ(parser.DetectColumnLayout({{Q("x")}}, 0), Q("Cannot Detect"));
    EXPECT_EQ(parser.DetectColumnLayout({}, 0), Q("CANNOT DETECT"));
    EXPECT_EQ(parser.DetectTemplate(Q("never")), Q("yyyy-mm-dd hh24:mi:ss"));
}

// Serial 1 gives 1899-12-31, so whole days count from 1899-12-30 and 43000 lands on 2017-09-22.
// The fraction is part of a day: 0.75001 times 86400 is 64800.864 seconds, shown as 18:00:00.864,
// and 0.000005787037 gives half a second. The per-record format, in any letter case, takes date,
// time or both from the value itself.
TEST(TestDateFormatParser, SpreadsheetSerialsBecomeDateText) {
    const struct {
        const char* Value;
        const char* Format;
        const char* Prepared;
    } cases[] = {
        {"43000", "Excel Date", "2017-09-22"},
        {"0.5", "Excel Time", "12:00:00"},
        {"43000.5", "Excel DateTime", "2017-09-22 12:00:00"},
        {"43000.000005787037", "Excel DateTime", "2017-09-22 00:00:00.5"},
        {"43000.75001", "Excel DateTime", "2017-09-22 18:00:00.864"},
        {"1", "Excel Date", "1899-12-31"},
        {"2958465.5", "Excel DateTime", "9999-12-31 12:00:00"},
        {"0.5", "detect per record", "12:00:00"},
        {"43000.25", "DETECT PER RECORD", "2017-09-22 06:00:00"},
    };
    TDateFormatParser parser(English);
    for (const auto& c : cases)
        EXPECT_EQ(parser.Prepare(Q(c.Value), Q(c.Format)), Q(c.Prepared)) << c.Value;

    // A decimal comma of the locale is read as well.
    TDateFormatParser germanParser(German);
    EXPECT_EQ(germanParser.Prepare(Q("43000,5"), Q("Excel DateTime")), Q("2017-09-22 12:00:00"));
}

// 3000000 lies past serial 2958465, which is 9999-12-31. The message shows the number as it was
// parsed, in exponent form, not the input text.
TEST(TestDateFormatParser, UnreadableSpreadsheetSerialsFail) {
    const struct {
        const char* Value;
        const char* Message;
    } cases[] = {
        {"abc", "'abc' is not a valid floating point value"},
        {"3000000", "'3e+06' is not a valid date and time"},
    };
    TDateFormatParser parser(English);
    for (const auto& c : cases) {
        try {
            parser.Prepare(Q(c.Value), Q("Excel Date"));
            ADD_FAILURE() << c.Value << " was accepted";
        } catch (const TException& e) {
            EXPECT_EQ(e.Message(), Q(c.Message));
        }
    }
}

// Null input stays null and empty input stays empty but not null, so callers can still tell the
// two apart. Values in non-spreadsheet formats, and per-record values matching no serial form,
// come back unchanged.
TEST(TestDateFormatParser, PrepareKeepsNullEmptyAndUnknownValues) {
    TDateFormatParser parser(English);
    EXPECT_TRUE(parser.Prepare(QString(), Q("yyyy-mm-dd")).isNull());
    const QString empty = parser.Prepare(Q(""), Q("yyyy-mm-dd"));
    EXPECT_TRUE(empty.isEmpty() && !empty.isNull());
    EXPECT_EQ(parser.Prepare(Q("05.03.2024"), Q("dd.mm.yyyy")), Q("05.03.2024"));
    EXPECT_EQ(parser.Prepare(Q("whenever"), Q("detect per record")), Q("whenever"));
}

// Auto Detect leads the list and no entry repeats. LayoutOfTemplate returns a null string for a
// name not in the list.
TEST(TestDateFormatParser, FormatListOffersEachTemplateOnce) {
    TDateFormatParser parser(English);
    const QStringList& list = parser.FormatList();
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first(), Q("Auto Detect"));
    EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), list.size());
    EXPECT_EQ(list.size(), 89);
    EXPECT_EQ(parser.LayoutOfTemplate(Q("dd.mm.yyyy")), Q("dd.mm.yyyy"));
    EXPECT_EQ(parser.LayoutOfTemplate(Q("no such")), QString());
}

// Month names become lower-case English abbreviations. The German month is taken from the
// translator itself, index 2 being March, so the test holds whatever spelling the locale data
// uses. The Chinese check first asserts that the markers differ from AM, since otherwise the
// rewrite would prove nothing.
TEST(TestDateLocaleTranslator, TurnsLocalNamesIntoEnglish) {
    TDateLocaleTranslator english(English);
    EXPECT_EQ(english.ToEnglishMonths(Q("05 Mar 2024")), Q("05 mar 2024"));
    EXPECT_FALSE(english.HasLocalMonth(Q("05 MAR 2024"))); // names compare case-sensitively
    EXPECT_TRUE(english.HasAmPm(Q("10:08 PM")));

    TDateLocaleTranslator german(German);
    const QString march = german.LocalMonths()[2];
    EXPECT_TRUE(german.HasLocalMonth(Q("05 ") + march + Q(" 2024")));
    EXPECT_EQ(german.ToEnglishMonths(Q("05 ") + march + Q(" 2024")), Q("05 mar 2024"));

    TDateLocaleTranslator chinese(QLocale(QLocale::Chinese, QLocale::China));
    const QString am = chinese.AmPm()[0];
    const QString pm = chinese.AmPm()[1];
    ASSERT_NE(am, Q("AM"));
    EXPECT_EQ(chinese.ToEnglishAmPm(am + Q("10:08 ") + pm), Q("AM10:08 PM"));
    EXPECT_FALSE(chinese.HasAmPm(Q("10:08")));
}

// The base matcher gives no format and no list. The table matcher asks its provider for the
// current parser on each call, so a string field gets nothing, and clearing the provider's parser
// turns matching off without building a new matcher.
TEST(TestDateFormatMatcher, OnlyTableDateFieldsGetAFormat) {
    const TSampleRows samples = {{Q("05.03.2024"), Q("text")}};
    TDateFormatParser parser(English);

    TDateFormatMatcher plain(&parser);
    EXPECT_EQ(plain.MatchFormat(Q("d"), 0, samples), QString());
    EXPECT_TRUE(TDateFormatMatcher().FormatList().isEmpty());

    const std::map<QString, TFieldType> kinds = {{Q("d"), TFieldType::ftTimeStampOffset},
                                                 {Q("s"), TFieldType::ftString}};
    TDateFormatParser* current = &parser;
    // kinds.at throws for a name missing from the map, so only d and s may be matched here.
    TTableDateFormatMatcher matcher([&](const QString& name) { return kinds.at(name); },
                                    [&] { return current; });
    EXPECT_EQ(matcher.MatchFormat(Q("d"), 0, samples), Q("dd.mm.yyyy"));
    EXPECT_EQ(matcher.MatchFormat(Q("s"), 1, samples), QString());
    EXPECT_EQ(matcher.FormatList(), parser.FormatList());
    current = nullptr;
    EXPECT_EQ(matcher.MatchFormat(Q("d"), 0, samples), QString());
}

} // namespace
