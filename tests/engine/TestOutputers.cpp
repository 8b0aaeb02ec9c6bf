/*
 * Tests for the time texts shown during a conversion, and for the outputer that logs a run's
 * errors, its stop reason and its summary to a file. The outputer is bound to the status of a
 * converter that runs with a fake reader and writer.
 */
#include "UFakeReader.h"
#include "UFakeWriter.h"

#include "engine/UGridDataConverter.h"
#include "engine/ULogConvertOutputer.h"
#include "engine/UTimeText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// TimeText rounds to the nearest second (499 ms gives zero, 500 gives one) and lets hours go past
// 24. RemainingTime(1000, 100, 25) is 3000: 25 of 100 records took 1000 ms, so the other 75 need
// 3000 more. No records done, or a total of -1, gives 0.
TEST(TimeText, Durations) {
    struct TCase {
        double Milliseconds;
        const char* Expected;
    } cases[] = {
        {0, "00:00:00"},          {499, "00:00:00"},       {500, "00:00:01"},
        {59600, "00:01:00"},      {61000, "00:01:01"},     {3600000, "01:00:00"},
        {3600000 * 25 + 1000, "25:00:01"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TimeText(c.Milliseconds), c.Expected) << c.Milliseconds;
    EXPECT_EQ(RemainingTime(1000, 100, 25), 3000);
    EXPECT_EQ(RemainingTime(1000, 100, 0), 0);
    EXPECT_EQ(RemainingTime(1000, -1, 25), 0);
}

// Of five rows, the writer refuses "2" and "4". With one error allowed, the second refusal stops
// the run, so only rows 1 and 3 are written, hence "2 records" and "2 rows can not convert".
TEST(LogConvertOutputer, WritesErrorsStopAndSummary) {
    QTemporaryDir dir;
    TFakeReader reader({"n"}, NumberedRows(5));
    reader.BadFile = dir.filePath("n_bad.csv");
    TFakeWriter writer;
    writer.Refused = {"2", "4"};
    TFakeItem item(reader, writer);
    item.ErrorsToAllow = 1;
    TGridDataConverter converter;
    converter.SetItem(&item);

    TLogConvertOutputer outputer;
    outputer.SetOutputFile(dir.filePath("run.log"));
    outputer.SetStatus(&converter.Status());
    outputer.Bind();
    converter.Execute();

    QFile file(dir.filePath("run.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    // Time stamps and the elapsed time change from run to run, so they are removed or replaced
    // before the text is compared.
    text.remove(QRegularExpression(QStringLiteral(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] )")));
    text.replace(QRegularExpression(QStringLiteral(R"(Elapsed: \d\d:\d\d:\d\d)")), "Elapsed: T");
    EXPECT_EQ(text, "Write Data Error, at:  Row 2\r\nCol: 0  Value: 2  Length: 1\r\n\r\nrefused 2\r\n"
                    "Write Data Error, at:  Row 4\r\nCol: 0  Value: 4  Length: 1\r\n\r\nrefused 4\r\n"
                    "Maxinum error count (1) exceeded. \r\n"
                    "On record index 5, Please see the Bad File: " +
                        reader.BadFile +
                        ".\r\n"
                        "From Fake\r\n"
                        "To Fake\r\n"
                        "2 records    Elapsed: T.  2 rows can not convert.\r\n");
}
