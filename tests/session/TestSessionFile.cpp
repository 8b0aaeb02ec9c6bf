/*
 * Checks how TFerrybaseSessionObjectFactory reads session files into TConvertSession objects and
 * writes them back, without running a copy. The fixture writes the given text into a temporary
 * folder and loads it. It reaches the typed source and destination options by CheckedCast on the
 * session's option sets, and LoadError hands a failing load to MessageOf. The tests cover key
 * fallbacks and defaults, and the section's kind winning over the file name. They also cover
 * line-break and separator encodings, error texts that name their key, and saved files reloading
 * equal and unmodified.
 */
#include "app/UException.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UFerrybaseSessionObjectFactory.h"
#include "session/UQuerySourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"

#include "support/UMessageOf.h"
#include "support/UQtPrint.h"
#include "support/USessionTestFiles.h"
#include "support/UTempSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SessionFile : public ::testing::Test {
protected:
    std::unique_ptr<TConvertSession> Load(const QString& name, const QString& text) {
        return FFactory.LoadSession(WriteSessionFile(FDir, name, text));
    }
    // Each accessor expects the session's source or destination to be of that concrete options
    // type.
    static TTableSourceOptions& TableSource(const TConvertSession& session) {
        return CheckedCast<TTableSourceOptions>(session.SourceSetOptions().SourceOptions());
    }
    static TQuerySourceOptions& QuerySource(const TConvertSession& session) {
        return CheckedCast<TQuerySourceOptions>(session.SourceSetOptions().SourceOptions());
    }
    static TTableDestOptions& TableDest(const TConvertSession& session) {
        return CheckedCast<TTableDestOptions>(session.DestSetOptions().DestOptions());
    }
    QString LoadError(const QString& name, const QString& text) {
        return MessageOf([&] { Load(name, text); });
    }

    TTempSettingsStore FSettings;
    QTemporaryDir FDir;
    TFerrybaseSessionObjectFactory FFactory;
};

} // namespace

TEST_F(SessionFile, TableSessionWithReadFallbacks) {
    // Keys without a Source or Dest prefix are read too: Schema and Table give the source, Schema
    // also fills the destination's schema, and Fields is read as DestFields.
    const auto session = Load("orders.uld", "[Load]\n"
                                            "Schema=sales\n"
                                            "Table=orders\n"
                                            "DestTable=orders_copy\n"
                                            "LoadType=1\n"
                                            "Columns=1|3\n"
                                            "SelectedColumnNames=id|created\n"
                                            "Fields=id;integer;;|created;date;dd.mm.yyyy;N/A\n"
                                            "LoadRowsType=part\n"
                                            "SkipRows=2\n"
                                            "LoadRows=5\n"
                                            "ErrorsToAllow=3\n");
    const TConvertTypeOptions& kind = session->ConvertTypeOptions();
    EXPECT_EQ(kind.ConvertType, "TableToTable");
    EXPECT_EQ(kind.SourceType, "Table");
    EXPECT_EQ(kind.DestType, "Table");
    EXPECT_EQ(session->SectionName(), "Load");
    EXPECT_EQ(session->DefaultExt(), "uld");

    const TTableSourceOptions& source = TableSource(*session);
    EXPECT_EQ(source.Schema(), "sales");
    EXPECT_EQ(source.Table(), "orders");
    // Columns are 1-based in the file and kept 0-based: 1|3 become 0 and 2.
    EXPECT_EQ(source.SelectedColumns, (QStringList{"0", "2"}));
    EXPECT_EQ(source.SelectedColumnNames, (QStringList{"id", "created"}));

    const TTableDestOptions& dest = TableDest(*session);
    EXPECT_EQ(dest.Schema(), "sales");
    EXPECT_EQ(dest.Table(), "orders_copy");
    EXPECT_EQ(dest.LoadType(), "Replace");
    EXPECT_EQ(dest.DestColumnNames, (QStringList{"id", "created"}));
    // Only created has a format and nullif; id's empty format is not stored, so Contains is false.
    EXPECT_EQ(dest.Formats.Value("created"), "dd.mm.yyyy");
    EXPECT_EQ(dest.NullIfs.Value("created"), "N/A");
    EXPECT_FALSE(dest.Formats.Contains("id"));

    // The lowercase value part is accepted for LoadRowsType.
    EXPECT_TRUE(session->RowsSelectOptions().IsPart());
    EXPECT_EQ(session->RowsSelectOptions().SkipRows, 2);
    EXPECT_EQ(session->RowsSelectOptions().LoadRows, 5);
    EXPECT_EQ(session->MiscOptions().ErrorsToAllow, 3);
    EXPECT_EQ(session->ItemCount(), 1);
}

TEST_F(SessionFile, DefaultsOfAMostlyEmptyFile) {
    const auto session = Load("plain.uld", "[Load]\nSourceTable=a\nDestTable=b\n");
    // With no LoadType, nothing selected and no row limits, a session appends every row and allows
    // 50 errors.
    EXPECT_EQ(TableDest(*session).LoadType(), "Append");
    EXPECT_TRUE(TableSource(*session).SelectedColumns.isEmpty());
    EXPECT_FALSE(session->RowsSelectOptions().IsPart());
    EXPECT_EQ(session->MiscOptions().ErrorsToAllow, 50);
    EXPECT_TRUE(TableDest(*session).DestColumnNames.isEmpty());
}

TEST_F(SessionFile, KindFromTheSectionWinsOverTheExtension) {
    // The .uld name alone would mean a table source, but the section's ConvertType makes this a
    // query session, and its default extension follows the section.
    const auto session =
        Load("really-a-query.uld", "[Load]\nConvertType=QueryToTable\nSourceType=Query\n"
                                   "DestType=Table\nSql=select 1\n");
    EXPECT_EQ(session->ConvertTypeOptions().ConvertType, "QueryToTable");
    EXPECT_EQ(QuerySource(*session).Sql(), "select 1");
    EXPECT_EQ(session->DefaultExt(), "ulq");
}

TEST_F(SessionFile, QueryLineBreaksRoundTrip) {
    const auto session =
        Load("q.ulq", "[Load]\nSql=select a,{<br>}  b{<br>}from t;\nDestTable=t2\n");
    EXPECT_EQ(QuerySource(*session).Sql(), "select a,\r\n  b\r\nfrom t;");
    EXPECT_EQ(QuerySource(*session).Statement(), "select a,\r\n  b\r\nfrom t");

    const QString copy = FDir.filePath("copy.ulq");
    // LF, CRLF and a lone CR are each saved as one {<br>} and each read back as CRLF, so the
    // trailing CR becomes a final CRLF.
    QuerySource(*session).SetSql("select x\nfrom y\r\nwhere z\r");
    session->SaveToFile(copy);
    EXPECT_TRUE(
        ReadWholeFile(copy).contains("\r\nSql=select x{<br>}from y{<br>}where z{<br>}\r\n"));
    const auto reloaded = FFactory.LoadSession(copy);
    EXPECT_EQ(QuerySource(*reloaded).Sql(), "select x\r\nfrom y\r\nwhere z\r\n");
    EXPECT_FALSE(reloaded->IsModified());
}

TEST_F(SessionFile, QueryLongName) {
    TQuerySourceOptions source;
    // Up to 84 characters the whole query is the long name; from 85 on it is cut to 80 followed by
    // a space and three dots.
    source.SetSql(QString(84, 'q'));
    EXPECT_EQ(source.GetLongName(), QString(84, 'q'));
    source.SetSql(QString(85, 'q'));
    EXPECT_EQ(source.GetLongName(), QString(80, 'q') + " ...");
}

TEST_F(SessionFile, DestFieldsSeparators) {
    struct TCase {
        const char* Value;
        QStringList Names;
        const char* Format1;
        const char* NullIf1;
    };
    // Entries are split on | and their parts on the separator the value uses; missing trailing
    // parts are empty. A three-part entry such as b#text#- gives an empty format and - as nullif.
    // b*text*auto detect* has four parts and gives a format. An empty value gives no columns.
    const TCase cases[] = {
        {"a;int;;|b;date;yyyy-mm-dd;none", {"a", "b"}, "yyyy-mm-dd", "none"},
        {"a,int,,|b,date,yyyy-mm-dd,none", {"a", "b"}, "yyyy-mm-dd", "none"},
        {"a#int#|b#text#-", {"a", "b"}, "", "-"},
        {"a*int*|b*text*auto detect*", {"a", "b"}, "auto detect", ""},
        {"", {}, "", ""},
    };
    for (const TCase& c : cases) {
        const auto session = Load("f.uld", QStringLiteral("[Load]\nDestTable=t\nDestFields=") +
                                               QString::fromLatin1(c.Value) + "\n");
        const TTableDestOptions& dest = TableDest(*session);
        EXPECT_EQ(dest.DestColumnNames, c.Names) << c.Value;
        EXPECT_EQ(dest.Formats.Value("b"), QString::fromLatin1(c.Format1)) << c.Value;
        EXPECT_EQ(dest.NullIfs.Value("b"), QString::fromLatin1(c.NullIf1)) << c.Value;
    }
}

TEST_F(SessionFile, BadValuesNameTheirKey) {
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Message;
    };
    // A two-part DestFields entry is rejected, Columns takes only positive integers, and a section
    // that gives no kind fails in the factory with every kind empty.
    const TCase cases[] = {
        {"a.uld", "[Load]\nDestTable=t\nDestFields=a;int;|b;int\n",
         "TTableDestOptions.LoadFromFile, Parse Fields Error. Session key \"DestFields\": entry "
         "\"b;int\" is not name;type;format;nullif."},
        {"b.uld", "[Load]\nSourceTable=t\nColumns=1|two\n",
         "Session key \"Columns\": \"two\" is not a column position (1, 2, ...)."},
        {"c.uld", "[Load]\nSourceTable=t\nColumns=0\n",
         "Session key \"Columns\": \"0\" is not a column position (1, 2, ...)."},
        {"d.txt", "[Other]\nx=1\n",
         "TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: ConvertType: "
         ", SourceType: , DestType: , SourceStoreType: "},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LoadError(QString::fromLatin1(c.Name), QString::fromLatin1(c.Text)),
                  QString::fromLatin1(c.Message))
            << c.Name;
}

TEST_F(SessionFile, LoadTypeValues) {
    struct TCase {
        const char* Value;
        const char* LoadType;
    };
    // Codes 0 to 3 map to names and an empty value to Append; an unknown code is kept as it is,
    // and a name is matched without regard to case.
    const TCase cases[] = {{"0", "Append"}, {"1", "Replace"}, {"2", "Update"},     {"3", "Upsert"},
                           {"", "Append"},  {"7", "7"},       {"upsert", "Upsert"}};
    for (const TCase& c : cases) {
        const auto session =
            Load("l.uld", QStringLiteral("[Load]\nDestTable=t\nLoadType=") + c.Value + "\n");
        EXPECT_EQ(TableDest(*session).LoadType(), QString::fromLatin1(c.LoadType)) << c.Value;
    }
    // An empty load type is saved as Replace and becomes it.
    const auto session = Load("l.uld", "[Load]\nDestTable=t\nLoadType=0\n");
    TableDest(*session).SetLoadType("");
    session->SaveToFile(FDir.filePath("l2.uld"));
    EXPECT_EQ(TableDest(*session).LoadType(), "Replace");
    EXPECT_TRUE(ReadWholeFile(FDir.filePath("l2.uld")).contains("\r\nLoadType=1\r\n"));
    // Update and Upsert carry their key.
    TableDest(*session).SetLoadType("Upsert");
    TableDest(*session).SetUpdateKey("id");
    // Saving and reloading keeps both the Upsert type and its key id.
    session->SaveToFile(FDir.filePath("l3.uld"));
    const auto upsert = FFactory.LoadSession(FDir.filePath("l3.uld"));
    EXPECT_EQ(TableDest(*upsert).LoadType(), "Upsert");
    EXPECT_EQ(TableDest(*upsert).UpdateKey(), "id");
}

TEST_F(SessionFile, SavedSessionReadsBackTheSame) {
    // Every group of keys is set, so the saved file can be checked line by line and in order.
    const auto session = Load("s.uld", "[Load]\nSourceSchema=public\nSourceTable=src\n"
                                       "DestSchema=public\nDestTable=dst\nLoadType=0\n"
                                       "Columns=2|1\nSelectedColumnNames=b|a\n"
                                       "DestFields=y;text;;|x;int;;0\n"
                                       "LoadRowsType=Part\nLoadRows=4\nSkipRows=1\n"
                                       "ErrorsToAllow=0\nLogFile=/tmp/x.log\n");
    const QString copy = FDir.filePath("copy.uld");
    session->SaveToFile(copy);
    const QString text = ReadWholeFile(copy);
    // The saved file writes every key with its prefix and adds MapColumns=0 though the input had
    // none. It stores DestFields with the types dropped, so y;text;; becomes y;;;.
    for (const char* line :
         {"ConvertType=TableToTable", "Columns=2|1", "SelectedColumnNames=b|a", "MapColumns=0",
          "SourceSchema=public", "SourceTable=src", "DestSchema=public", "DestTable=dst",
          "LoadType=0", "DestFields=y;;;|x;;;0", "LoadRowsType=Part", "LoadRows=4", "SkipRows=1",
          "ErrorsToAllow=0", "LogFile=/tmp/x.log"})
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + line + "\r\n")) << line;
    // Order checks: kind first, then source, destination, row selection and misc options.
    EXPECT_LT(text.indexOf("ConvertType="), text.indexOf("Columns="));
    EXPECT_LT(text.indexOf("SourceTable="), text.indexOf("DestSchema="));
    EXPECT_LT(text.indexOf("DestFields="), text.indexOf("LoadRowsType="));
    EXPECT_LT(text.indexOf("SkipRows="), text.indexOf("ErrorsToAllow="));

    const auto reloaded = FFactory.LoadSession(copy);
    // A freshly loaded copy equals the original and is unmodified; changing the destination table
    // marks it modified and breaks equality.
    EXPECT_TRUE(reloaded->SameAs(*session));
    EXPECT_FALSE(reloaded->IsModified());
    TableDest(*reloaded).SetTable("other");
    EXPECT_TRUE(reloaded->IsModified());
    EXPECT_FALSE(reloaded->SameAs(*session));
}

TEST_F(SessionFile, SessionFileExtensions) {
    // Only the four lowercase extensions count, and a dot in a folder name does not matter; upper
    // case, a bare extension, an added suffix and an empty name are refused.
    for (const char* name : {"a.uld", "a.ulq", "a.ula", "a.uls", "dir.x/a.uld"})
        EXPECT_TRUE(FFactory.IsSessionFile(QString::fromLatin1(name))) << name;
    for (const char* name : {"a.ULD", "a.Ulq", "a.txt", "uld", "a.uld.bak", ""})
        EXPECT_FALSE(FFactory.IsSessionFile(QString::fromLatin1(name))) << name;
}
