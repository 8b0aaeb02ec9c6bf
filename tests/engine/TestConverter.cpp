/*
 * Tests TGridDataConverter and its rejected-row file using fake readers and writers. TCopy wires a
 * numbered source, a fake writer and an item into one converter, and counts stop and end events.
 * Each test sets up the fakes (rows, refused values, failing reads, batching, error limits) before
 * Run. It then checks the status, the writer's calls, the logs and the rejected-row file. One test
 * checks by its log lines that prepare, open, before-work, the record loop and after-work run in a
 * fixed order.
 */
#include "UFakeReader.h"
#include "UFakeWriter.h"

#include "app/ULogger.h"
#include "app/UMemoryLogAppender.h"
#include "engine/UGridDataConverter.h"
#include "engine/UPartRowDataReader.h"
#include "support/UErrorLines.h"
#include "support/UTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

namespace {

// In the numbered sources, the first column of each row is the record number.
QStringList FirstValues(const QList<QStringList>& rows) {
    QStringList values;
    for (const QStringList& row : rows)
        values << row.value(0);
    return values;
}

QStringList Numbers(std::initializer_list<int> numbers) {
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts;
}

std::set<QString> NumberSet(std::initializer_list<int> numbers) {
    std::set<QString> texts;
    for (int n : numbers)
        texts.insert(QString::number(n));
    return texts;
}

// One copy of a numbered source through a fake target, with events counted.
class TCopy {
public:
    // Dir, Reader and Writer are declared before Item. That way Reader and Writer exist when Item
    // takes them in the initializer list, and Dir exists before the body builds the bad-file path.
    explicit TCopy(int rows) : Reader({"n"}, NumberedRows(rows)), Item(Reader, Writer) {
        Reader.BadFile = Dir.filePath("n_bad.csv");
        Converter.SetItem(&Item);
        Converter.Status().OnStop = [this](TConvertStatus&) { ++Stops; };
        Converter.Status().OnEnd = [this](TConvertStatus&) { ++Ends; };
    }

    void Run() { Converter.Execute(); }

    QTemporaryDir Dir;
    TFakeReader Reader;
    TFakeWriter Writer;
    TFakeItem Item;
    TGridDataConverter Converter;
    int Stops = 0;
    int Ends = 0;
};

} // namespace

TEST(GridDataConverter, ErrorLimit) {
    struct TCase {
        int Limit;
        int Processed, Errors, Current;
        bool LimitHit;
    } cases[] = {
        {10, 22, 11, 11, true},  // the 11th failure, at record 22, stops the loop
        {11, 30, 11, 19, false}, // 11 failures are allowed
        {0, 30, 11, 19, false},  // no limit: every record is tried
    };
    for (const TCase& c : cases) {
        TCopy copy(30);
        // The eleven even records from 2 to 22 are refused.
        copy.Writer.Refused = NumberSet({2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22});
        copy.Item.ErrorsToAllow = c.Limit;
        copy.Run();
        const TConvertStatus& status = copy.Converter.Status();
        EXPECT_EQ(copy.Converter.Processed(), c.Processed) << c.Limit;
        EXPECT_EQ(status.ErrorCount, c.Errors) << c.Limit;
        EXPECT_EQ(status.Current, c.Current) << c.Limit;
        // Written, Current and the writer's rows agree. With limit 10 they are the odd records 1
        // to 21, eleven in all.
        EXPECT_EQ(status.Written, c.Current) << c.Limit;
        EXPECT_EQ(copy.Writer.Rows.size(), c.Current) << c.Limit;
        EXPECT_EQ(copy.Stops, c.LimitHit ? 1 : 0) << c.Limit;
        EXPECT_EQ(status.StopReason,
                  c.LimitHit ? QStringLiteral("Maxinum error count (10) exceeded. ") : QString())
            << c.Limit;
        // A run with any failed record does not succeed, yet it still ends once and finishes the
        // writer once.
        EXPECT_FALSE(status.Succeeded());
        EXPECT_EQ(copy.Ends, 1);
        EXPECT_EQ(copy.Writer.AfterWorkCount, 1);
    }
}

// With no records, nothing is rejected and no rejected-row file is left. The writer still starts
// and finishes, and the reader closes once.
TEST(GridDataConverter, EmptySourceLeavesNoBadFile) {
    TCopy copy(0);
    copy.Run();
    const TConvertStatus& status = copy.Converter.Status();
    EXPECT_EQ(status.Total, 0);
    EXPECT_EQ(status.Current, 0);
    EXPECT_EQ(copy.Ends, 1);
    EXPECT_TRUE(status.Succeeded());
    EXPECT_EQ(copy.Writer.BeforeWorkCount, 1);
    EXPECT_EQ(copy.Writer.AfterWorkCount, 1);
    EXPECT_EQ(copy.Reader.CloseCount, 1);
    EXPECT_FALSE(QFile::exists(copy.Reader.BadFile));
    EXPECT_EQ(status.SourceDesc, "From Fake");
    EXPECT_EQ(status.TargetDesc, "To Fake");
}

TEST(GridDataConverter, UncountedSourceRunsToItsEnd) {
    // Both ways of having no known count are tried: the Uncounted flag and a count of -1.
    for (bool uncounted : {false, true}) {
        TCopy copy(7);
        if (uncounted)
            copy.Reader.Uncounted = true;
        else
            copy.Reader.Count = -1;
        copy.Run();
        EXPECT_EQ(copy.Writer.Rows.size(), 7);
        EXPECT_EQ(copy.Converter.Status().Total, 7) << "the total follows the records";
    }
}

// The reader claims 10 records but holds 6, so the run throws once the sixth is done.
TEST(GridDataConverter, SourceEndingBeforeItsCountFailsTheItem) {
    TCopy copy(6);
    copy.Reader.Count = 10;
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        {
            try {
                copy.Run();
            } catch (const TException& error) {
                EXPECT_EQ(error.Message(), "Reading the source ended after 6 of its 10 records.");
                throw;
            }
        },
        TException);
    EXPECT_TRUE(copy.Converter.Status().Failed);
    EXPECT_EQ(copy.Writer.AfterWorkCount, 0) << "the records still held are not written";
}

TEST(GridDataConverter, StopEndsBeforeTheNextRecord) {
    TCopy copy(10);
    // The hook runs after each record. Asking to stop once the third is done leaves exactly
    // records 1 to 3 written.
    copy.Converter.SetAfterRecordHook([&] {
        if (copy.Converter.Status().Current == 3)
            copy.Converter.Stop();
    });
    copy.Run();
    const TConvertStatus& status = copy.Converter.Status();
    EXPECT_EQ(FirstValues(copy.Writer.Rows), Numbers({1, 2, 3}));
    EXPECT_TRUE(copy.Converter.IsStopRequested());
    EXPECT_TRUE(status.Stopped);
    EXPECT_FALSE(status.Succeeded());
    EXPECT_EQ(status.Total, 10) << "a stopped run keeps the count";
    EXPECT_EQ(copy.Writer.AfterWorkCount, 1);

    // The next run starts afresh.
    copy.Converter.SetAfterRecordHook({});
    copy.Run();
    EXPECT_FALSE(copy.Converter.Status().Stopped);
    EXPECT_EQ(copy.Converter.Status().Current, 10);
}

TEST(GridDataConverter, RowRangeEndsTheLoop) {
    TCopy copy(12);
    // Over the 12 records, this range keeps five, starting with the one numbered 4.
    TPartRowDataReader range(copy.Reader, 5, 4);
    copy.Item.Reader = &range;
    copy.Run();
    EXPECT_EQ(FirstValues(copy.Writer.Rows), Numbers({4, 5, 6, 7, 8}));
    EXPECT_EQ(copy.Converter.Status().Total, 5);
    EXPECT_EQ(copy.Converter.Status().Current, 5);
}

TEST(GridDataConverter, ManyFailedWritesAreLoggedSparingly) {
    TCopy copy(30);
    // Records 1 to 25 are refused, more than the 20 that the debug log reports one by one.
    for (int n = 1; n <= 25; ++n)
        copy.Writer.Refused.insert(QString::number(n));
    TErrorLines errorLog;
    TDebugHelper::ClearLog();
    copy.Run();
    const QString debug = TDebugHelper::GetLogText();
    // Each of the first 20 failures gets a debug line, followed by one summary line. Nothing is
    // logged for records from 21 onward.
    EXPECT_EQ(debug.count("DataWriter.Write  Row "), 20);
    EXPECT_TRUE(debug.contains("DataWriter.Write  Row 20: refused 20"));
    EXPECT_FALSE(debug.contains("DataWriter.Write  Row 21"));
    EXPECT_EQ(debug.count("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"), 1);
    // Five record errors, then the pointer to the rejected-row file.
    ASSERT_EQ(errorLog.Lines.size(), 6);
    EXPECT_EQ(errorLog.Lines[0], "[error]\trefused 1");
    EXPECT_EQ(errorLog.Lines[5], "[error]\tPlease see the Bad File: " + copy.Reader.BadFile + ".");
    EXPECT_EQ(copy.Converter.Status().ErrorCount, 25);
    // After the run, LastError is the pointer to the rejected-row file.
    EXPECT_TRUE(copy.Converter.Status().LastError.startsWith("On record index"));
}

TEST(GridDataConverter, StepsAreLoggedInOrder) {
    TCopy copy(1);
    TDebugHelper::ClearLog();
    copy.Run();
    const QString debug = TDebugHelper::GetLogText();
    const char* steps[] = {
        "TGridDataConverter.Init ConvertItem.Prepare",
        "TGridDataConverter.Init DataReader",
        "TGridDataConverter.Init DataWriter",
        "TGridDataConverter.Init BadFileCreator",
        "TGridDataConverter.Init DataReader.Open",
        "TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen",
        "TGridDataConverter.Init BadFileCreator.StartCreate",
        "CalcTotalRows: 1",
        "TGridDataConverter.StartConvert DataWriter.BeforeWork",
        "TGridDataConverter.StartConvert DataReader.GotoIndex",
        "TGridDataConverter.StartConvert Done",
        "TGridDataConverter.EndConvert DataWriter.AfterWork",
        "TGridDataConverter.EndConvert Done",
    };
    // Each step is searched for from where the previous one was found, so the steps must appear in
    // this order, each ending in CRLF.
    qsizetype at = 0;
    for (const char* step : steps) {
        const qsizetype found = debug.indexOf(QLatin1String(step) + "\r\n", at);
        ASSERT_GE(found, 0) << step;
        at = found;
    }
}

// Batches end at record 100 here. 37 falls in the first batch, one error within the limit of 1.
// 230 falls in the last batch, so no later record is checked against the limit and the run is not
// stopped.
TEST(GridDataConverter, EachRefusedRecordOfABatchIsOneError) {
    TCopy copy(250);
    copy.Writer.Batch = true;
    copy.Writer.Refused = NumberSet({37, 230});
    copy.Item.ErrorsToAllow = 1; // two refused records exceed it
    copy.Run();
    const TConvertStatus& status = copy.Converter.Status();
    EXPECT_EQ(status.ErrorCount, 2);
    EXPECT_EQ(status.Written, 248);
    EXPECT_EQ(status.Current, 248);
    EXPECT_EQ(copy.Writer.Rows.size(), 248);
    EXPECT_FALSE(status.Failed);
    EXPECT_FALSE(status.Succeeded());
    EXPECT_TRUE(status.StopReason.isEmpty()) << "the limit is judged before the next record only";
    // The file holds a byte-order mark, then one quoted CSV line for each refused record.
    EXPECT_EQ(ReadWholeBytes(copy.Reader.BadFile), "\xEF\xBB\xBF\"37\"\r\n\"230\"\r\n");
}

TEST(GridDataConverter, RefusedBatchCountsTowardsTheLimit) {
    TCopy copy(300);
    copy.Writer.Batch = true;
    // 5 and 50 are in the first batch, giving two errors against a limit of 1, so 150 is never
    // reached.
    copy.Writer.Refused = NumberSet({5, 50, 150});
    copy.Item.ErrorsToAllow = 1;
    copy.Run();
    // The first batch refuses two records at record 100: the loop stops there.
    EXPECT_EQ(copy.Converter.Processed(), 100);
    EXPECT_EQ(copy.Converter.Status().ErrorCount, 2);
    EXPECT_EQ(copy.Writer.Rows.size(), 98);
    EXPECT_EQ(copy.Converter.Status().Current, 98);
}

TEST(GridDataConverter, FinishingTheWriterFails) {
    TCopy copy(5);
    // Only the writer's finishing step fails, after all five records are written.
    copy.Writer.FailAfterWork = true;
    copy.Run();
    const TConvertStatus& status = copy.Converter.Status();
    EXPECT_TRUE(status.Failed);
    EXPECT_FALSE(status.Succeeded());
    // A failure while finishing fires no end event, but the reader is still closed.
    EXPECT_EQ(copy.Ends, 0);
    EXPECT_TRUE(status.LastError.endsWith("connection lost"));
    EXPECT_EQ(copy.Reader.CloseCount, 1);
}

TEST(GridDataConverter, FailedOpenPassesToTheCallerAfterFinalize) {
    // This reader's Open throws. The converter still closes it, marks the status failed, never
    // starts the writer, and lets the same exception reach the caller.
    class TUnopenable : public TFakeReader {
    public:
        using TFakeReader::TFakeReader;
        void Open() override { throw TException("no such table"); }
    };
    TUnopenable reader({"n"}, {});
    TFakeWriter writer;
    TFakeItem item(reader, writer);
    TGridDataConverter converter;
    converter.SetItem(&item);
    try {
        converter.Execute();
        FAIL() << "no failure";
    } catch (const TException& error) {
        EXPECT_EQ(error.Message(), "no such table");
    }
    EXPECT_EQ(reader.CloseCount, 1);
    EXPECT_TRUE(converter.Status().Failed);
    EXPECT_EQ(writer.BeforeWorkCount, 0);
}

TEST(GridDataConverter, SharedDestinationStartsAndFinishesOnce) {
    struct TCase {
        bool First, Last;
        int Before, After;
    } cases[] = {{true, false, 1, 0}, {false, false, 0, 0}, {false, true, 0, 1}};
    // One writer serves all three items. Only the item marked First starts it and only the one
    // marked Last finishes it, so across the runs it is started once and finished at most once.
    TFakeWriter writer;
    for (const TCase& c : cases) {
        TFakeReader reader({"n"}, NumberedRows(2));
        TFakeItem item(reader, writer);
        item.Shared = true;
        item.First = c.First;
        item.Last = c.Last;
        TGridDataConverter converter;
        converter.SetItem(&item);
        converter.Execute();
        EXPECT_EQ(writer.BeforeWorkCount, 1);
        EXPECT_EQ(writer.AfterWorkCount, c.After ? 1 : 0);
    }
    // Each item copies its two records into the same writer, six in all.
    EXPECT_EQ(writer.Rows.size(), 6);
}

TEST(GridDataConverter, RejectedRowFile) {
    TCopy copy(0);
    copy.Reader.Names = {"id", "text", "note"};
    copy.Reader.Rows = {
        {"1", "ok", "x"},
        {"2", "say \"hi\"\r\nthere", QString()},
        {"3", "", "unsettable"},
        {"4", "unread", "y"},
        {"5", "a,b", ""},
    };
    copy.Reader.Count = 5;
    // Reading record 4 fails, row 3's "unsettable" cannot be set, and records 2 and 5 are refused.
    // That makes four errors, and only record 1 is written.
    copy.Reader.FailingReads = {4};
    copy.Writer.Names = copy.Reader.Names;
    copy.Writer.Refused = NumberSet({2, 5});
    copy.Run();
    EXPECT_EQ(copy.Converter.Status().ErrorCount, 4);
    // In the file, record 2's null note is nothing after the comma, while record 5's empty note is
    // "". Quotes inside values are doubled.
    EXPECT_EQ(copy.Converter.Status().Written, 1);
    // Record 4 could not be read: it has no line.
    EXPECT_EQ(ReadWholeBytes(copy.Reader.BadFile), "\xEF\xBB\xBF"
                                              "\"2\",\"say \"\"hi\"\"\r\nthere\",\r\n"
                                              "\"3\",\"\",\"unsettable\"\r\n"
                                              "\"5\",\"a,b\",\"\"\r\n");
    EXPECT_TRUE(copy.Converter.Status().LastError.contains(copy.Reader.BadFile));
}

TEST(GridDataConverter, ErrorTexts) {
    TCopy copy(0);
    copy.Reader.Names = {"id", "v"};
    copy.Writer.Names = copy.Reader.Names;
    // Each row fails at a different step: row 1 when setting a value, row 2 when writing, row 3
    // when reading.
    copy.Reader.Rows = {{"1", "unsettable"}, {"2", " padded "}, {"3", "x"}};
    copy.Reader.Count = 3;
    copy.Reader.FailingReads = {3};
    copy.Writer.Refused = NumberSet({2});
    QStringList errors;
    copy.Converter.Status().OnError = [&](TConvertStatus& status) { errors << status.LastError; };
    copy.Run();
    ASSERT_EQ(errors.size(), 4);
    // A set-value error names the row, the column index and name, and the value. A write error
    // lists each column with its value and length. The fourth message points to the rejected-row
    // file.
    EXPECT_EQ(errors[0], "Set Value Error, at  Row 1, Col: 1 [v], Value: unsettable\r\ncannot set");
    EXPECT_EQ(errors[1], "Write Data Error, at:  Row 2\r\n"
                         "Col: 0  Value: 2  Length: 1\r\n"
                         "Col: 1  Value: padded  Length: 6\r\n\r\n"
                         "refused 2");
    EXPECT_EQ(errors[2], "Read Data Error, at:  Row 3\r\ncannot read");
    EXPECT_TRUE(errors[3].startsWith("On record index 4, Please see the Bad File: "));
}

TEST(BadFileCreator, EarlierFileBecomesBackupOrGoes) {
    TCopy copy(3);
    // A file already at the rejected-row path is kept as a .bak copy when the run writes a new
    // one.
    ASSERT_TRUE(WriteWholeFile(copy.Reader.BadFile, "earlier"));
    copy.Writer.Refused = NumberSet({2});
    copy.Run();
    EXPECT_EQ(ReadWholeBytes(copy.Reader.BadFile + ".bak"), "earlier");
    EXPECT_EQ(ReadWholeBytes(copy.Reader.BadFile), "\xEF\xBB\xBF\"2\"\r\n");

    // A run without rejected records leaves no rejected-row file.
    copy.Writer.Refused.clear();
    copy.Run();
    EXPECT_FALSE(QFile::exists(copy.Reader.BadFile));
}

TEST(BadFileCreator, FileThatCannotBeWrittenIsReportedWithTheRowsLost) {
    // Writes past the size limit fail instead of ending the process.
    struct TFileSizeLimit {
        // Only the soft limit is lowered, and SIGXFSZ is ignored, so a write past the limit fails
        // with an error instead of ending the process. The destructor restores both.
        explicit TFileSizeLimit(rlim_t bytes) {
            getrlimit(RLIMIT_FSIZE, &Saved);
            Handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = Saved;
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ~TFileSizeLimit() {
            setrlimit(RLIMIT_FSIZE, &Saved);
            std::signal(SIGXFSZ, Handler);
        }
        rlimit Saved{};
        void (*Handler)(int) = nullptr;
    };
    // For the full case: 3 bytes of mark plus 4 × 5 bytes makes 23, so one byte of the fifth line
    // fits, and records 5 to 10 (six rows) are reported lost.
    struct TCase {
        const char* Name;
        bool FolderInTheWay;
        int Unsaved;
        const char* File;
    } cases[] = {
        // Byte-order mark and four records of five bytes fit in 24 bytes; the fifth is cut.
        {"full", false, 6, "\xEF\xBB\xBF\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\""},
        {"not creatable", true, 10, "<missing>"},
    };
    for (const TCase& c : cases) {
        TCopy copy(10);
        copy.Writer.Refused = NumberSet({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        // A folder at the file's path stops the file from being created, so all ten rows are lost.
        if (c.FolderInTheWay)
            ASSERT_TRUE(QDir().mkpath(copy.Reader.BadFile));
        TErrorLines errorLog;
        {
            // The limit lasts only for the run, so reading the file back afterwards is not held to
            // 24 bytes.
            std::optional<TFileSizeLimit> limit;
            if (!c.FolderInTheWay)
                limit.emplace(24);
            copy.Run();
        }
        const QString lost = QStringLiteral("[error]\tThe rejected-row file \"") +
                             copy.Reader.BadFile + "\" could not be written, so " +
                             QString::number(c.Unsaved) + " rejected rows were not saved: ";
        bool reported = false;
        for (const QString& line : errorLog.Lines)
            reported = reported || line.startsWith(lost);
        EXPECT_TRUE(reported) << c.Name << errorLog.Lines.join('\n').toStdString();
        if (!c.FolderInTheWay)
            EXPECT_EQ(ReadWholeBytes(copy.Reader.BadFile), QByteArray(c.File)) << c.Name;
        // The error count stays at ten whether or not the rows could be saved.
        EXPECT_EQ(copy.Converter.Status().ErrorCount, 10) << c.Name;
    }
}
