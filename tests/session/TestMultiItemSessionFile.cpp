/*
 * Unit tests for reading and writing many-item session files: .ula maps tables to tables and .uls
 * fills one table from similar tables. The fixture writes text into a temporary directory and
 * loads it through the session factory. The accessors below cast down to the option classes each
 * kind nests. Round trips save the session, look for exact raw lines, reload and compare with
 * SameAs. Other tests cover the quoting of delimited lists, older spellings, error texts for
 * malformed keys, and configuring an index that has no chosen item.
 */
#include "app/UException.h"
#include "session/UColumnMap.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDelimitedList.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UFerrybaseSessionObjectFactory.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/UNTo1ItemMapOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USchemaChoiceOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "session/UTableSourceOptions.h"

#include "support/UMessageOf.h"
#include "support/UQtPrint.h"
#include "support/USessionTestFiles.h"
#include "support/UTempSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MultiItemSessionFile : public ::testing::Test {
protected:
    std::unique_ptr<TConvertSession> Load(const QString& name, const QString& text) {
        return FFactory.LoadSession(WriteSessionFile(FDir, name, text));
    }
    QString LoadError(const QString& name, const QString& text) {
        return MessageOf([&] { Load(name, text); });
    }
    // These accessors follow how a many-item session nests its options: source set to schema
    // choice, destination set to schema container, item map to destination columns.
    static TSchemaChoiceOptions& Choice(const TConvertSession& session) {
        return CheckedCast<TSchemaChoiceOptions>(
            CheckedCast<TNItemSourceSetOptions>(session.SourceSetOptions()).Choice());
    }
    static TSchemaContainOptions& Container(const TConvertSession& session) {
        return CheckedCast<TSchemaContainOptions>(
            CheckedCast<TNItemDestSetOptions>(session.DestSetOptions()).Container());
    }
    static TNToNItemMapOptions& ItemMap(const TConvertSession& session) {
        return CheckedCast<TNToNItemMapOptions>(session.ItemMapOptions());
    }
    static TTableItemMapDestColumnOptions& DestColumns(const TConvertSession& session) {
        return CheckedCast<TTableItemMapDestColumnOptions>(ItemMap(session).DestColumnOptions());
    }

    TTempSettingsStore FSettings;
    QTemporaryDir FDir;
    TFerrybaseSessionObjectFactory FFactory;
};

} // namespace

TEST(DelimitedList, QuotesWhatNeedsItAndReadsItBack) {
    // One name for each thing the quoting must handle: a plain name, a space, a comma, a quote, a
    // tab and an empty name.
    const QStringList names{"orders", "Mixed Case", "a,b", "say \"hi\"", "tab\there", ""};
    const QString text = JoinDelimited(names);
    // A name holding a space, comma, quote or tab is quoted, with inner quotes doubled; the empty
    // last name leaves nothing after the final comma.
    EXPECT_EQ(text, "orders,\"Mixed Case\",\"a,b\",\"say \"\"hi\"\"\",\"tab\there\",");
    // The empty sixth name is left out of the comparison.
    EXPECT_EQ(SplitDelimited(text, true).mid(0, 5), names.mid(0, 5));
    // With the second argument true, an unquoted space splits like a comma, so "a b,c" gives three
    // names.
    EXPECT_EQ(SplitDelimited("a b,c", true), (QStringList{"a", "b", "c"}));
    // With false, only commas split, so map entries holding spaces and semicolons stay whole.
    EXPECT_EQ(SplitDelimited("x=-1;a b;a b;;0,y=0;c;;;0", false),
              (QStringList{"x=-1;a b;a b;;0", "y=0;c;;;0"}));
    EXPECT_EQ(SplitDelimited("", true), QStringList());

    // The INI reader takes the quotes off a value that starts and ends with them.
    const QStringList quotedEnds{"Mixed Case", "We\"ird"};
    // The whole list gets one more pair of outer quotes. The INI reader strips that pair, and the
    // list inside stays intact; that is why the text begins with two quotes.
    EXPECT_EQ(DelimitedIniValue(quotedEnds), "\"\"Mixed Case\",\"We\"\"ird\"\"");
    // Both the stripped form and the still-wrapped form read back to the same names.
    EXPECT_EQ(SplitDelimitedIniValue("Mixed Case\",\"We\"\"ird", true), quotedEnds);
    EXPECT_EQ(SplitDelimitedIniValue("\"Mixed Case\",\"We\"\"ird\"", true), quotedEnds);
    EXPECT_EQ(SplitDelimitedIniValue("orders,\"Mixed Case\"", true),
              (QStringList{"orders", "Mixed Case"}));
}

TEST_F(MultiItemSessionFile, TablesToTablesKeysRoundTrip) {
    // Each TableMaps entry is flag;source;destination, and lines has flag 0, so it is not chosen.
    const auto session = Load("all.ula", "[Load]\n"
                                         "SourceSchema=src\n"
                                         "SelectedItems=orders,\"Mixed Case\",lines\n"
                                         "DestSchema=dst\n"
                                         "LoadType=1\n"
                                         "TableMaps=-1;orders;To Be Created|0;lines;lines|"
                                         "-1;Mixed Case;mc\n"
                                         "FieldsMaps=\"Mixed Case=-1;Key A;ka;;0|0;Key B;;;0\"\n");
    EXPECT_EQ(session->ConvertTypeOptions().ConvertType, "TableSetToTableSet");
    EXPECT_EQ(session->ConvertTypeOptions().SourceType, "TableSet");
    EXPECT_EQ(Choice(*session).SchemaOptions.Schema, "src");
    EXPECT_EQ(Choice(*session).GetItems(), (QStringList{"orders", "Mixed Case", "lines"}));
    EXPECT_EQ(Container(*session).SchemaOptions.Schema, "dst");
    // In a .ula, LoadType 1 reads as Append.
    EXPECT_EQ(Container(*session).BatchOptions.LoadType, "Append");
    // The unchosen entry is dropped; the items are those of "TableMaps".
    const TItemMapItems expected{{true, "orders", "To Be Created"}, {true, "Mixed Case", "mc"}};
    EXPECT_EQ(ItemMap(*session).Items(), expected);
    EXPECT_EQ(session->ItemCount(), 2);
    // The column map is kept per source table, with the outer quotes of the INI value gone.
    EXPECT_EQ(DestColumns(*session).FieldsMaps.Value("Mixed Case"), "-1;Key A;ka;;0|0;Key B;;;0");

    const QString saved = FDir.filePath("saved.ula");
    session->SaveToFile(saved);
    const QString text = ReadWholeFile(saved);
    // Saved lines end in CRLF and give LoadType by name. FieldsMaps gets the extra outer quotes,
    // and the unchosen lines entry is no longer in TableMaps.
    for (const char* line : {"SelectedItems=orders,\"Mixed Case\",lines\r\n", "LoadType=Append\r\n",
                             "TableMaps=-1;orders;To Be Created|-1;Mixed Case;mc\r\n",
                             "FieldsMaps=\"\"Mixed Case=-1;Key A;ka;;0|0;Key B;;;0\"\"\r\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    const auto again = FFactory.LoadSession(saved);
    EXPECT_TRUE(again->SameAs(*session));
    // SameAs takes the column maps into account, so adding one entry makes the sessions differ.
    DestColumns(*again).FieldsMaps.SetValue("orders", "-1;id;id;;0");
    EXPECT_FALSE(again->SameAs(*session));
}

// Names holding the maps' own separators (or quotes) read back as the program wrote them.
TEST_F(MultiItemSessionFile, NamesHoldingSeparatorsRoundTrip) {
    const auto session = Load("sep.ula", "[Load]\nSelectedItems=x\nTableMaps=-1;x;x\n");
    const TItemMapItems items{{true, "a;b", "c|d"}, {true, "\"q\" x", "plain"}};
    // Items() returns a reference, so assigning to it replaces the map before saving.
    ItemMap(*session).Items() = items;
    // The fields are Included, source name, destination name and format, then a flag the loop
    // below does not compare.
    const QList<TColumnMapEntry> columns{{true, "k;1", "v|2", "dd.mm.yyyy", false},
                                         {false, "\"x", {}, {}, false},
                                         {true, "n\"m", "o,p", {}, false}};
    DestColumns(*session).FieldsMaps.SetValue("a;b", ColumnMapText(columns));
    const QString saved = FDir.filePath("saved.ula");
    session->SaveToFile(saved);
    const auto again = FFactory.LoadSession(saved);
    EXPECT_EQ(ItemMap(*again).Items(), items) << ReadWholeFile(saved).toStdString();
    const QList<TColumnMapEntry> back =
        ParseColumnMap(DestColumns(*again).FieldsMaps.Value("a;b"), "a;b");
    ASSERT_EQ(back.size(), columns.size()) << ReadWholeFile(saved).toStdString();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(back[i].Included, columns[i].Included) << i;
        EXPECT_EQ(back[i].SourceName, columns[i].SourceName) << i;
        EXPECT_EQ(back[i].DestName, columns[i].DestName) << i;
        EXPECT_EQ(back[i].Format, columns[i].Format) << i;
    }
}

TEST_F(MultiItemSessionFile, FallbacksOfOlderFiles) {
    // "#" for ";", "0" for Replace, the chosen tables from "TableMaps".
    const auto session = Load("old.ula", "[Load]\n"
                                         "LoadType=0\n"
                                         "TableMaps=-1#a#b|-1#c d#To Be Created\n"
                                         "FieldsMaps=a=-1#x#y##0\n");
    EXPECT_EQ(Container(*session).BatchOptions.LoadType, "Replace");
    EXPECT_EQ(Choice(*session).GetItems(), (QStringList{"a", "c d"}));
    EXPECT_EQ(ItemMap(*session).Items().size(), 2);
    // Entries written with "#" come back with ";" as their separator.
    EXPECT_EQ(DestColumns(*session).FieldsMaps.Value("a"), "-1;x;y;;0");

    // With no SelectedItems, the chosen items fall back to the space-separated Tables key. The
    // empty TableMaps gives zero items.
    const auto tables = Load("tables.ula", "[Load]\nTables=p q\nTableMaps=\n");
    EXPECT_EQ(Choice(*tables).GetItems(), (QStringList{"p", "q"}));
    EXPECT_EQ(tables->ItemCount(), 0);
}

TEST_F(MultiItemSessionFile, MalformedValuesNameTheirKey) {
    // Each case is one bad key under an otherwise empty [Load] section. The three TableMaps cases
    // have too few fields, a flag that is neither -1 nor 0, and an empty source name.
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"TableMaps=-1;a\n", "Session key \"TableMaps\": the entry \"-1;a\" is not flag;source "
                             "table;destination table."},
        {"TableMaps=yes;a;b\n", "Session key \"TableMaps\": the entry \"yes;a;b\" is not "
                                "flag;source table;destination table."},
        {"TableMaps=-1;;b\n", "Session key \"TableMaps\": the entry \"-1;;b\" is not flag;source "
                              "table;destination table."},
        {"FieldsMaps=orders\n", "Session key \"FieldsMaps\": the entry \"orders\" is not source "
                                "table=column map."},
        {"LoadType=Upsert\n", "Session key \"LoadType\": \"Upsert\" is none of 0 Replace, 1 "
                              "Append, 2 Struct Only."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadError("bad.ula", QStringLiteral("[Load]\n") + QString::fromUtf8(c.Text)),
                  QString::fromUtf8(c.Message))
            << c.Text;
}

TEST_F(MultiItemSessionFile, SimilarTablesKeysAndSharedDestinationFlags) {
    const auto session = Load("similar.uls", "[Load]\n"
                                             "SourceSchema=src\n"
                                             "SelectedItems=t1,t2,t3\n"
                                             "MapColumns=1\n"
                                             "Columns=1|2\n"
                                             "SelectedColumnNames=a|b\n"
                                             "DestSchema=dst\n"
                                             "DestTable=all_t\n"
                                             "LoadType=1\n");
    // The three selected tables are three items, all going to the single destination table.
    EXPECT_EQ(session->ConvertTypeOptions().ConvertType, "TableSetToTable");
    EXPECT_EQ(session->ItemCount(), 3);
    auto& source = CheckedCast<TTableSourceOptions>(session->SourceSetOptions().SourceOptions());
    EXPECT_EQ(source.Table(), "t1");
    // Columns holds 1-based positions, but they are stored 0-based: "1|2" becomes "0", "1".
    EXPECT_EQ(source.SelectedColumns, (QStringList{"0", "1"}));
    auto& dest = CheckedCast<TTableDestOptions>(session->DestSetOptions().DestOptions());
    EXPECT_EQ(dest.Table(), "all_t");
    // In a .uls, LoadType 1 reads as Replace, while in a .ula it reads as Append: each kind
    // numbers its load types itself.
    EXPECT_EQ(dest.LoadType(), "Replace");
    EXPECT_TRUE(dynamic_cast<TNTo1ItemMapOptions*>(&session->ItemMapOptions()));

    const QString saved = FDir.filePath("saved.uls");
    session->SaveToFile(saved);
    const QString text = ReadWholeFile(saved);
    EXPECT_TRUE(text.contains("SelectedItems=t1,t2,t3\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("DestTable=all_t\r\n")) << text.toStdString();
    EXPECT_TRUE(FFactory.LoadSession(saved)->SameAs(*session)) << text.toStdString();
}

TEST_F(MultiItemSessionFile, AnIndexWithoutAChosenItemFailsItsConfiguration) {
    // Only a;b is chosen, so index 0 is the only valid item; ConfigOne(1) must throw a message
    // naming GetOriginIndex with that index.
    const auto session = Load("one.ula", "[Load]\nTableMaps=-1;a;b|0;c;d\n");
    try {
        session->ConfigOne(1);
        FAIL() << "no error";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "TNToNItemMapOptions.GetOriginIndex(1)");
    }
}
