/*
 * Checks the DEFINE and macro parser. It collects name=value pairs that follow an upper-case
 * DEFINE anywhere on a line and replaces &&name references. It also blanks DEFINE lines, and finds
 * or substitutes &name macros while skipping quotes, comments and operators.
 */
#include "db/UDefinedValuesParser.h"

#include "support/UQtPrint.h"

#include <gtest/gtest.h>

namespace {
QMap<QString, QString> Collected(const QStringList& lines) {
    TDefinedValuesParser parser;
    // SetLines takes the list by address; here the list stays alive through Collect and
    // Definitions.
    parser.SetLines(&lines);
    parser.Collect();
    return parser.Definitions();
}
} // namespace

TEST(DefinedValuesParser, CollectsThePairsAfterDefineOnAnyLine) {
    // Lower-case define is ignored and a token without = is skipped. Spaces around = are allowed,
    // and doubled quotes inside a quoted value become one.
    const auto definitions = Collected({
        "DEFINE tbl=customers col = name",
        "select 1; -- DEFINE quoted=\"two words\" q=\"say \"\"hi\"\"\"",
        "define lower=ignored",
        "DEFINE  spaced  =   out  bare",
    });
    const QMap<QString, QString> expected = {{"tbl", "customers"},     {"col", "name"},
                                             {"quoted", "two words"}, {"q", "say \"hi\""},
                                             {"spaced", "out"}};
    EXPECT_EQ(definitions, expected);
}

TEST(DefinedValuesParser, ReplacesDefinedNamesWholeAndLeavesTheRest) {
    const QStringList lines = {"DEFINE t=orders tb=x"};
    TDefinedValuesParser parser;
    parser.SetLines(&lines);
    parser.Collect();
    // Only whole names match, so &&tbl is not read as &&t followed by bl; undefined names stay as
    // written.
    EXPECT_EQ(parser.Replace("select * from &&t, &&tb, &&tbl where a &&undefined"),
              "select * from orders, x, &&tbl where a &&undefined");
}

TEST(DefinedValuesParser, DropsDefineLinesButKeepsTheirPlace) {
    EXPECT_EQ(TDefinedValuesParser::WithoutDefineLines("DEFINE a=1\n  DEFINE b=2\r\nselect 'DEFINE';"),
              "\n\r\nselect 'DEFINE';");
}

TEST(DefinedValuesParser, FindsMacrosOutsideQuotesCommentsAndOperators) {
    const struct {
        const char* Sql;
        QStringList Names;
    } cases[] = {
        {"select &a, &b, &a", {"a", "b"}},
        {"select 5 & 3, x&y, f(x)&z, a[1]&w, arr &&other", {}},
        {"select '&q', E'\\'&e', \"&ident\", $$&d$$, $t$ &t $t$", {}},
        {"select 1 -- &line\n/* &block */ + &after", {"after"}},
        {"where x = (&p)", {"p"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDefinedValuesParser::MacroNames(c.Sql), c.Names) << c.Sql;
    // &ab takes its own value rather than &a's value followed by b, and the quoted &a is left
    // alone.
    EXPECT_EQ(TDefinedValuesParser::ReplaceMacros("select &a + &ab, '&a'", {{"a", "1"}, {"ab", "2"}}),
              "select 1 + 2, '&a'");
}
