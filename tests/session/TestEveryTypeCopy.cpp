/*
 * Checks end to end that the program copies every column of every_type unchanged. It does so on
 * each write path ("road") and under two sets of per-database output settings. Each case makes
 * fresh source and target databases and prepares the target as its TTarget says. It then writes
 * config.ini choosing COPY or statements, writes a session file, runs the program, and compares
 * the values column by column. Two more tests cover encodings. A SQL_ASCII source holding
 * non-UTF-8 bytes must fail the item without storing damaged rows. An SQL file replayed into a
 * LATIN1 database must either arrive intact or stop.
 */
#include "support/UEveryType.h"
#include "support/UQtPrint.h"
#include "support/URowferryRun.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"
#include "support/USqlFileRun.h"
#include "support/UTempHome.h"
#include "support/UVariedTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// How the target table is there before the run.
enum class TTarget {
    Empty,      // made like the source's, no rows
    OthersRows, // every id holds another row's values
    HalfOfThem, // the same, every second id missing
    Missing,    // created by the run
};

// One write path: whether config turns COPY on, the lines spliced into the session's [Load]
// section, the column subset copied, the kind of target it starts from, and the log line proving
// which path was taken.
struct TRoad {
    const char* Name;
    bool UseCopy;
    const char* Load;
    TEveryTypeColumns Columns;
    TTarget Target;
    const char* Through; // the log's "Written through ..."; empty for an SQL file
    bool SqlFile = false;
};

// Update and Replace roads start from a target whose rows hold other rows' values, so a row left
// untouched shows up as a difference. Upsert roads start with half the ids missing, so both the
// update and the insert branch run. The last road uses the tables-to-tables form and lets the run
// create the table.
const TRoad Roads[] = {
    {"COPY, text values", true, "LoadType=0\n", TEveryTypeColumns::All, TTarget::Empty, "COPY"},
    {"COPY, binary values", true, "LoadType=0\n", TEveryTypeColumns::BinaryForm, TTarget::Empty,
     "COPY, values in binary form"},
    {"multi-row inserts", false, "LoadType=0\n", TEveryTypeColumns::NoBytea, TTarget::Empty,
     "multi-row inserts"},
    {"one statement per record", false, "LoadType=0\n", TEveryTypeColumns::All, TTarget::Empty,
     "one statement per record"},
    {"Replace, COPY", true, "LoadType=1\n", TEveryTypeColumns::All, TTarget::OthersRows, "COPY"},
    {"keyed Update, COPY", true, "LoadType=2\nUpdateKey=id\n", TEveryTypeColumns::All,
     TTarget::OthersRows, "COPY into a temporary table, then UPDATE"},
    {"keyed Update, binary COPY", true, "LoadType=2\nUpdateKey=id\n", TEveryTypeColumns::BinaryForm,
     TTarget::OthersRows, "COPY into a temporary table, then UPDATE, values in binary form"},
    {"keyed Upsert, COPY", true, "LoadType=3\nUpdateKey=id\n", TEveryTypeColumns::All,
     TTarget::HalfOfThem, "COPY into a temporary table, then UPDATE and INSERT"},
    {"keyed Upsert, statements", false, "LoadType=3\nUpdateKey=id\n", TEveryTypeColumns::All,
     TTarget::HalfOfThem, "one statement per record"},
    {"SQL file", false, "LoadType=0\n", TEveryTypeColumns::All, TTarget::Empty, "", true},
    {"Tables To Tables, To Be Created", true, "", TEveryTypeColumns::All, TTarget::Missing, "COPY"},
};

// Output settings a server may use; each side gets its own.
struct TSettings {
    const char* Name;
    std::vector<const char*> Source;
    std::vector<const char*> Target;
};
// The second entry gives the two sides different date, interval, time-zone, float-digit and string
// settings. Any value moved as server output text and read back under the other side's settings
// would then differ.
const TSettings Settings[] = {
    {"the servers' defaults", {}, {}},
    {"other settings on each side",
     {"DateStyle = 'German, DMY'", "IntervalStyle = 'iso_8601'", "TimeZone = 'America/St_Johns'",
      "extra_float_digits = 0", "bytea_output = 'escape'"},
     {"DateStyle = 'SQL, MDY'", "IntervalStyle = 'sql_standard'", "TimeZone = 'Asia/Kathmandu'",
      "extra_float_digits = -15", "bytea_output = 'escape'", "standard_conforming_strings = off"}},
};

class EveryTypeCopy : public ::testing::Test {
protected:
    static void SetDefaults(const TTestDatabase& db, const std::vector<const char*>& settings) {
        // ALTER DATABASE ... SET applies only to sessions opened afterwards, so the setup
        // connections are unaffected but the program's own connections see these settings.
        for (const char* setting : settings)
            db.Exec("alter database " + db.Name().toStdString() + " set " + setting);
    }

    // Missing leaves the target bare so the run has to create the table; every other kind gets the
    // same user types and table as the source.
    void PrepareTarget(const TTestDatabase& target, TTarget how) {
        if (how == TTarget::Missing)
            return;
        target.Exec(EveryTypeUserTypesSql() + EveryTypeTableSql());
        if (how == TTarget::Empty)
            return;
        // The rows are rotated in two steps. The first update negates every id, so no row takes an
        // id another row still holds during the second. The second computes (original id) % count
        // + 1: with three rows, ids 1, 2, 3 become 2, 3, 1.
        target.Exec(EveryTypeRowsSql() +
                    "update every_type set id = -id;"
                    "update every_type set id = -id % (select count(*) from every_type) + 1");
        if (how == TTarget::HalfOfThem)
            target.Exec("delete from every_type where id % 2 = 0");
    }

    // The Missing road writes a tables-to-tables .ula that maps every_type to "To Be Created".
    // Every other road writes a single-table .uld with the road's own load lines.
    QString SessionFile(const TRoad& road, const TTestDatabase& source, const TTestDatabase& target,
                        const std::vector<std::string>& columns) {
        const QString logons = LogonSection("SourceDB", source) + LogonSection("TargetDB", target);
        if (road.Target == TTarget::Missing)
            return WriteSessionFile(FDir, "copy.ula",
                                    "[Load]\nSourceSchema=public\nSelectedItems=every_type\n"
                                    "DestSchema=public\nLoadType=Replace\n"
                                    "TableMaps=-1;every_type;To Be Created\n" +
                                        logons);
        const std::vector<std::string> all = EveryTypeColumns();
        QStringList names, positions;
        for (const std::string& column : columns) {
            names << QString::fromStdString(column);
            // Positions are 1-based within the full EveryTypeColumns() list, so the third column
            // of that list becomes "3" whatever subset the road uses.
            positions << QString::number(std::find(all.begin(), all.end(), column) - all.begin() +
                                         1);
        }
        QString load = "[Load]\nSourceTable=every_type\nDestTable=every_type\n" +
                       QString::fromLatin1(road.Load) + "Columns=" + positions.join('|') +
                       "\nSelectedColumnNames=" + names.join('|') + "\n";
        if (road.SqlFile)
            load += "SaveToSqlFile=" + FDir.filePath("out.sql") + "\n";
        return WriteSessionFile(FDir, "copy.uld", load + logons);
    }

    void WriteConfig(bool useCopy) {
        // The config is rewritten for each case, so a road only ever sees its own UseCopy value;
        // lines end in CRLF.
        QDir().mkpath(FHome.Path() + "/data/Rowferry");
        QFile config(FHome.Path() + "/data/Rowferry/config.ini");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(useCopy ? "[DBWrite]\r\nUseCopy=1\r\n" : "[DBWrite]\r\nUseCopy=0\r\n");
    }

    TTempHome FHome;
    QTemporaryDir FDir;
};

} // namespace

// Every value of every type arrives as it left, on every road the program writes by,
// whatever output settings each server has.
TEST_F(EveryTypeCopy, EveryValueArrivesAsItLeftOnEveryRoad) {
    for (const TSettings& settings : Settings) {
        for (const TRoad& road : Roads) {
            SCOPED_TRACE(std::string(road.Name) + ", " + settings.Name);
            // Fresh databases per case keep one road's rows and settings from reaching the next.
            TTestDatabase source;
            TTestDatabase target;
            source.Exec(EveryTypeUserTypesSql() + EveryTypeTableSql() + EveryTypeRowsSql());
            PrepareTarget(target, road.Target);
            SetDefaults(source, settings.Source);
            SetDefaults(target, settings.Target);
            const std::vector<std::string> columns = EveryTypeColumns(road.Columns);
            WriteConfig(road.UseCopy);
            const TRowferryRun run =
                RunRowferry({"session=" + SessionFile(road, source, target, columns)},
                            FDir.filePath("run.log"));
            EXPECT_EQ(run.ExitCode, 0) << run.Text();
            // Through is empty only for the SQL-file road, whose log names no write path, so
            // nothing is checked there.
            if (*road.Through) {
                EXPECT_TRUE(run.Has(QStringLiteral("Written through ") + road.Through))
                    << run.Text();
            }
            if (road.SqlFile) {
                // The target holds the rows only after the file is replayed; an empty result means
                // psql reported nothing.
                EXPECT_EQ(RunSqlFile(target, FDir.filePath("out.sql")), "");
            }
            // Only the road's own columns are compared, since some roads copy a subset.
            EXPECT_EQ(ValueDifferences(source, target, columns), "");
            // A table the run makes has the source's column types.
            if (road.Target == TTarget::Missing) {
                EXPECT_EQ(DescribeTable(target, "every_type"), DescribeTable(source, "every_type"));
            }
        }
    }
}

// A value the source cannot give as UTF-8 (a SQL_ASCII database holding other bytes) fails
// the item with the server's message; no row arrives with its values lost.
TEST_F(EveryTypeCopy, ASourceValueThatCannotBeReadFailsTheItem) {
    const TTestDatabase source = TTestDatabase::InEncoding("SQL_ASCII");
    const TTestDatabase target;
    // 0xe9: an e acute in LATIN1, no UTF-8 at all.
    const char* const rows =
        "create table src (id int, name text); insert into src select g, case when g = %1"
        " then convert_from('\\x41e942'::bytea, 'SQL_ASCII') else 'row ' || g end"
        " from generate_series(1, 300) g";
    target.Exec("create table src (id int, name text)");
    // The names say row 2 falls in the sample the program reads first and row 150 after it; each
    // is run once with COPY and once with inserts.
    const struct {
        const char* Name;
        int BadRow;
        bool UseCopy;
    } cases[] = {
        {"in the sample, COPY", 2, true},
        {"in the sample, inserts", 2, false},
        {"after the sample, COPY", 150, true},
        {"after the sample, inserts", 150, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The table is remade for each case with %1 replaced by that case's bad row; every other
        // row gets plain ASCII text.
        source.Exec("drop table if exists src;" +
                    QString::fromLatin1(rows).arg(c.BadRow).toStdString());
        target.Exec("truncate src");
        WriteConfig(c.UseCopy);
        const QString session = WriteSessionFile(
            FDir, "copy.uld",
            "[Load]\nSourceTable=src\nDestTable=src\nLoadType=0\n" +
                LogonSection("SourceDB", source) + LogonSection("TargetDB", target));
        const TRowferryRun run = RunRowferry({"session=" + session}, FDir.filePath("run.log"));
        // The run must fail rather than stop at the bad row and report success.
        EXPECT_EQ(run.ExitCode, 1) << run.Text();
        EXPECT_TRUE(run.Mentions("invalid byte sequence for encoding \"UTF8\"")) << run.Text();
        // Rows written before the failure may stay, but none may arrive with a value missing.
        EXPECT_EQ(target.Scalar("select count(*) from src where id is null or name is null"), "0");
        // The logged record total must equal the rows actually in the target, whatever number got
        // in before the failure.
        EXPECT_TRUE(run.Has(QString::fromStdString("Total Convert Records: " +
                                                   target.Scalar("select count(*) from src"))))
            << run.Text();
    }
}

// psql reads an SQL file in the target database's encoding unless the file says its own:
// text arrives as it left in a LATIN1 database, or psql stops; it never stores other text.
TEST_F(EveryTypeCopy, AnSqlFileArrivesAsItLeftInADatabaseOfAnotherEncoding) {
    const TTestDatabase source;
    const TTestDatabase target = TTestDatabase::InEncoding("LATIN1");
    target.Exec("create table src (id int, name text)");
    const QString sqlFile = FDir.filePath("out.sql");
    // Encoding is written as SqlToSqlEncoding; an empty one leaves the key blank.
    const struct {
        const char* Encoding;
        const char* Name;
        bool Arrives;
    } cases[] = {
        {"", "caf\u00e9 \u00bd", true},
        {"latin1", "caf\u00e9 \u00bd", true},
        {"", "\u03a9", false},       // LATIN1 has no omega: psql stops
        {"latin1", "\u03a9", false}, // nor the file: the copy refuses the record
        // The server converts no WIN1252 to LATIN1: psql stops.
        {"windows-1252", "caf\u00e9 \u20ac", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Encoding) + " " + c.Name);
        source.Exec(std::string("drop table if exists src; create table src (id int, name "
                                "text); insert into src values (1, '") +
                    c.Name + "')");
        target.Exec("truncate src");
        const QString session = WriteSessionFile(
            FDir, "copy.uld",
            "[Load]\nSourceTable=src\nDestTable=src\nLoadType=0\nSaveToSqlFile=" + sqlFile +
                "\nSqlToSqlEncoding=" + c.Encoding + "\n" + LogonSection("SourceDB", source) +
                LogonSection("TargetDB", target));
        const TRowferryRun run = RunRowferry({"session=" + session}, FDir.filePath("run.log"));
        // psql is run even when the program failed, so a partly written file is replayed too.
        const QString psql = RunSqlFile(target, sqlFile, {});
        if (c.Arrives) {
            EXPECT_EQ(run.ExitCode, 0) << run.Text();
            EXPECT_EQ(psql, "");
            // Comparing the UTF-8 bytes checks that the characters match, even though the two
            // databases store text in different encodings.
            EXPECT_EQ(target.Scalar("select convert_to(name, 'UTF8') from src"),
                      source.Scalar("select convert_to(name, 'UTF8') from src"));
        } else {
            // A refused case may fail in the program or in psql; either way no row may be stored.
            EXPECT_TRUE(run.ExitCode != 0 || !psql.isEmpty()) << run.Text();
            EXPECT_EQ(target.Scalar("select count(*) from src"), "0");
        }
    }
}
