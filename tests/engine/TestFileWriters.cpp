/*
 * Tests for the flat file writer and the delimited text writer built on it, run against files in
 * temporary folders. Writing follows a fixed order of calls: set the encoding and file name, open
 * with BeforeWork, write with WriteText or with NewRecord, SetValue and Write per row, then finish
 * with AfterWork. The cases cover how encoding names resolve, refusals that leave the disk as it
 * was, the backup of an earlier file, write errors that name the file, date macros in file names,
 * and how the text writer quotes values and keeps null apart from empty.
 */
#include "app/UException.h"
#include "engine/UTxtWriter.h"
#include "platform/UProcessSignals.h"
#include "support/UQtPrint.h"
#include "support/UTestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Writes text lines through a flat file writer.
class TLineWriter : public TFlatFileWriter {
public:
    // BeforeWork is overridden only to open the file, so the tests can drive the writer without a
    // data source. Any refusal a test expects from BeforeWork therefore has to come from OpenFile.
    void BeforeWork() override { OpenFile(); }
};

} // namespace

// One text with non-ASCII characters is written under each encoding name a user might type. The
// table shows that an empty name and "ANSI" both give plain UTF-8, and that case and the hyphen
// don't matter ("utf-8", "UTF8"). "UTF-8 + BOM" puts three extra bytes ahead of the same UTF-8
// text.
TEST(FlatFileWriter, EncodingsByTheNamesUsersWrite) {
    const QString text = QStringLiteral("A\u00e9\u20ac");
    const QByteArray utf8("A\xC3\xA9\xE2\x82\xAC");
    struct TCase {
        const char* Encoding;
        QByteArray Expected;
    } cases[] = {
        {"", utf8},
        {"ANSI", utf8},
        {"UTF-8", utf8},
        {"utf-8", utf8},
        {"UTF8", utf8},
        {"UTF-8 + BOM", QByteArray("\xEF\xBB\xBF") + utf8},
        {"Unicode", QByteArray("\xFF\xFE" "A\0\xE9\0\xAC\x20", 8)},
        {"Unicode Big Endian", QByteArray("\xFE\xFF" "\0A\0\xE9\x20\xAC", 8)},
        {"UTF-16LE", QByteArray("A\0\xE9\0\xAC\x20", 6)},
        {"windows-1252", QByteArray("A\xE9\x80")},
        {"cp1252", QByteArray("A\xE9\x80")},
        {"ISO-8859-15", QByteArray("A\xE9\xA4")},
    };
    // All cases share one file name in one folder. Each case reads the bytes right after its own
    // write, before the next case replaces the file.
    QTemporaryDir dir;
    for (const TCase& c : cases) {
        TLineWriter writer;
        writer.SetEncoding(QString::fromLatin1(c.Encoding));
        writer.SetFileName(dir.filePath("out.txt"));
        writer.BeforeWork();
        writer.WriteText(text);
        writer.AfterWork();
        // Hex texts are compared so a failure shows which byte differs, and the encoding name is
        // added to the failure message.
        EXPECT_EQ(ReadWholeBytes(dir.filePath("out.txt")).toHex(' '), c.Expected.toHex(' '))
            << c.Encoding;
    }
}

// An unknown name is refused inside BeforeWork before the existing file is touched: its content
// stays and no .bak copy appears. The name check therefore has to run ahead of any backup or
// truncation.
TEST(FlatFileWriter, UnknownEncodingTouchesNothing) {
    QTemporaryDir dir;
    const QString name = dir.filePath("out.sql");
    ASSERT_TRUE(WriteWholeFile(name, "earlier"));
    TLineWriter writer;
    writer.SetEncoding(QStringLiteral("utf-9"));
    writer.SetFileName(name);
    try {
        writer.BeforeWork();
        ADD_FAILURE() << "no refusal";
    } catch (const TException& e) {
        // The message lists some accepted names so the user can pick a valid one.
        EXPECT_EQ(e.Message(), "\"utf-9\" is no encoding known here (UTF-8, UTF-8 + BOM, "
                               "Unicode, latin1, windows-1252, ...).");
    }
    EXPECT_EQ(ReadWholeBytes(name), "earlier");
    EXPECT_FALSE(QFile::exists(name + ".bak"));
}

// A character the encoding can't hold makes that one WriteText call throw. None of that call's
// text reaches the file, not even the part before the bad character. The writer stays usable
// afterwards, so the file holds only the text of the calls before and after it.
TEST(FlatFileWriter, CharacterTheEncodingLacksFailsTheWriteWithoutWritingIt) {
    QTemporaryDir dir;
    TLineWriter writer;
    writer.SetEncoding(QStringLiteral("latin1"));
    writer.SetFileName(dir.filePath("out.txt"));
    writer.BeforeWork();
    writer.WriteText(QStringLiteral("caf\u00e9;"));
    try {
        writer.WriteText(QStringLiteral("12 \u20ac;"));
        ADD_FAILURE() << "no refusal";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "The character \"\u20ac\" (U+20AC) can not be written in latin1.");
    }
    writer.WriteText(QStringLiteral("ok"));
    writer.AfterWork();
    EXPECT_EQ(ReadWholeBytes(dir.filePath("out.txt")), "caf\xE9;ok");
}

// Three runs write to a path whose folders don't exist yet, so the first run has to create them.
// Each later run keeps the file it replaces as name + ".bak". After three runs the file holds the
// third text and the backup the second; the first is gone.
TEST(FlatFileWriter, CreatesFoldersAndKeepsEarlierFileAsBackup) {
    QTemporaryDir dir;
    const QString name = dir.filePath("a/b/out.sql");
    for (const char* content : {"first", "second", "third"}) {
        TLineWriter writer;
        writer.SetEncoding("UTF-8");
        writer.SetFileName(name);
        writer.BeforeWork();
        writer.WriteText(QString::fromLatin1(content));
        writer.AfterWork();
    }
    EXPECT_EQ(ReadWholeBytes(name), "third");
    EXPECT_EQ(ReadWholeBytes(name + ".bak"), "second");
}

// A real folder, the same name with a trailing slash, and a symbolic link to that folder must all
// be refused in BeforeWork with an "is a folder" message. The folder's contents stay and no backup
// is made.
TEST(FlatFileWriter, NameOfAFolderIsRefusedAndTheFolderStays) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("out/inner"));
    // The link makes the folder check look at what the name points to, not only at the name
    // itself.
    ASSERT_TRUE(QFile::link(dir.filePath("out"), dir.filePath("link")));
    for (const char* name : {"out", "out/", "link"}) {
        TLineWriter writer;
        writer.SetFileName(dir.filePath(QString::fromLatin1(name)));
        try {
            writer.BeforeWork();
            ADD_FAILURE() << name << " was opened";
        } catch (const TException& error) {
            EXPECT_TRUE(error.Message().contains("is a folder")) << error.Message().toStdString();
        }
        EXPECT_TRUE(QFileInfo(dir.filePath("out/inner")).isDir()) << name;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QString::fromLatin1(name) + ".bak"))) << name;
    }
}

// A plain file stands where a parent folder is needed, so the folder can't be created. BeforeWork
// must throw here rather than leave the failure to the first write.
TEST(FlatFileWriter, UnwritableFileFailsBeforeWork) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TLineWriter writer;
    writer.SetFileName(dir.filePath("blocker/out.txt"));
    EXPECT_THROW(writer.BeforeWork(), TException);
}

// A write that runs out of room names the file and says why, whether it fails at once
// (one large text) or when the buffer is flushed (small texts).
TEST(FlatFileWriter, FailedWriteNamesTheFile) {
    QTemporaryDir dir;
    const QString name = dir.filePath("big.sql");
    // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. The writes
    // can come back as errors carrying "File too large" only when that signal is not acted on.
    IgnoreFileSizeSignal();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const QStringList& texts :
         {QStringList{QString(100000, QLatin1Char('x'))}, QStringList(4, QStringLiteral("12345"))}) {
        rlimit small = saved;
        // Eight bytes is less than both the 100000-character text and the 20 bytes of four
        // 5-character texts, so both runs must fail.
        small.rlim_cur = 8;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString message;
        try {
            TLineWriter writer;
            writer.SetFileName(name);
            writer.BeforeWork();
            for (const QString& text : texts)
                writer.WriteText(text);
            writer.AfterWork();
        } catch (const TException& e) {
            message = e.Message();
        }
        // The saved limit is restored before the checks, so the next text set and later output
        // start from the original limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(message, QString("Cannot write \"" + name + "\": File too large"))
            << message.toStdString();
    }
}

// ExpandDateMacros replaces known #...# macros with parts of the given time. #YYYY# and #yyyy#
// give the year, #mm# and #MM# the month, #dd# and #Dd# the day, and #hh#, #mi# and #ss# the time.
// A lone '#' and unknown macros such as #year# stay as written.
TEST(FileWriter, DateMacros) {
    const QDateTime now(QDate(2024, 3, 5), QTime(7, 8, 9));
    struct TCase {
        const char* Name;
        const char* Expected;
    } cases[] = {
        {"out_#YYYY##mm#.sql", "out_202403.sql"},
        {"#yyyy#-#MM#-#dd# #hh#.#mi#.#ss#", "2024-03-05 07.08.09"},
        {"#Dd##dd#", "0505"},
        {"plain#name.sql", "plain#name.sql"},
        {"#year#.sql", "#year#.sql"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ExpandDateMacros(QString::fromLatin1(c.Name), now), c.Expected) << c.Name;

    // FileName keeps the macros as they were set. ExpandedFileName expands them against the
    // current time, and Desc is built from the expanded name.
    TLineWriter writer;
    writer.SetFileName("/tmp/x_#yyyy#.sql");
    EXPECT_EQ(writer.FileName(), "/tmp/x_#yyyy#.sql");
    EXPECT_EQ(writer.Desc(), "To File: " + writer.ExpandedFileName());
    EXPECT_FALSE(writer.ExpandedFileName().contains('#'));
}

TEST(TxtWriter, QuotingHeaderAndNull) {
    QTemporaryDir dir;
    TTxtWriter writer;
    writer.SetEncoding("UTF-8");
    writer.SetFileName(dir.filePath("rows.csv"));
    // InitBySource gives the table name, the column names and the types of some columns; "note"
    // has no type entry.
    writer.InitBySource("t", {"id", "name", "note"},
                        {{"id", TFieldType::ftInteger}, {"name", TFieldType::ftString}});
    writer.WithHeader = true;
    writer.BeforeWork();
    // Row one carries quotes, a CR LF inside a value and a null; row two carries an empty string.
    // In the expected output the quotes are doubled and the line break becomes one space. The null
    // is written as nothing, while the empty string is written as an empty quoted pair.
    const QStringList rows[] = {
        {"1", "say \"hi\"\r\nthere", QString()},
        {"2", "", "x"},
    };
    for (const QStringList& row : rows) {
        writer.NewRecord();
        for (int c = 0; c < row.size(); ++c)
            writer.SetValue(c, row[c]);
        writer.Write();
    }
    // Until this point every non-null value is quoted, header names and integer ids included. With
    // QuoteAll cleared, only the string-typed column stays quoted ("4"), and the integer "3" goes
    // bare. The null is still empty, and TrailingSeparator adds one more separator at the end:
    // 3,"4",,
    writer.QuoteAll = false;
    writer.TrailingSeparator = true;
    writer.NewRecord();
    writer.SetValue(0, "3");
    writer.SetValue(1, "4");
    writer.SetValue(2, QString());
    writer.Write();
    writer.AfterWork();
    EXPECT_EQ(ReadWholeBytes(dir.filePath("rows.csv")),
              "\"id\",\"name\",\"note\"\r\n"
              "\"1\",\"say \"\"hi\"\" there\",\r\n"
              "\"2\",\"\",\"x\"\r\n"
              "3,\"4\",,\r\n");
}
