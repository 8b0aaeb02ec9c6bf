/*
 * Tests the logging layer: named loggers from TLog, appenders with thresholds, the level tags, the
 * in-memory and file appenders, and AppendLogLine's errors. Loggers outlive each test, while
 * appenders are stack objects added to them. The appenders detach themselves when destroyed, so
 * later logging on the same logger never reaches a dead object. Each test uses its own logger name
 * so that appenders from different tests do not meet.
 */
#include "app/UException.h"
#include "app/UFileLogAppender.h"
#include "app/ULogger.h"
#include "app/UMemoryLogAppender.h"

#include "support/UQtPrint.h"
#include "support/UTestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Collects each text handed to Append, which is the tagged message without a time stamp, and holds
// its own threshold. The destructor detaches it through TLog::RemoveAppender.
class TCollectingAppender : public TLogAppender {
public:
    explicit TCollectingAppender(unsigned threshold) { SetThreshold(threshold); }
    ~TCollectingAppender() override { TLog::RemoveAppender(this); }
    void Append(const QString& text) override { Texts << text; }
    QStringList Texts;
};

// Captures the text between the time stamp and the closing CRLF. With DotMatchesEverythingOption,
// a message that holds line breaks still matches.
const QRegularExpression
    LogLine(QStringLiteral(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] (.*)\r\n$)"),
            QRegularExpression::DotMatchesEverythingOption);

} // namespace

TEST(Logger, TagsAndThresholds) {
    struct TCase {
        unsigned Level;
        const char* Tag;
        bool ReachesInfo;
        bool ReachesError;
    };
    // A message reaches an appender when its level is at least the appender's threshold. For
    // example, level 2 is tagged warn and reaches the info appender (1) but not the error appender
    // (3). Level 7 has no tag of its own and is tagged debug, yet its number still passes every
    // threshold.
    const TCase cases[] = {
        {0, "[debug]\t", false, false}, {1, "[info]\t", true, false}, {2, "[warn]\t", true, false},
        {3, "[error]\t", true, true},   {4, "[fatal]\t", true, true}, {7, "[debug]\t", true, true},
    };
    TLogger& logger = TLog::GetLogger(QStringLiteral("TagsAndThresholds"));
    for (const TCase& c : cases) {
        // New appenders for each case, so Texts starts empty. They detach at the end of the
        // iteration when they are destroyed.
        TCollectingAppender all(LOG_DEBUG), info(LOG_INFO), errors(LOG_ERROR);
        logger.AddAppender(&all);
        logger.AddAppender(&info);
        logger.AddAppender(&errors);
        logger.Log(c.Level, QStringLiteral("msg"));
        const QString expected = QString::fromLatin1(c.Tag) + QStringLiteral("msg");
        SCOPED_TRACE(c.Level);
        EXPECT_EQ(all.Texts, QStringList{expected});
        EXPECT_EQ(info.Texts.size(), c.ReachesInfo ? 1 : 0);
        EXPECT_EQ(errors.Texts.size(), c.ReachesError ? 1 : 0);
    }
}

TEST(Logger, NamesIgnoreCaseAndGlobalFeedsTheDebugLog) {
    // Logger names compare ignoring case. The unnamed logger is the one called "GLOBAL", and its
    // debug lines also reach the text that TDebugHelper keeps.
    EXPECT_EQ(&TLog::GetLogger(QStringLiteral("cmdline")),
              &TLog::GetLogger(QStringLiteral("CmdLine")));
    EXPECT_EQ(&TLog::GetLogger(), &TLog::GetLogger(QStringLiteral("GLOBAL")));
    EXPECT_NE(&TLog::GetLogger(), &TLog::GetLogger(QStringLiteral("cmdline")));

    TLog::GetLogger().Debug(QStringLiteral("debug log sees this"));
    EXPECT_TRUE(
        TDebugHelper::GetLogText().contains(QStringLiteral("[debug]\tdebug log sees this\r\n")));
    TDebugHelper::ClearLog();
    EXPECT_TRUE(TDebugHelper::GetLogText().isEmpty());
}

// One memory appender is added to two loggers and destroyed at the end of the block. The two calls
// after it pass only if neither logger still calls it.
TEST(Logger, DestroyedAppenderIsDetached) {
    TLogger& logger = TLog::GetLogger(QStringLiteral("Detach"));
    {
        TMemoryLogAppender memory;
        logger.AddAppender(&memory);
        TLog::GetLogger().AddAppender(&memory);
        logger.Info(QStringLiteral("x"));
        EXPECT_TRUE(memory.GetText().endsWith(QStringLiteral("\t[info]\tx\r\n")));
    }
    logger.Info(QStringLiteral("after the appender is gone"));
    TLog::GetLogger().Info(QStringLiteral("after the appender is gone"));
}

TEST(Logger, ThreadsLoggingAtOnceLoseNoLine) {
    TLogger& logger = TLog::GetLogger(QStringLiteral("Threads"));
    TCollectingAppender lines(LOG_DEBUG);
    logger.AddAppender(&lines);
    constexpr int PerThread = 20000;
    {
        // Each jthread joins in its destructor at the end of this block, so all 60000 lines are in
        // before they are counted.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 3; ++t)
            threads.emplace_back([&logger, t] {
                for (int i = 0; i < PerThread; ++i)
                    logger.Info(QStringLiteral("%1 %2").arg(t).arg(i));
            });
    }
    ASSERT_EQ(lines.Texts.size(), 3 * PerThread);
    // Each line must split into exactly a thread number and a counter. Each thread's counter must
    // arrive as 0, 1, 2 and so on, which shows no line was cut or reordered within its thread.
    std::vector<int> next(3, 0); // each thread's lines arrive whole and in its order
    for (const QString& text : lines.Texts) {
        const QStringList parts = text.mid(int(QStringLiteral("[info]\t").size())).split(' ');
        ASSERT_EQ(parts.size(), 2) << text.toStdString();
        const int t = parts[0].toInt();
        ASSERT_EQ(parts[1].toInt(), next[t]++) << text.toStdString();
    }
    logger.RemoveAppender(&lines);
}

// The size limit is applied only every thousand appends. After 1000 lines the text is over 1024
// characters. The 1001st append cuts it to exactly 1024, marks the cut with a leading "......" and
// keeps the newest line. The default appender has no limit, so 2000 lines are never cut.
TEST(Logger, MemoryLimitIsEnforcedEveryThousandAndFirstAppend) {
    TMemoryLogAppender memory(LOG_DEBUG, 1024);
    for (int i = 0; i < 1000; ++i)
        memory.Append(QStringLiteral("line %1").arg(i));
    EXPECT_GT(memory.GetText().size(), 1024);
    memory.Append(QStringLiteral("line 1000"));
    const QString text = memory.GetText();
    EXPECT_EQ(text.size(), 1024);
    EXPECT_TRUE(text.startsWith(QStringLiteral("......")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("line 1000\r\n")));

    TMemoryLogAppender unlimited;
    for (int i = 0; i < 2000; ++i)
        unlimited.Append(QStringLiteral("line"));
    EXPECT_FALSE(unlimited.GetText().startsWith(QStringLiteral("......")));
}

TEST(Logger, FileLinesAreAppendedAndCreated) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("run.log"));
    TFileLogAppender appender(fileName, LOG_INFO);
    TLogger& logger = TLog::GetLogger(QStringLiteral("FileLines"));
    logger.AddAppender(&appender);
    // Below LOG_INFO, so it is not written. The umlauts check that the file is written and read
    // back as UTF-8.
    logger.Debug(QStringLiteral("below the threshold"));
    logger.Info(QStringLiteral("first äöü"));
    logger.Error(QStringLiteral("second"));

    const QString text = ReadWholeFile(fileName);
    // Each line ends in CRLF, so two lines split into three parts, the last one empty.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    EXPECT_EQ(LogLine.match(lines[0] + QStringLiteral("\r\n")).captured(1),
              QStringLiteral("[info]\tfirst äöü"));
    EXPECT_EQ(LogLine.match(lines[1] + QStringLiteral("\r\n")).captured(1),
              QStringLiteral("[error]\tsecond"));
    EXPECT_TRUE(lines[2].isEmpty());
}

// With an empty file name, both the appender and AppendLogLine return without writing or throwing.
TEST(Logger, EmptyFileNameWritesNothing) {
    TFileLogAppender appender;
    EXPECT_NO_THROW(appender.Append(QStringLiteral("nothing")));
    EXPECT_NO_THROW(AppendLogLine(QString(), QStringLiteral("nothing")));
}

// The missing folder is not created. The exception carries the file name and the system's error
// text. Writing to /dev/full opens but fails on write with "No space left on device", and that is
// reported the same way.
TEST(Logger, UnopenableFileRaisesItsNameAndTheFileSystemsMessage) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("missing/run.log"));
    try {
        AppendLogLine(fileName, QStringLiteral("line"));
        FAIL() << "no exception";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "Cannot write the log file \"" + fileName + "\": No such file or directory");
    }
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());
    // A full disk.
    try {
        AppendLogLine(QStringLiteral("/dev/full"), QStringLiteral("line"));
        FAIL() << "no exception";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "Cannot write the log file \"/dev/full\": No space left on device");
    }
}
