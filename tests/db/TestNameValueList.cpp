/*
 * Checks TNameValueList as these tests observe it: entries stay in insertion order, setting an
 * existing name replaces its value in place, names compare case-sensitively, and booleans are
 * stored as the text "-1" and "0".
 */
#include "db/UNameValueList.h"

#include <gtest/gtest.h>

TEST(TestNameValueList, KeepsOrderReplacesInPlaceAndKeepsOddNames) {
    TNameValueList list;
    list.SetValue(QStringLiteral("b"), QStringLiteral("1"));
    list.SetValue(QStringLiteral("a=x"), QStringLiteral("2"));
    list.SetValue(QStringLiteral("B"), QStringLiteral("3"));
    // Setting "b" again changes the entry at index 0 instead of appending, so the count stays 3.
    list.SetValue(QStringLiteral("b"), QStringLiteral("4"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Name(0), QStringLiteral("b"));
    EXPECT_EQ(list.ValueAt(0), QStringLiteral("4"));
    EXPECT_EQ(list.Value(QStringLiteral("a=x")), QStringLiteral("2"));
    EXPECT_EQ(list.Value(QStringLiteral("B")), QStringLiteral("3"));
    EXPECT_EQ(list.Value(QStringLiteral("missing")), QString());
    list.Remove(QStringLiteral("a=x"));
    // Removing the middle entry moves "B" from index 2 down to 1.
    EXPECT_EQ(list.Name(1), QStringLiteral("B"));
}

TEST(TestNameValueList, FlagsReadAsBooleans) {
    TNameValueList flags;
    flags.SetBool(QStringLiteral("on"), true);
    flags.SetBool(QStringLiteral("off"), false);
    flags.SetValue(QStringLiteral("word"), QStringLiteral("No"));
    EXPECT_EQ(flags.Value(QStringLiteral("on")), QStringLiteral("-1"));
    EXPECT_EQ(flags.Value(QStringLiteral("off")), QStringLiteral("0"));
    EXPECT_TRUE(flags.BoolValue(QStringLiteral("on")));
    EXPECT_FALSE(flags.BoolValue(QStringLiteral("off")));
    // The text "No" reads as false, like a missing name, so BoolValue does not treat any non-empty
    // text as true.
    EXPECT_FALSE(flags.BoolValue(QStringLiteral("word")));
    EXPECT_FALSE(flags.BoolValue(QStringLiteral("missing")));
}
