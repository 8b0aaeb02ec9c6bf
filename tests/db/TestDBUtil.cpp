/*
 * Checks the field-type and value helpers: each kind class against its exact member set, the null
 * and empty word tests, sized varchar detection, and how MakeParamName turns a field name into a
 * parameter name of at most 30 characters.
 */
#include "db/UDBUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {
using enum TFieldType;

// One kind class under test: a label for failure output, the predicate that decides membership,
// and the kinds it must accept, so every other asked kind must be rejected.
struct TKindClass {
    const char* Name;
    std::function<bool(TFieldType)> Predicate;
    std::set<TFieldType> Members;
};

// Every kind is asked, so a kind that slips into or out of a class shows up.
TEST(TestDBUtil, KindClassesHoldExactlyTheirMembers) {
    const TKindClass classes[] = {
        {"binary lob", IsBinaryLobKind, {ftVarBytes, ftBlob, ftGraphic, ftOraBlob}},
        {"text lob", IsTextLobKind, {ftMemo, ftFmtMemo, ftOraClob, ftWideMemo}},
        {"lob",
         IsLobKind,
         {ftVarBytes, ftBlob, ftGraphic, ftOraBlob, ftMemo, ftFmtMemo, ftOraClob, ftWideMemo}},
        {"date", IsDateKind, {ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset}},
        // numeric (ftFMTBcd), real (ftSingle) and oid (ftLongWord) are numbers too.
        {"number",
         IsNumberKind,
         {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc, ftLargeint,
          ftShortint, ftFMTBcd, ftSingle, ftLongWord, ftByte, ftExtended}},
    };
    // Every enumerator from 0 up to ftSingle is asked of each class, so false positives fail as
    // well as missing members.
    for (const TKindClass& c : classes)
        for (int i = 0; i <= static_cast<int>(ftSingle); ++i) {
            auto kind = static_cast<TFieldType>(i);
            EXPECT_EQ(c.Predicate(kind), c.Members.count(kind) == 1)
                << c.Name << " / " << FieldTypeName(kind).toStdString();
        }
}

TEST(TestDBUtil, ValuePredicates) {
    // Only the exact lower-case words count as null; other casings, the empty string, a leading
    // space and an unclosed parenthesis do not.
    for (const char* text : {"null", "(null)"})
        EXPECT_TRUE(IsNullWord(QString::fromUtf8(text))) << text;
    for (const char* text : {"NULL", "Null", "", " null", "(null"})
        EXPECT_FALSE(IsNullWord(QString::fromUtf8(text))) << text;

    // Empty covers the empty string, one or two dashes and the N/A casings shown, but not a blank,
    // three dashes, NA, 0 or null.
    for (const char* text : {"", "-", "--", "N/A", "n/a", "N/a"})
        EXPECT_TRUE(IsEmptyValue(QString::fromUtf8(text))) << text;
    for (const char* text : {" ", "---", "NA", "0", "null"})
        EXPECT_FALSE(IsEmptyValue(QString::fromUtf8(text))) << text;

    // A size in parentheses is required and a space before it is allowed; only the varchar and
    // nvarchar spellings count.
    EXPECT_TRUE(IsSizedVarchar(QStringLiteral("varchar(30)")));
    EXPECT_TRUE(IsSizedVarchar(QStringLiteral("nvarchar (10)")));
    EXPECT_FALSE(IsSizedVarchar(QStringLiteral("varchar")));
    EXPECT_FALSE(IsSizedVarchar(QStringLiteral("character varying(30)")));
}

TEST(TestDBUtil, MakeParamName) {
    const struct {
        QString Field;
        QString Param;
    } cases[] = {
        {QStringLiteral("id"), QStringLiteral("p_id_0")},
        {QStringLiteral("Order Date"), QStringLiteral("p_Order_Date_0")},
        {QStringLiteral("a/b"), QStringLiteral("p_a_0")},
        {QStringLiteral("x.y-z:\"w\"\\?|`~!@#$%^&*()[]<>'"),
         QStringLiteral("p_x_y_z__w_") + QString(17, QLatin1Char('_')) + "_0"},
        {QStringLiteral("line\r\nbreak"), QStringLiteral("p_linebreak_0")},
        {QStringLiteral("a b/c d"), QStringLiteral("p_a_b_0")},
        {QString(40, QLatin1Char('k')),
         QStringLiteral("p_") + QString(26, QLatin1Char('k')) + "_0"},
        {QStringLiteral("Größe"), QStringLiteral("p_Größe_0")},
    };
    // Traced: a slash ends the name ("a b/c d" keeps "a b", then the space becomes an underscore).
    // Line breaks are dropped and other punctuation becomes an underscore. Forty letters are cut
    // to 26, so p_ plus 26 plus _0 makes 30.
    for (const auto& c : cases) {
        QString param = MakeParamName(c.Field);
        EXPECT_EQ(param, c.Param) << c.Field.toStdString();
        EXPECT_LE(param.size(), 30);
    }
}
} // namespace
