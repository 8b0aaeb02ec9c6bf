/*
 * Tests TIniFile against files written as raw bytes into a temporary folder, then read back as
 * bytes. Reading is checked for case-insensitive lookup, trimming, quote stripping, duplicate keys
 * and sections, and parsing of integers and booleans. Rewriting is checked to keep the existing
 * lines, comments and byte order marks. Other tests cover a missing file, several objects on one
 * path, write failures, entries that could not be read back, and writes held between BeginUpdate
 * and EndUpdate.
 */
#include "app/UException.h"
#include "platform/UIniFile.h"
#include "support/UQtPrint.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own QTemporaryDir, which is removed with the fixture, so files do not carry
// over between tests.
class IniFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name = "test.ini") const { return FDir.filePath(name); }

    void WriteBytes(const QByteArray& bytes, const QString& name = "test.ini") const {
        QFile file(Path(name));
        // In a void helper, ASSERT_TRUE returns only from the helper, so the test itself goes on
        // after a failed open.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray Bytes(const QString& name = "test.ini") const {
        QFile file(Path(name));
        // An unreadable or missing file gives empty bytes rather than a failure.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
};

// The sample mixes CRLF and LF-only line ends, has a key before any section, and a key repeated in
// another case. It also has a commented key and a second section whose name differs from [Load]
// only in case.
const QByteArray SampleFile = "; leading comment\r\n"
                              "stray=outside any section\r\n"
                              "[Load]\r\n"
                              "  Plain  =  padded value  \r\n"
                              "Quoted=\"  kept blanks  \"\r\n"
                              "Single='single'\r\n"
                              "Half=\"half\r\n"
                              "Inner=a \"b\" c\r\n"
                              "Empty=\r\n"
                              "Twice=first\r\n"
                              "twice=second\r\n"
                              "; Commented=no\r\n"
                              "[load]\r\n"
                              "Later=from the second section of that name\r\n"
                              "[Other]\n"
                              "Lf=line ends with LF only\n";

} // namespace

TEST_F(IniFileTest, ReadsValuesAsProfileFilesDo) {
    WriteBytes(SampleFile);
    const TIniFile ini(Path());
    struct TCase {
        const char* Section;
        const char* Key;
        const char* Expected;
    };
    // Blanks around key and value are trimmed. A value is unquoted only when it starts and ends
    // with the same quote, so Quoted keeps its inner blanks while Half and Inner stay as written.
    // The first of Twice/twice wins, and keys in the second [load] or before any section are never
    // found.
    const TCase cases[] = {
        {"Load", "Plain", "padded value"},
        {"LOAD", "plain", "padded value"},
        {"Load", "Quoted", "  kept blanks  "},
        {"Load", "Single", "single"},
        {"Load", "Half", "\"half"},
        {"Load", "Inner", "a \"b\" c"},
        {"Load", "Empty", ""},
        {"Load", "Twice", "first"},
        {"Load", "Commented", "<default>"},
        {"Load", "Later", "<default>"},
        {"Load", "Missing", "<default>"},
        {"Missing", "Plain", "<default>"},
        {"", "stray", "<default>"},
        {"Other", "Lf", "line ends with LF only"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>"), QString(c.Expected))
            << c.Section << "/" << c.Key;
    // Sections are listed once, in the first spelling seen.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Load", "Other"}));
    // The duplicate twice, the commented key and keys of the second [load] are all left out.
    EXPECT_EQ(ini.ReadSection("load"),
              QStringList({"Plain", "Quoted", "Single", "Half", "Inner", "Empty", "Twice"}));
    EXPECT_TRUE(ini.ValueExists("load", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("Load", "Missing"));
}

TEST_F(IniFileTest, ReadsIntegersAndBooleans) {
    struct TCase {
        const char* Text;
        int Expected; // -999 stands for the default
    };
    // Traced: "\" 12 \"" unquotes to " 12 ", which is not an integer. "$FFFFFFFF" is taken as 32
    // bits and gives -1, while "$100000000" and "2147483648" do not fit and give the default.
    const TCase cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+3", 3},
        {"\" 12 \"", -999},
        {"$1F", 31},
        {"0x1f", 31},
        {"0XFF", 255},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"2147483648", -999},
        {"12abc", -999},
        {"abc", -999},
        {"", -999},
        {"$", -999},
        {"0x", -999},
        {"$0x10", -999},
        {"1 2", -999},
        {"True", -999},
        {"$100000000", -999},
    };
    // Keys are named K0, K1, and so on after the case index, and the failure message prints the
    // case text.
    QByteArray text = "[N]\r\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "K" + QByteArray::number(qulonglong(i)) + "=" + cases[i].Text + "\r\n";
    WriteBytes(text);
    const TIniFile ini(Path());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInteger("N", "K" + QString::number(i), -999), cases[i].Expected)
            << cases[i].Text;

    // Any nonzero integer reads as true and zero as false; text that is not an integer gives the
    // default.
    WriteBytes("[B]\r\nOne=1\r\nZero=0\r\nTwo=2\r\nMinus=-1\r\nWord=True\r\n");
    const TIniFile bools(Path());
    EXPECT_TRUE(bools.ReadBool("B", "One", false));
    EXPECT_FALSE(bools.ReadBool("B", "Zero", true));
    EXPECT_TRUE(bools.ReadBool("B", "Two", false));
    EXPECT_TRUE(bools.ReadBool("B", "Minus", false));
    EXPECT_FALSE(bools.ReadBool("B", "Word", false)); // not an integer: the default
    EXPECT_TRUE(bools.ReadBool("B", "Absent", true));
}

TEST_F(IniFileTest, RewriteKeepsOrderCommentsAndOneLinePerKey) {
    // Expected result: "A" updates a in place under its own spelling. "c" goes after the last key
    // of Zeta, before the blank line. New is appended at the end, and booleans are written as 1
    // and 0.
    WriteBytes("; header comment\r\n[Zeta]\r\nb=1\r\n; note\r\na=2\r\n\r\n[Alpha]\r\nx=3\r\n");
    TIniFile ini(Path());
    ini.WriteString("zeta", "A", "changed");
    ini.WriteString("Zeta", "c", "new");
    ini.WriteInteger("New", "n", -5);
    ini.WriteBool("New", "t", true);
    ini.WriteBool("New", "f", false);
    ini.WriteString("Alpha", "X", "  spaced  ");
    EXPECT_EQ(Bytes(), QByteArray("; header comment\r\n[Zeta]\r\nb=1\r\n; note\r\na=changed\r\n"
                                  "c=new\r\n\r\n[Alpha]\r\nx=  spaced  \r\n"
                                  "[New]\r\nn=-5\r\nt=1\r\nf=0\r\n"));
    // The value is written without quotes, so reading it back trims its blanks.
    EXPECT_EQ(ini.ReadString("ALPHA", "x", ""), "spaced");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
    WriteBytes("[A]\r\na=1\r\nb=2\r\n[B]\r\nc=3\r\n[a]\r\nd=4\r\n");
    TIniFile ini(Path());
    // Section and key match case-insensitively, so a=1 goes from [A].
    ini.DeleteKey("a", "A");
    EXPECT_EQ(ini.ReadSection("A"), QStringList({"b"}));
    // Every section spelled A in any case goes, [a] and its d=4 included.
    ini.EraseSection("A");
    EXPECT_EQ(ini.ReadSections(), QStringList({"B"}));
    EXPECT_EQ(Bytes(), QByteArray("[B]\r\nc=3\r\n"));
    ini.DeleteKey("Missing", "x"); // nothing to do, nothing written
    EXPECT_EQ(ini.ReadString("B", "c", ""), "3");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
    TIniFile ini(Path("new.ini"));
    // Reading a missing file does not create it.
    EXPECT_EQ(ini.ReadString("S", "K", "dflt"), "dflt");
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(QFile::exists(Path("new.ini")));
    ini.WriteString("S", "K", "Grüße, 日本");
    // The new file is UTF-8 without a byte order mark, with CRLF line ends.
    EXPECT_EQ(Bytes("new.ini"), QString("[S]\r\nK=Grüße, 日本\r\n").toUtf8());
}

TEST_F(IniFileTest, KeepsByteOrderMarksOfExistingFiles) {
    struct TCase {
        QStringConverter::Encoding Encoding;
        QByteArray Bom;
    };
    // For each encoding, the file with its mark is decoded in that encoding and rewritten with the
    // same mark and encoding.
    for (const TCase& c : {TCase{QStringConverter::Utf16LE, "\xFF\xFE"},
                           TCase{QStringConverter::Utf16BE, "\xFE\xFF"},
                           TCase{QStringConverter::Utf8, "\xEF\xBB\xBF"}}) {
        QStringEncoder encoder(c.Encoding);
        WriteBytes(c.Bom + QByteArray(encoder.encode(QString("[S]\r\nK=wert ä\r\n"))));
        TIniFile ini(Path());
        EXPECT_EQ(ini.ReadString("S", "K", ""), "wert ä");
        ini.WriteString("S", "New", "€");
        EXPECT_EQ(Bytes(),
                  c.Bom + QByteArray(encoder.encode(QString("[S]\r\nK=wert ä\r\nNew=€\r\n"))));
    }
}

TEST_F(IniFileTest, SeesWritesOfOtherObjectsOnTheSameFile) {
    TIniFile reader(Path());
    TIniFile writer(Path());
    EXPECT_EQ(reader.ReadString("S", "K", "none"), "none");
    writer.WriteString("S", "K", "one");
    EXPECT_EQ(reader.ReadString("S", "K", "none"), "one");
    // With a value of the same length, the reader cannot tell the change from the file size alone.
    writer.WriteString("S", "K", "two"); // same size as before
    EXPECT_EQ(reader.ReadString("S", "K", "none"), "two");
}

TEST_F(IniFileTest, FailedWriteRaisesWithTheFileSystemMessage) {
    // A plain file used as a folder on the path makes the write fail, and the message must add the
    // system's reason after the path.
    WriteBytes("not a folder", "plain");
    TIniFile ini(Path("plain") + "/sub.ini");
    try {
        ini.WriteString("S", "K", "v");
        FAIL() << "no exception";
    } catch (const TException& e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot write \"" + Path("plain") + "/sub.ini\": "))
            << e.Message().toStdString();
        EXPECT_GT(e.Message().size(),
                  QString("Cannot write \"" + Path("plain") + "/sub.ini\": ").size());
    }
}

TEST_F(IniFileTest, RefusesEntriesThatWouldNotReadBack) {
    WriteBytes("[S]\r\nK=v\r\n");
    TIniFile ini(Path());
    EXPECT_THROW(ini.WriteString("S", "K", "two\nlines"), TException);
    EXPECT_THROW(ini.WriteString("S", "K", "cr\rhere"), TException);
    EXPECT_THROW(ini.WriteString("S", "a=b", "v"), TException);
    EXPECT_THROW(ini.WriteString("S]", "K", "v"), TException);
    // Each refused write leaves the file untouched.
    EXPECT_EQ(Bytes(), QByteArray("[S]\r\nK=v\r\n"));
}

TEST_F(IniFileTest, UpdateHoldsWritesUntilItEnds) {
    WriteBytes("[S]\r\nK=old\r\n");
    TIniFile ini(Path());
    ini.BeginUpdate();
    ini.WriteString("S", "K", "new");
    ini.WriteString("T", "L", "added");
    // Reads during an update see the pending values, while the file keeps its old bytes until
    // EndUpdate.
    EXPECT_EQ(ini.ReadString("s", "k", ""), "new");
    EXPECT_EQ(Bytes(), QByteArray("[S]\r\nK=old\r\n"));
    ini.EndUpdate();
    EXPECT_EQ(Bytes(), QByteArray("[S]\r\nK=new\r\n[T]\r\nL=added\r\n"));

    WriteBytes("not a folder", "plain");
    TIniFile failing(Path("plain") + "/sub.ini");
    failing.BeginUpdate();
    failing.WriteString("S", "K", "v");
    EXPECT_THROW(failing.EndUpdate(), TException);
    // After a failed EndUpdate the held writes are gone: the read gives the default.
    EXPECT_EQ(failing.ReadString("S", "K", "none"), "none");
}
