/*
 * Tests for the number format parser. Classify sorts a text into a number format, and Convert
 * turns it either into an SQL literal (context "SQL", with '.' as decimal point) or into database
 * text that uses the parser's locale (context "DB"). One shared case table drives both a local
 * check and a check that a live server reads each SQL literal as the intended number. Texts that
 * are not one whole number must throw in both contexts instead of passing through.
 */
#include "app/UException.h"
#include "engine/UNumberFormatParser.h"
#include "support/UTestCluster.h"

#include <gtest/gtest.h>

namespace {
using enum TNumberFormat;

QString Q(const char* text) {
    return QString::fromUtf8(text);
}
// Formats are compared by name, so a failure prints a readable value instead of an enum number.
std::string Name(TNumberFormat format) {
    return NumberFormatName(format).toStdString();
}

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

struct TNumberCase {
    const char* Text;
    TNumberFormat Format;
    const char* Sql; // the SQL-context text, or nullptr when the text must fail
};

// Classified and converted with a "." locale.
const TNumberCase Cases[] = {
    {"1.234,56", nfNethedland, "1234.56"},
    {"123-", nfNethedland, "-123"},
    {"0,123", nfNethedland, "0.123"},
    {"12,5", nfNethedland, "12.5"},
    {"1,234", nfNormal, "1234"},
    {"1,234.50", nfNormal, "1234.50"},
    {"1234", nfNormal, "1234"},
    {"-0.5", nfNormal, "-0.5"},
    {"'42'", nfNormal, "42"},
    {"\" 7 \"", nfNormal, "7"},
    {"1e+20", nfNormal, "1e+20"},
    {"12345678901234567890.123456789", nfNormal, "12345678901234567890.123456789"},
    {"NaN", nfNormal, "'NaN'"},
    {"Infinity", nfNormal, "'Infinity'"},
    {"-Infinity", nfNormal, "'-Infinity'"},
    {"FF", nfHex, "255"},
    {"FFFFFFFFFFFFFFFF", nfHex, "18446744073709551615"},
    {"FFFFFFFFFFFFFFFFF", nfHex, nullptr},
    {"$12.50", nfDollar, "12.50"},
    {"US$12.50", nfDollar, "12.50"},
    {"-$1,234.50", nfDollar, "-1234.50"},
    {"NumberInt(5)", nfNumberInt, "5"},
    {"NumberLong(42)", nfNumberLong, "42"},
    {"Yes", nfBoolean, "1"},
    {" no ", nfBoolean, "0"},
    {"TRUE", nfBoolean, "1"},
    {"t", nfBoolean, "1"},
    {"f", nfBoolean, "0"},
    {"是", nfBoolean, "1"},
    {"否", nfBoolean, "0"},
    {"12abc", nfNormal, nullptr},
    {"1); drop table t; --", nfNethedland, nullptr},
    {"1 2", nfNormal, nullptr},
};

// Each text is classified and then converted with its expected format. Thousands separators are
// dropped ("1,234.50" gives 1234.50), a trailing minus moves to the front, and surrounding quotes
// and spaces go. NaN and the infinities become quoted literals. Sixteen hex digits still convert,
// but seventeen must throw.
TEST(TestNumberFormatParser, ClassifiesAndConvertsForSql) {
    TNumberFormatParser parser(English);
    for (const TNumberCase& c : Cases) {
        const QString text = Q(c.Text);
        EXPECT_EQ(Name(parser.Classify(text)), Name(c.Format)) << c.Text;
        if (c.Sql) {
            EXPECT_EQ(parser.Convert(text, c.Format, Q("SQL")).toStdString(), c.Sql) << c.Text;
        } else {
            EXPECT_THROW(parser.Convert(text, c.Format, Q("SQL")), TException) << c.Text;
            EXPECT_THROW(parser.Convert(text, c.Format, Q("DB")), TException) << c.Text;
        }
    }
}

// The format passed to Convert decides, not how the text looks: "10" read as hex gives 16, and "1"
// read as boolean stays 1. A word that is not a boolean is refused with its own message.
TEST(TestNumberFormatParser, ColumnFormatAppliesToLaterValues) {
    TNumberFormatParser parser(English);
    const struct {
        TNumberFormat Format;
        const char* Text;
        const char* Sql;
    } cases[] = {
        {nfBoolean, "1", "1"}, {nfBoolean, "0", "0"}, {nfDollar, "7.25", "7.25"},
        {nfHex, "10", "16"},   {nfNormal, "5", "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parser.Convert(Q(c.Text), c.Format, Q("SQL")).toStdString(), c.Sql) << c.Text;
    try {
        parser.Convert(Q("maybe"), nfBoolean, Q("SQL"));
        ADD_FAILURE() << "maybe was read as a boolean";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), Q("'maybe' is not a valid boolean"));
    }
    // In the SQL context a null text gives a null result. In the DB context an empty text gives an
    // empty but non-null result, so SQL NULL and empty values stay apart.
    EXPECT_TRUE(parser.Convert(QString(), nfNormal, Q("SQL")).isNull());
    const QString empty = parser.Convert(Q(""), nfNormal, Q("DB"));
    EXPECT_TRUE(empty.isEmpty() && !empty.isNull());
}

// In the DB context the decimal separator follows the parser's locale, and so does classification.
// With German, "12.5" becomes "12,5" and "1,234" is classified as nfNethedland, keeping its comma
// as the decimal separator. NaN comes out unquoted.
TEST(TestNumberFormatParser, DatabaseTextUsesTheLocaleSeparator) {
    const struct {
        const QLocale& Locale;
        const char* Text;
        TNumberFormat Format;
        const char* Db;
    } cases[] = {
        {German, "1.234,56", nfNethedland, "1234,56"},
        {German, "1,234", nfNethedland, "1,234"},
        {German, "12.5", nfNormal, "12,5"},
        {German, "1,234.50", nfNormal, "1234,50"},
        {German, "FF", nfHex, "255"},
        {German, "NaN", nfNormal, "NaN"},
        {English, "1,234.50", nfNormal, "1234.50"},
        {English, "1.234,56", nfNethedland, "1234.56"},
    };
    for (const auto& c : cases) {
        TNumberFormatParser parser(c.Locale);
        const QString text = Q(c.Text);
        EXPECT_EQ(Name(parser.Classify(text)), Name(c.Format)) << c.Text;
        EXPECT_EQ(parser.Convert(text, c.Format, Q("DB")).toStdString(), c.Db) << c.Text;
    }
}

// Every SQL text is one literal that the server reads as the intended number.
TEST(TestNumberFormatParser, SqlTextsReadBackOnTheServer) {
    TTestDatabase db;
    TNumberFormatParser parser(English);
    for (const TNumberCase& c : Cases) {
        // Texts that must fail have no literal to compare, and boolean cases are left out of the
        // numeric comparison.
        if (!c.Sql || c.Format == nfBoolean)
            continue;
        const QString literal = parser.Convert(Q(c.Text), c.Format, Q("SQL"));
        // Putting the literal inside array[...] makes the server read it as exactly one element. A
        // text holding a comma or a second value would give an extra element or a syntax error, so
        // the comparison or the query would fail.
        const std::string sql = "select array[" + literal.toStdString() + "]::numeric[]";
        std::string expected = c.Sql;
        // NaN and Infinity lose their quotes here, because inside the '{...}' array text the bare
        // word is what numeric reads.
        if (expected.front() == '\'')
            expected = expected.substr(1, expected.size() - 2);
        EXPECT_EQ(db.Scalar(sql), db.Scalar("select '{" + expected + "}'::numeric[]")) << c.Text;
    }
}

} // namespace
