/*
 * Runs session files inside the test process through TConvertSessionCmdHandler and the test's
 * object factory, then checks the TRunOutcome it answers, the log text and the target's rows. The
 * fixture seeds src and dst so that key 1 is in both and key 9 only in the target. Run writes the
 * given keys under a [Load] header, runs the file with a log path and keeps the log in FLog. One
 * test loads a configuration with TConfigSettings::LoadFrom before each run to choose between
 * writing through COPY and writing one statement per record.
 */
#include "app/UCmdLineProcessor.h"
#include "app/UConfigSettings.h"
#include "app/UDBConvertCmdLineProcessor.h"
#include "engine/UDocumentsFolder.h"
#include "session/UFerrybaseSessionObjectFactory.h"

#include "support/UQtPrint.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"
#include "support/UTempSettings.h"
#include "support/UTestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TRows = std::vector<TTestRow>;

// An empty value that stands for a null cell in the expected rows.
const std::optional<std::string> Null;

// Runs session files against a fresh source and target database, as the command line
// does, and keeps the run's log.
class SessionRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Row 2 has a null amount and row 3 an empty name; the target shares key 1 with different
        // values and holds key 9, which the source lacks.
        FDbs.SourceDb.Exec("create table src (id int primary key, name text, amount numeric);"
                           "insert into src values (1, 'a', 1.5), (2, 'b', null), (3, '', 3)");
        FDbs.TargetDb.Exec("create table dst (id int primary key, name text, amount numeric);"
                           "insert into dst values (1, 'old', 0), (9, 'keep', 9)");
    }

    TRunOutcome Run(const QString& fileName, const QString& loadSection) {
        const QString log = FDir.filePath("run.log");
        // Removed first so FLog holds only this run's log.
        QFile::remove(log);
        const QString file = WriteSessionFile(FDir, fileName, "[Load]\n" + loadSection);
        // A fresh handler on the shared factory runs each file; its outcome is the test's answer.
        const TRunOutcome outcome = TConvertSessionCmdHandler(&FFactory).Run(file, log);
        FLog = ReadWholeFile(log);
        return outcome;
    }
    TRows Target(const std::string& sql = "select * from dst order by 1") const {
        return FDbs.TargetDb.Query(sql);
    }

    TTempSettingsStore FSettings;
    TSessionDatabases FDbs;
    QTemporaryDir FDir;
    TFerrybaseSessionObjectFactory FFactory;
    QString FLog;
};

} // namespace

TEST_F(SessionRun, LoadTypes) {
    struct TCase {
        const char* Keys;
        TRunOutcome Outcome;
        TRows Rows;
    };
    // Replace leaves only the source rows; Update changes row 1 and leaves rows 2 and 3 out;
    // Upsert does both; Append is refused on key 1.
    const TCase cases[] = {
        {"LoadType=1\n",
         TRunOutcome::Succeeded,
         {{V("1"), V("a"), V("1.5")}, {V("2"), V("b"), Null}, {V("3"), V(""), V("3")}}},
        {"LoadType=2\nUpdateKey=id\n",
         TRunOutcome::Succeeded,
         {{V("1"), V("a"), V("1.5")}, {V("9"), V("keep"), V("9")}}},
        {"LoadType=3\nUpdateKey=id\n",
         TRunOutcome::Succeeded,
         {{V("1"), V("a"), V("1.5")},
          {V("2"), V("b"), Null},
          {V("3"), V(""), V("3")},
          {V("9"), V("keep"), V("9")}}},
        // Row 1 is already there: refused, and the others go in.
        {"LoadType=0\n",
         TRunOutcome::PartlyConverted,
         {{V("1"), V("old"), V("0")},
          {V("2"), V("b"), Null},
          {V("3"), V(""), V("3")},
          {V("9"), V("keep"), V("9")}}},
    };
    for (const TCase& c : cases) {
        // Each case starts from the same two target rows.
        FDbs.TargetDb.Exec("delete from dst; insert into dst values (1, 'old', 0), (9, 'keep', 9)");
        EXPECT_EQ(Run("copy.uld", QStringLiteral("SourceTable=src\nDestTable=dst\n") + c.Keys),
                  c.Outcome)
            << c.Keys << FLog.toStdString();
        EXPECT_EQ(Target(), c.Rows) << c.Keys;
    }
}

TEST_F(SessionRun, RefusedRowsGoToTheRejectedRowFile) {
    // Key 9 now collides with the target too, so Append refuses keys 1 and 9 and writes 2, 3 and
    // 10.
    FDbs.SourceDb.Exec("insert into src values (9, 'dup', null), (10, 'new', 10)");
    const QString badFile = DocumentsFolder() + "/src_bad.csv";
    // Removed first so a file left by an earlier run cannot satisfy the check.
    QFile::remove(badFile);
    EXPECT_EQ(Run("append.uld", "Table=src\nDestTable=dst\nLoadType=0\n"),
              TRunOutcome::PartlyConverted);
    QFile bad(badFile);
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    // The rejected-row file starts with a UTF-8 byte order mark, quotes every field, writes a null
    // as an empty unquoted field and ends each line in CRLF.
    EXPECT_EQ(bad.readAll(), QByteArray("\xEF\xBB\xBF\"1\",\"a\",\"1.5\"\r\n\"9\",\"dup\",\r\n"));
    EXPECT_TRUE(FLog.contains("3 records    Elapsed: ")) << FLog.toStdString();
    EXPECT_TRUE(FLog.contains(".  2 rows can not convert.")) << FLog.toStdString();
    EXPECT_TRUE(FLog.contains("] Total Convert Records: 3\r\n")) << FLog.toStdString();
    EXPECT_EQ(Target("select id from dst order by 1"),
              (TRows{{V("1")}, {V("2")}, {V("3")}, {V("9")}, {V("10")}}));
}

TEST_F(SessionRun, ColumnsAndRowsSelection) {
    FDbs.SourceDb.Exec("create table big (id int, name text, amount int);"
                       "insert into big select g, 'n' || g, g * 10 from generate_series(1, 10) g");
    FDbs.TargetDb.Exec("create table narrow (amount int, id int, note text)");
    struct TCase {
        const char* Keys;
        TRows Rows;
    };
    // Case one: Columns=3|1 takes amount, then id, and skipping 3 rows then loading 2 gives ids 4
    // and 5, so amounts 40 and 50; note is never written and stays null.
    const TCase cases[] = {
        // Third and first source columns, into the listed target columns.
        {"Columns=3|1\nSelectedColumnNames=amount|id\nDestFields=amount;int4;;|id;int4;;\n"
         "LoadRowsType=Part\nSkipRows=3\nLoadRows=2\n",
         {{V("40"), V("4"), Null}, {V("50"), V("5"), Null}}},
        // Names alone choose by name, as a session written by hand would.
        {"SelectedColumnNames=amount|id\nDestFields=amount;int4;;|id;int4;;\nLoadRowsType=Part\n"
         "SkipRows=8\nLoadRows=1\n",
         {{V("90"), V("9"), Null}}},
        {"Columns=2|1\nDestFields=note;text;;|id;int4;;\nLoadRowsType=part\nSkipRows=9\nLoadRows="
         "5\n",
         {{Null, V("10"), V("n10")}}},
        // Not "Part": every row.
        {"Columns=1\nDestFields=id;;;\nLoadRowsType=All\nSkipRows=9\nLoadRows=1\n",
         {{Null, V("1"), Null},
          {Null, V("2"), Null},
          {Null, V("3"), Null},
          {Null, V("4"), Null},
          {Null, V("5"), Null},
          {Null, V("6"), Null},
          {Null, V("7"), Null},
          {Null, V("8"), Null},
          {Null, V("9"), Null},
          {Null, V("10"), Null}}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Run("part.uld",
                      QStringLiteral("SourceTable=big\nDestTable=narrow\nLoadType=1\n") + c.Keys),
                  TRunOutcome::Succeeded)
            << c.Keys << FLog.toStdString();
        // Column 2 of narrow is id.
        EXPECT_EQ(Target("select * from narrow order by 2"), c.Rows) << c.Keys;
    }
    // Skipping every row is an error that leaves the target alone.
    EXPECT_EQ(Run("beyond.uld",
                  "SourceTable=big\nDestTable=narrow\nLoadType=1\n"
                  "Columns=1\nDestFields=id;;;\nLoadRowsType=Part\nSkipRows=10\nLoadRows=5\n"),
              TRunOutcome::Failed);
    EXPECT_TRUE(FLog.contains("] Error: Skip rows (10) >= Total rows (10)\r\n"))
        << FLog.toStdString();
    EXPECT_EQ(Target("select count(*) from narrow"), (TRows{{V("10")}}));
}

TEST_F(SessionRun, QuerySessionReadsTheChosenColumnsByName) {
    FDbs.TargetDb.Exec("create table totals (who text, total numeric)");
    // The {<br>} markers stand in the query's text; row 2 drops out on its null amount, and
    // doubling gives 1.5 * 2 = 3.0 and 3 * 2 = 6.
    EXPECT_EQ(Run("totals.ulq", "Sql=select id, name as who,{<br>}  amount * 2 as total{<br>}"
                                "from src where amount is not null order by id;\n"
                                "Columns=2|3\nSelectedColumnNames=who|total\n"
                                "DestTable=totals\nLoadType=1\n"),
              TRunOutcome::Succeeded)
        << FLog.toStdString();
    EXPECT_EQ(Target("select * from totals order by 2"),
              (TRows{{V("a"), V("3.0")}, {V(""), V("6")}}));
}

TEST_F(SessionRun, ErrorLimitStopsTheItemAndKeepsTheRowsBeforeIt) {
    // Odd keys above 2 get negative amounts, so keys 3, 5, 7 and 9 break the target's check.
    FDbs.SourceDb.Exec(
        "create table signed (id int primary key, amount int);"
        "insert into signed select g, case when g % 2 = 1 and g > 2 then -g else g end"
        " from generate_series(1, 10) g");
    FDbs.TargetDb.Exec(
        "create table positive (id int primary key, amount int check (amount >= 0))");
    // Only config.ini is written; none.ini names a file that is never created.
    ASSERT_TRUE(WriteWholeFile(FDir.filePath("config.ini"), "[DBWrite]\r\nUseCopy=0\r\n"));
    const struct {
        const char* Config;
        TRows Rows;
        const char* Records;
    } cases[] = {
        // One statement per record: the third refused row (7) stops the item.
        {"config.ini", {{V("1")}, {V("2")}, {V("4")}, {V("6")}}, "4 records    Elapsed: "},
        // Through COPY the refused records of a chunk count when the chunk is written,
        // here at the end, like every batch; the rows an upsert wrote stay.
        {"none.ini",
         {{V("1")}, {V("2")}, {V("4")}, {V("6")}, {V("8")}, {V("10")}},
         "6 records    Elapsed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Config);
        // Each case starts from an empty target.
        FDbs.TargetDb.Exec("truncate positive");
        // Loaded before the run, so the run writes with or without COPY as that case requires.
        TConfigSettings::LoadFrom(FDir.filePath(c.Config));
        EXPECT_EQ(Run("limit.uld", "SourceTable=signed\nDestTable=positive\nLoadType=3\n"
                                   "UpdateKey=id\nErrorsToAllow=2\n"),
                  TRunOutcome::PartlyConverted);
        EXPECT_EQ(Target("select id from positive order by 1"), c.Rows);
        EXPECT_TRUE(FLog.contains("] Maxinum error count (2) exceeded. \r\n"))
            << FLog.toStdString();
        EXPECT_TRUE(FLog.contains(c.Records)) << FLog.toStdString();
    }
}
