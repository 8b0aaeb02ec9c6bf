/*
 * Pins the behaviour of TDateFormatDetector, which maps one text value to the name of its date or
 * time layout, or to "Cannot Detect". The first test feeds a table of sample values through one
 * detector and checks the exact layout text for each, including which layout an ambiguous value
 * must resolve to. The second test checks the static pattern table: its size, its first and last
 * entries, that each regular expression is valid and that no layout appears twice.
 */
#include "engine/UDateFormatDetector.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(TestDateFormatDetector, RecognisesLayouts) {
    // Each case pairs a raw value with the exact layout text Detect must return. The values cover
    // surrounding blanks and quotes, spelled month and weekday names, one to nine fraction digits
    // (four digits is expected to fail), time zone suffixes and spreadsheet serial numbers, so a
    // changed pattern shows up as the failing value.
    const struct {
        const char* Value;
        const char* Layout;
    } cases[] = {
        {"  2024-03-05  ", "yyyy-mm-dd"},
        {"2024-03-05 7:08:09", "yyyy-mm-dd hh24:mi:ss"},
        {"20240305", "yyyymmdd"},
        {"21240305", "Cannot Detect"}, // a year must begin with 19 or 20
        {"12/05/2024", "mm/dd/yyyy"},  // month first wins over day first
        {"25/05/2024", "dd/mm/yyyy"},
        {"'05.03.2024'", "dd.mm.yyyy"},
        {"\"05.03.2024\"", "dd.mm.yyyy"},
        {"'it''s'", "Cannot Detect"},
        {"05.03.2024.", "dd.mm.yyyy."},
        {"05.03.24", "yy.mm.dd"}, // year first comes before day first
        {"31.03.99", "dd.mm.yy"},
        {"2024.03.05", "yyyy.mm.dd"},
        {"2024/03/05 10:11", "yyyy/mm/dd hh24:mi"},
        {"5 mar 2024", "dd mon yyyy"}, // matched in capitals
        {"Mar 5, 2024", "mon dd, yyyy"},
        {"05-Mar-24", "dd-mon-yy"},
        {"Tue, 05 Mar 2024", "dy, dd mon yyyy"},
        {"Tue, 05 Mar 2024 10:11:12 +0200", "dy, dd mon yyyy hh24:mi:ss TZR"},
        {"Tue Mar 05 2024 10:11:12 GMT+0200", "dy mon dd yyyy hh24:mi:ss GMTTZR"},
        {"Tue Mar 05 10:11:12 +0200 2024", "dy mon dd hh24:mi:ss TZR yyyy"},
        {"05/Mar/2024:10:11:12 +0200", "dd/mon/yyyy:hh24:mi:ss TZR"},
        {"Mar 5 2024 10:08PM", "mon dd yyyy hh:miAM"},
        {"Mar 5 2024 10:08:09:123PM", "mon dd yyyy hh:mi:ss:fffAM"},
        {"10:11:12", "hh24:mi:ss"},
        {"10:11:12:123", "hh24:mi:ss:fff"},
        {"10:11:12 PM", "hh24:mi:ss AM"},
        {"20240305101112", "yyyymmddhh24miss"},
        {"2024-03-05 10:11:12.5", "yyyy-mm-dd hh24:mi:ss.f"},
        {"2024-03-05 10:11:12.50", "yyyy-mm-dd hh24:mi:ss.ff"},
        {"2024-03-05 10:11:12.500", "yyyy-mm-dd hh24:mi:ss.fff"},
        {"2024-03-05 10:11:12.1234", "Cannot Detect"},
        {"2024-03-05 10:11:12.123456", "yyyy-mm-dd hh24:mi:ss.ffffff"},
        {"2024-03-05 10:11:12.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff"},
        {"2024-03-05 10:11:12.123456789", "yyyy-mm-dd hh24:mi:ss.fffffffff"},
        {"2024-03-05 10:11:12.123456+01", "yyyy-mm-dd hh24:mi:ss.ffffffTZR"},
        {"2024-03-05 10:11:12+02:00", "yyyy-mm-dd hh24:mi:ssTZR"},
        {"2024-03-05 10:11:12Z", "yyyy-mm-dd hh24:mi:ssZ"},
        {"2024-03-05t10:11:12.123z", "yyyy-mm-ddThh24:mi:ss.fffZ"},
        {"2024-03-05T10:11:12", "yyyy-mm-ddThh24:mi:ss"},
        {"2024-03-05T10:11:12-05:30", "yyyy-mm-ddThh24:mi:ssTZR"},
        {"2024-03-05 10:11:12 UTC", "yyyy-mm-dd hh24:mi:ss UTC"},
        {"2024-03-05-10.11.12.123456", "yyyy-mm-dd-hh24.mi.ss.ffffff"},
        {"2024x03y05 10:11:12.123", "yyyy.mm.dd hh24:mi:ss.fff"}, // its date dots match anything
        {"2024_03_05 10_11_12", "yyyy_mm_dd hh24_mi_ss"},
        {"2024:03:05 10:11:12+01", "yyyy:mm:dd hh24:mi:ssTZR"},
        {"2024-03-05 PM 10:11:12", "yyyy-mm-dd AM hh:mi:ss"},
        {"03/05/24 10:11:12 PM", "mm/dd/yy hh:mi:ss AM"},
        {"202403", "yyyymm"},
        {"240305", "yymmdd"},
        {"isodate(\"2024-03-05T10:11:12Z\")", "ISODate"},
        {"43000", "Excel Date"},
        {"0.5", "Excel Time"},
        {"43000.25", "Excel DateTime"},
        {"123456", "Cannot Detect"},
        {"", "Cannot Detect"},
        {"tomorrow", "Cannot Detect"},
    };
    // One detector serves all cases, so Detect must not carry state from one value to the next.
    // Streaming the value into the failure message names the case that broke.
    TDateFormatDetector detector;
    for (const auto& c : cases)
        EXPECT_EQ(detector.Detect(QString::fromUtf8(c.Value)), QString::fromUtf8(c.Layout))
            << c.Value;
}

TEST(TestDateFormatDetector, HoldsEveryLayoutOnceInOrder) {
    const auto& patterns = TDateFormatDetector::Patterns();
    // The count, the end entries and the uniqueness check together catch an added, removed or
    // duplicated pattern. This matters because ambiguous values such as 12/05/2024 are expected to
    // get one particular layout.
    ASSERT_EQ(patterns.size(), 88u);
    EXPECT_EQ(patterns.front().Layout, QStringLiteral("dd/mon/yyyy:hh24:mi:ss TZR"));
    EXPECT_EQ(patterns.back().Layout, QStringLiteral("Excel DateTime"));
    QSet<QString> layouts;
    for (const TDatePattern& p : patterns) {
        // An invalid expression never matches, so it would silently drop its layout instead of
        // failing a detection case.
        EXPECT_TRUE(p.Expression.isValid()) << p.Layout.toStdString();
        layouts.insert(p.Layout);
    }
    EXPECT_EQ(layouts.size(), 88);
}

} // namespace
