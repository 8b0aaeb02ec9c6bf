/*
 * Tests the executor that runs a loaded convert session through its grid data converter and writes
 * progress to a log outputer. Both fixtures create tables in a source and a target database, write
 * a session file and read the log back, keeping each line's text after its bracketed prefix.
 * Single-table runs check the success and failure lists, record totals, stopping mid-run and how
 * an error is logged; the many-table run checks the summary naming the failed table and its
 * position.
 */
#include "engine/UGridDataConverter.h"
#include "engine/ULogConvertOutputer.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionExecutor.h"
#include "session/UDestSetOptions.h"
#include "session/UFerrybaseSessionObjectFactory.h"
#include "session/UTableDestOptions.h"

#include "support/UQtPrint.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"
#include "support/UTempSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ConvertSessionExecutor : public ::testing::Test {
protected:
    void SetUp() override {
        FDbs.SourceDb.Exec(
            "create table src (id int); insert into src select generate_series(1, 5)");
        FDbs.TargetDb.Exec("create table dst (id int)");
        FSession = FFactory.LoadSession(WriteSessionFile(
            FDir, "copy.uld", "[Load]\nSourceTable=src\nDestTable=dst\nLoadType=0\n"));
        FOutputer.SetOutputFile(FDir.filePath("run.log"));
        FExecutor.SetSession(FSession.get());
        FExecutor.SetOutputer(&FOutputer);
    }
    // Splits the log on CRLF, skips empty lines and keeps the text after the first "] ": "[x] End
    // Convert" becomes "End Convert"; a line without "] " loses only its first character, as
    // indexOf gives -1.
    QStringList Messages() const {
        QStringList messages;
        for (const QString& line :
             ReadWholeFile(FDir.filePath("run.log")).split("\r\n", Qt::SkipEmptyParts))
            messages << line.mid(line.indexOf("] ") + 2);
        return messages;
    }
    std::string TargetCount() const { return FDbs.TargetDb.Scalar("select count(*) from dst"); }

    TTempSettingsStore FSettings;
    TSessionDatabases FDbs;
    QTemporaryDir FDir;
    TFerrybaseSessionObjectFactory FFactory;
    std::unique_ptr<TConvertSession> FSession;
    TLogConvertOutputer FOutputer;
    TConvertSessionExecutor FExecutor;
};

} // namespace

TEST_F(ConvertSessionExecutor, OneItemSucceedsWithoutTheManyItemSummary) {
    EXPECT_TRUE(FExecutor.Execute());
    EXPECT_EQ(FExecutor.SucceededItems().size(), 1);
    EXPECT_TRUE(FExecutor.FailedItems().isEmpty());
    EXPECT_EQ(FExecutor.TotalRecords(), 5);
    // Of lines starting with summary words, only "Total Convert Records: " may appear in a
    // one-table run.
    for (const QString& message : Messages())
        for (const char* start : {"Total ", "Converted ", "Succeeded ", "Failed (partly) "})
            EXPECT_TRUE(!message.startsWith(start) || message.startsWith("Total Convert Records: "))
                << message.toStdString();
    EXPECT_EQ(TargetCount(), "5");
}

TEST_F(ConvertSessionExecutor, StoppedItemIsPartlyNeverSuccess) {
    // The hook runs after each record; stopping once the current count reaches 2 leaves two rows
    // in the target.
    FExecutor.Converter().SetAfterRecordHook([this] {
        if (FExecutor.Converter().Status().Current == 2)
            FExecutor.Stop();
    });
    EXPECT_TRUE(FExecutor.Execute());
    EXPECT_TRUE(FExecutor.SucceededItems().isEmpty());
    EXPECT_EQ(FExecutor.FailedItems().size(), 1);
    // A stopped item is listed with the failed items but not counted in FailedItemCount, and
    // Execute still returns true.
    EXPECT_EQ(FExecutor.FailedItemCount(), 0);
    EXPECT_TRUE(Messages().contains("Stopped"));
    EXPECT_EQ(TargetCount(), "2");
    EXPECT_EQ(FExecutor.TotalRecords(), 2);
}

TEST_F(ConvertSessionExecutor, StructOnlyRunsNoConverter) {
    // With the load type "Struct Only" no rows are copied, and the logged total is 0.
    CheckedCast<TTableDestOptions>(FSession->DestSetOptions().DestOptions())
        .SetLoadType("Struct Only");
    EXPECT_TRUE(FExecutor.Execute());
    EXPECT_EQ(FExecutor.SucceededItems().size(), 1);
    EXPECT_EQ(TargetCount(), "0");
    EXPECT_TRUE(Messages().contains("Total Convert Records: 0"));
}

TEST_F(ConvertSessionExecutor, FailedItemIsReportedAndListed) {
    // Without the target table the converter throws, yet Execute returns true; the log holds
    // "Convert Failed", the call path, the error text, then the total and "End Convert".
    FDbs.TargetDb.Exec("drop table dst");
    EXPECT_TRUE(FExecutor.Execute());
    EXPECT_EQ(FExecutor.FailedItemCount(), 1);
    ASSERT_EQ(FExecutor.FailedItems().size(), 1);
    EXPECT_TRUE(FExecutor.FailedItems()[0].endsWith(", Table: public.src"));
    const QStringList messages = Messages();
    const qsizetype failed = messages.indexOf("Convert Failed");
    ASSERT_GE(failed, 0);
    EXPECT_EQ(messages.value(failed + 1),
              "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception");
    EXPECT_TRUE(
        messages.value(failed + 2)
            .startsWith("Session key \"DestTable\": table \"public.dst\" does not exist. "));
    EXPECT_EQ(messages.mid(failed + 3), (QStringList{"Total Convert Records: 0", "End Convert"}));
}

namespace {

// A run over several tables into one target table.
class ManyItemRun : public ::testing::Test {
protected:
    void SetUp() override {
        FDbs.SourceDb.Exec("create table a (id int); insert into a values (1), (2);"
                           "create table b (id int); insert into b values (3)");
        FDbs.TargetDb.Exec("create table dst (id int)");
        FOutputer.SetOutputFile(FDir.filePath("run.log"));
    }
    QStringList Run(const QString& items) {
        // Each call removes the old log and uses its own executor, so the messages come only from
        // that run.
        QFile::remove(FDir.filePath("run.log"));
        const auto session = FFactory.LoadSession(
            WriteSessionFile(FDir, "similar.uls",
                             "[Load]\nSourceSchema=public\nSelectedItems=" + items +
                                 "\nDestTable=dst\nLoadType=0\n"));
        TConvertSessionExecutor executor;
        executor.SetSession(session.get());
        executor.SetOutputer(&FOutputer);
        EXPECT_TRUE(executor.Execute());
        QStringList messages;
        for (const QString& line :
             ReadWholeFile(FDir.filePath("run.log")).split("\r\n", Qt::SkipEmptyParts))
            messages << line.mid(line.indexOf("] ") + 2);
        return messages;
    }

    TTempSettingsStore FSettings;
    TSessionDatabases FDbs;
    QTemporaryDir FDir;
    TFerrybaseSessionObjectFactory FFactory;
    TLogConvertOutputer FOutputer;
};

} // namespace

TEST_F(ManyItemRun, SummaryListsTheFailedTable) {
    // The missing table stands first, between and last, so the summary and the copy are checked
    // wherever the failure falls.
    for (const char* items : {"a,missing,b", "a,b,missing", "missing,a,b"}) {
        FDbs.TargetDb.Exec("delete from dst");
        const QStringList messages = Run(QString::fromLatin1(items));
        const qsizetype total = messages.indexOf("Total 3 tables");
        ASSERT_GE(total, 0) << items << messages.join('\n').toStdString();
        EXPECT_EQ(messages.mid(total, 5),
                  (QStringList{"Total 3 tables", "Converted 3 tables", "Succeeded 2 tables",
                               "Failed (partly) 1 tables", "Failed (partly) tables:"}))
            << items;
        // The missing table fails its configuration, before the source has a name.
        const qsizetype index = QString::fromLatin1(items).split(',').indexOf("missing");
        // The index is the 0-based position in SelectedItems, so "a,b,missing" gives "Item on
        // index: 2".
        EXPECT_EQ(messages.value(total + 5),
                  "Table: missing, Item on index: " + QString::number(index))
            << items;
        // Rows 1 to 3 from both existing tables arrive whatever the missing table's position, so a
        // failed item does not stop later ones.
        EXPECT_EQ(
            FDbs.TargetDb.Query("select id from dst order by 1"),
            (std::vector<TTestRow>{{std::string("1")}, {std::string("2")}, {std::string("3")}}))
            << items;
    }
}
