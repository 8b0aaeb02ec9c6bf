/*
 * Tests TStatementTemplate, MakeUniqueName and SqlLiteral. A template is built by choosing a
 * marker character that is absent from the names, writing slots with SlotText, and parsing the
 * text with the same marker. Join then fills the slots by field. The last test needs a test
 * Postgres server and reads literals back through it under both settings of
 * standard_conforming_strings.
 */
#include "app/UException.h"
#include "db/UDBUtil.h"
#include "db/USqlLiteral.h"
#include "db/UStatementTemplate.h"
#include "platform/UPgConnection.h"
#include "support/UPgTestConnection.h"

#include <gtest/gtest.h>

namespace {

TEST(TestStatementTemplate, ValuesAreNeverScannedForSlots) {
    // The marker is chosen so that it occurs in none of the given names.
    const QChar m = TStatementTemplate::FreeMarker({QStringLiteral("t"), QStringLiteral("a")});
    const QString text = QStringLiteral("insert into t (a,b) values (") +
                         TStatementTemplate::SlotText(m, 0) + QLatin1Char(',') +
                         TStatementTemplate::SlotText(m, 1) + QStringLiteral(") where x=") +
                         TStatementTemplate::SlotText(m, 0);
    const TStatementTemplate statement = TStatementTemplate::Parse(text, m);
    // Slot field indices come back in text order, and one field may own several slots; here field
    // 0 appears twice.
    EXPECT_EQ(statement.SlotFields(), (QList<int>{0, 1, 0}));
    // A value that looks like a slot or a named placeholder stays as it is.
    const QString slotLike = TStatementTemplate::SlotText(m, 1);
    // Join takes one value per field and puts it into every slot of that field. The values are not
    // scanned again, so text that looks like a slot stays as written.
    EXPECT_EQ(statement.Join({slotLike, QStringLiteral(":p_a_0_001")}),
              QStringLiteral("insert into t (a,b) values (") + slotLike +
                  QStringLiteral(",:p_a_0_001) where x=") + slotLike);
}

TEST(TestStatementTemplate, MarkerAvoidsCharactersOfNames) {
    const QChar first = TStatementTemplate::FreeMarker({});
    // The second marker must differ from the first, because the first now occurs in a name.
    const QChar second = TStatementTemplate::FreeMarker({QStringLiteral("x") + first});
    EXPECT_NE(first, second);
    // Parse throws TException for this text, a marker followed only by digits.
    EXPECT_THROW(TStatementTemplate::Parse(first + QStringLiteral("12"), first), TException);
}

// MakeUniqueName is called with 30 as the length limit. Adding _001 to the 30-character "p_"+26
// k's+"_0" would make 34 characters, so the result is cut back to 30 as "p_"+24 k's+"_001". A
// numeric ending goes up by one and is written with three digits (_41 becomes _042). A non-numeric
// ending is replaced by _001.
TEST(TestStatementTemplate, MakeUniqueName) {
    const struct {
        QString Text;
        QString Unique;
    } cases[] = {
        {QStringLiteral("p_a_b_0"), QStringLiteral("p_a_b_0_001")},
        {QStringLiteral("p_") + QString(26, 'k') + "_0",
         QStringLiteral("p_") + QString(24, 'k') + "_001"},
        {QString(26, 'h') + "_001", QString(26, 'h') + "_002"},
        {QString(26, 'h') + "_41", QString(26, 'h') + "_042"},
        {QString(26, 'h') + "_4x", QString(26, 'h') + "_001"},
        {QString(26, 'h') + "x12", QString(26, 'h') + "_001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeUniqueName(c.Text, 30, 4), c.Unique) << c.Text.toStdString();
}

TEST(TestSqlLiteral, QuotesAndBackslashes) {
    const struct {
        QString Text;
        QString Standard;
        QString AnySetting;
    } cases[] = {
        {QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'"), QStringLiteral("'O''Brien'")},
        {QLatin1String(""), QStringLiteral("''"), QStringLiteral("''")},
        {QStringLiteral("a\\'b"), QStringLiteral("'a\\''b'"), QStringLiteral("E'a\\\\''b'")},
    };
    for (const auto& c : cases) {
        // StandardStrings only doubles quotes. AnySetting also doubles backslashes and adds the E
        // prefix, but only when a backslash is present, as the O'Brien case shows.
        EXPECT_EQ(SqlLiteral(c.Text, TLiteralStyle::StandardStrings), c.Standard);
        EXPECT_EQ(SqlLiteral(c.Text, TLiteralStyle::AnySetting), c.AnySetting);
    }
}

// Both forms read back exactly, and the file form whatever the setting says.
TEST(TestSqlLiteral, ServerReadsLiteralsExactly) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    // The text mixes quotes, backslashes, control characters, non-ASCII letters and SQL text, all
    // of which must come back as plain data.
    const QString awkward = QStringLiteral("a'b\\c\\'\t\r\n\"d\" ü ✓ '); drop table x; --\\");
    // The check passes here because the setting is on.
    RequireStandardStrings(*connection);
    for (const char* setting : {"on", "off"}) {
        connection->Exec(QStringLiteral("set standard_conforming_strings = ") +
                         QLatin1String(setting));
        TPgResult result = connection->Exec(QStringLiteral("select ") +
                                            SqlLiteral(awkward, TLiteralStyle::AnySetting));
        EXPECT_EQ(result.Value(0, 0), awkward) << setting;
    }
    // The loop leaves the setting off, so the check now throws. The setting is turned back on
    // before the StandardStrings form is tried.
    EXPECT_THROW(RequireStandardStrings(*connection), TException);
    connection->Exec(QStringLiteral("set standard_conforming_strings = on"));
    TPgResult result = connection->Exec(QStringLiteral("select ") +
                                        SqlLiteral(awkward, TLiteralStyle::StandardStrings));
    EXPECT_EQ(result.Value(0, 0), awkward);
}

} // namespace
