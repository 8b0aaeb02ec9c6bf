/*
 * Tests the shell script that runs a saved session and the options object that validates and
 * writes it. Plain tests check that each path becomes one single-quoted shell word, that
 * validation names the first empty file name, how extensions are replaced and how passwords are
 * masked. BatchFileRun sets up source and target databases and a session file in a folder whose
 * name holds quotes and a command substitution, then writes the script with CreateBatchFile and
 * runs it end to end.
 */
#include "db/postgres/UPostgresDBLogonOption.h"
#include "session/UBatchOptions.h"
#include "support/UQtPrint.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"
#include "support/UTempHome.h"
#include "support/UTestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TShellRun {
    int ExitCode = -1;
    QString Output;
};

// Standard error is merged into Output; the wait has no time limit, and a crashed process gives
// -1, so ExitCode 0 comes only from a normal exit with status 0.
TShellRun RunShell(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(-1);
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAll())};
}

QFileDevice::Permissions PermissionsOf(const QString& fileName) {
    // Qt adds the "User" bits of the running account; the file's own bits count.
    return QFile::permissions(fileName) &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// Returned as an owned pointer because the batch options keep only raw pointers to their logon
// options; the fixture holds the owners.
std::unique_ptr<TPostgresDBLogonOption> Logon(const TTestDatabase& db) {
    auto option = std::make_unique<TPostgresDBLogonOption>();
    option->LoadFromCmdLine(LogonParams(db));
    return option;
}

// The text of one INI section as it stands in the file, header included.
QByteArray SectionBytes(const QByteArray& file, const QByteArray& header) {
    // Takes the first match of header anywhere in the file and ends just after the CRLF before the
    // next "[", or at the end. For "[A]\r\nx=1\r\n[B]" and "[A]" the next match is at 8, so the 10
    // bytes "[A]\r\nx=1\r\n" come back; a missing header gives an empty array.
    const qsizetype start = file.indexOf(header);
    if (start < 0)
        return {};
    const qsizetype next = file.indexOf("\r\n[", start);
    return file.mid(start, next < 0 ? -1 : next + 2 - start);
}

} // namespace

TEST(BatchFileText, EveryPathIsOneShellWord) {
    struct TCase {
        QString Program, Session, Log, Text;
    };
    const TCase cases[] = {
        {"/opt/rowferry/bin/rowferry", "/home/u/daily.uld", "/home/u/daily.log",
         "#!/bin/sh\n'/opt/rowferry/bin/rowferry'  session='/home/u/daily.uld' "
         "logfile='/home/u/daily.log'\n"},
        {"/opt/my tools/rowferry", "/home/u/My Sessions/daily copy.uld", "/tmp/a b.log",
         "#!/bin/sh\n'/opt/my tools/rowferry'  session='/home/u/My Sessions/daily copy.uld' "
         "logfile='/tmp/a b.log'\n"},
        {"/opt/it's/rowferry", "/s/\"quoted\" 'single'.uld", "/s/$(touch x)`id`;$HOME.log",
         "#!/bin/sh\n'/opt/it'\\''s/rowferry'  session='/s/\"quoted\" '\\''single'\\''.uld' "
         "logfile='/s/$(touch x)`id`;$HOME.log'\n"},
    };
    // Every path is wrapped in single quotes with an inner single quote written as '\'', so
    // "$(touch x)" and "`id`" stay literal; sh -n then checks that the text parses.
    for (const TCase& c : cases) {
        TLogonBatchOptions options;
        options.Program = c.Program;
        options.SessionFile = c.Session;
        options.LogFile = c.Log;
        EXPECT_EQ(options.BatchFileText(), c.Text);

        QTemporaryDir dir;
        ASSERT_TRUE(WriteWholeFile(dir.filePath("check.sh"), options.BatchFileText().toUtf8()));
        const TShellRun check = RunShell("/bin/sh", {"-n", dir.filePath("check.sh")});
        EXPECT_EQ(check.ExitCode, 0) << check.Output.toStdString();
    }
}

TEST(BatchOptions, ValidateNamesTheFirstMissingFile) {
    struct TCase {
        QString Session, Log, Batch, Message;
    };
    const TCase cases[] = {
        {"", "", "", "Please enter sessoin file name."},
        {"", "/x.log", "/x.sh", "Please enter sessoin file name."},
        {"/x.uld", "", "/x.sh", "Please enter log file name."},
        {"/x.uld", "/x.log", "", "Please enter batch file name."},
    };
    // Session, log and batch names are checked in that order, and the message names the first
    // empty one.
    for (const TCase& c : cases) {
        TLogonBatchOptions options;
        options.SessionFile = c.Session;
        options.LogFile = c.Log;
        options.BatchFile = c.Batch;
        EXPECT_FALSE(options.Validate());
        EXPECT_EQ(options.ErrorMessage, c.Message);
    }
    TPostgresDBLogonOption target; // no user, no server
    TLogonBatchOptions options;
    options.SessionFile = "/x.uld";
    options.LogFile = "/x.log";
    options.BatchFile = "/x.sh";
    EXPECT_TRUE(options.Validate());
    // With all three names set, the target logon is validated too; the comma expression runs the
    // target's own Validate first so its ErrorMessage holds the expected text.
    options.TargetLogonOption = &target;
    EXPECT_FALSE(options.Validate());
    EXPECT_FALSE(options.ErrorMessage.isEmpty());
    EXPECT_EQ(options.ErrorMessage, (target.Validate(), target.ErrorMessage));
}

TEST(BatchOptions, ProposedNamesAndMaskedLogonText) {
    EXPECT_EQ(ReplaceFileExt("/s/daily.uld", ".log"), "/s/daily.log");
    EXPECT_EQ(ReplaceFileExt("/s/daily.uld", ".sh"), "/s/daily.sh");
    // Only the file's own extension changes, never the same text elsewhere in the path.
    EXPECT_EQ(ReplaceFileExt("/s.uld/daily.uld", ".log"), "/s.uld/daily.log");
    // A name without extension gets the new one appended, and a name starting with a dot counts as
    // having none.
    EXPECT_EQ(ReplaceFileExt("/s.d/daily", ".sh"), "/s.d/daily.sh");
    EXPECT_EQ(ReplaceFileExt("/s/.uld", ".log"), "/s/.uld.log");

    // Only the first password value is masked, whether single-quoted with an escaped quote,
    // double-quoted with a backslash-escaped quote or bare up to the next space; a later password
    // stays.
    EXPECT_EQ(MaskPasswordText(" postgres_username='u' postgres_password='se cr'\\''et' "
                               "postgres_server='h'"),
              " postgres_username='u' postgres_password='******' postgres_server='h'");
    EXPECT_EQ(MaskPasswordText("user=\"u\" password=\"a\\\"b\" db=\"d\" password=\"x\""),
              "user=\"u\" password=\"******\" db=\"d\" password=\"x\"");
    EXPECT_EQ(MaskPasswordText("password=plain rest"), "password=****** rest");
    EXPECT_EQ(MaskPasswordText(" postgres_username='u'"), " postgres_username='u'");

    TPostgresDBLogonOption logon;
    logon.Username = "u";
    logon.Password = "top'secret";
    EXPECT_FALSE(MaskPasswordText(logon.GetCmdLineText()).contains("secret"));
}

// A saved session with awkward names made into a script, which then runs the copy.
class BatchFileRun : public ::testing::Test {
protected:
    void SetUp() override {
        // A null and an empty string among the rows check that the copy keeps them apart in the
        // target.
        FSource.Exec("create table src (id int primary key, name text);"
                     "insert into src values (1, 'a'), (2, null), (3, '')");
        FTarget.Exec("create table dst (id int primary key, name text)");
        // The folder name holds a single quote, double quotes and a command substitution; the
        // canary checks after the run show whether a shell ran it.
        FFolder = FDir.filePath("it's a \"dir\" $(touch canary)");
        ASSERT_TRUE(QDir().mkpath(FFolder));
        FSession = FFolder + "/daily copy.uld";
        WriteSessionFile(FDir, "it's a \"dir\" $(touch canary)/daily copy.uld",
                         "[Load]\nSchema=public\nTable=src\nDestTable=dst\nLoadType=1\n");
        FSourceLogon = Logon(FSource);
        FTargetLogon = Logon(FTarget);
        FOptions.Program = QStringLiteral(ROWFERRY_BIN);
        FOptions.SourceLogonOption = FSourceLogon.get();
        FOptions.TargetLogonOption = FTargetLogon.get();
        FOptions.SessionFile = FSession;
        FOptions.LogFile = ReplaceFileExt(FSession, ".log");
        FOptions.BatchFile = ReplaceFileExt(FSession, ".sh");
    }

    TTempHome FHome;
    TTestDatabase FSource;
    TTestDatabase FTarget;
    QTemporaryDir FDir;
    QString FFolder;
    QString FSession;
    std::unique_ptr<TPostgresDBLogonOption> FSourceLogon;
    std::unique_ptr<TPostgresDBLogonOption> FTargetLogon;
    // Declared after the logon owners, so it is destroyed before the objects its pointers refer
    // to.
    TLogonBatchOptions FOptions;
};

TEST_F(BatchFileRun, ScriptRunsTheSessionWithTheLogonsOfTheSessionFile) {
    const QByteArray before = ReadWholeFile(FSession).toUtf8();
    ASSERT_TRUE(FOptions.Validate()) << FOptions.ErrorMessage.toStdString();
    FOptions.CreateBatchFile();

    const QByteArray after = ReadWholeFile(FSession).toUtf8();
    // CreateBatchFile adds both logon sections but must keep the Load section byte for byte, store
    // the password encrypted rather than in clear, and leave the file to its owner only.
    EXPECT_EQ(SectionBytes(after, "[Load]"), SectionBytes(before, "[Load]"));
    EXPECT_FALSE(SectionBytes(after, "[SourceDB]").isEmpty());
    EXPECT_FALSE(SectionBytes(after, "[TargetDB]").isEmpty());
    EXPECT_TRUE(after.contains("PasswordEncrypted=1"));
    EXPECT_FALSE(after.contains("Password=" + TestServer().Password.toUtf8() + "\r\n"));
    EXPECT_EQ(PermissionsOf(FSession), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString script = ReadWholeFile(FOptions.BatchFile);
    EXPECT_EQ(script, FOptions.BatchFileText());
    // The script holds no logon text; the program gets the logons from the session file the script
    // names.
    EXPECT_FALSE(script.contains("password", Qt::CaseInsensitive));
    EXPECT_EQ(PermissionsOf(FOptions.BatchFile),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const TShellRun run = RunShell(FOptions.BatchFile, {});
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString()
                               << ReadWholeFile(FOptions.LogFile).toStdString();
    EXPECT_EQ(FTarget.Query("select id::text, name from dst order by id"),
              (std::vector<TTestRow>{{"1", "a"}, {"2", std::nullopt}, {"3", ""}}));
    EXPECT_TRUE(QFile::exists(FOptions.LogFile));
    EXPECT_FALSE(QFile::exists(FFolder + "/canary"));
    EXPECT_FALSE(QFile::exists(FDir.filePath("canary")));
    EXPECT_FALSE(QFile::exists("canary"));

    // A second script for the same session replaces the logon sections, keeps Load.
    FTargetLogon->Database = "elsewhere";
    // A second call with a changed target database replaces the TargetDB section, so it appears
    // once and holds the new value.
    FOptions.CreateBatchFile();
    const QByteArray again = ReadWholeFile(FSession).toUtf8();
    EXPECT_EQ(SectionBytes(again, "[Load]"), SectionBytes(before, "[Load]"));
    EXPECT_TRUE(SectionBytes(again, "[TargetDB]").contains("Database=elsewhere"));
    EXPECT_EQ(again.count("[TargetDB]"), 1);
}

TEST_F(BatchFileRun, ScriptThatCannotBeWrittenLeavesTheSessionFileAlone) {
    const QByteArray before = ReadWholeFile(FSession).toUtf8();
    // A folder below a plain file cannot exist, whoever runs the test.
    FOptions.BatchFile = FSession + "/daily.sh";
    // The write must fail and the session file must stay as it was, so no logon sections are added
    // when the script cannot be written.
    EXPECT_THROW(FOptions.CreateBatchFile(), TException);
    EXPECT_EQ(ReadWholeFile(FSession).toUtf8(), before);
    EXPECT_FALSE(QFile::exists(FOptions.BatchFile));
}
