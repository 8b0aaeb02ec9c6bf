/*
 * Tests the command-line processor by running it in-process and comparing what it writes to its
 * log. The CmdLine fixture gives each test a temporary folder. Run adds a log file in that folder,
 * hands the processor the given database factories and the fixture's session factory, and reads
 * the log back as tagged messages without time stamps. FResult and FExitStatus keep the outcome of
 * the last run. Tests that run more than once delete run.log between runs, so each comparison sees
 * only the lines of one run.
 */
#include "app/UDBConvertCmdLineProcessor.h"
#include "app/UException.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/postgres/UPostgresDBLogonOption.h"
#include "platform/UPgConnection.h"
#include "session/UFerrybaseSessionObjectFactory.h"

#include "support/UQtPrint.h"
#include "support/UTempHome.h"
#include "support/UTestCluster.h"
#include "support/UTestSshServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test gets a fresh QTemporaryDir, which is deleted with the fixture, so the files a test
// writes never reach another test.
class CmdLine : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return FDir.filePath(name); }

    // EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT macros only work in
    // functions returning void. The full path is returned so tests can build the exact message the
    // processor logs for the file.
    QString Write(const QString& name, const QByteArray& content) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    // Runs the processor with the parameters and a log file; answers the log's
    // messages without their time stamps.
    QStringList Run(QStringList parameters, TDBObjectFactory* source = nullptr,
                    TDBObjectFactory* target = nullptr) {
        parameters << QStringLiteral("logfile=") + Path(QStringLiteral("run.log"));
        TDBConvertCmdLineProcessor processor(parameters);
        // A null factory leaves that side without a logon: LogonNeedsParametersOrSessionSections
        // passes only a target and gets the target's failure.
        processor.SetSourceDBFactory(source);
        processor.SetTargetDBFactory(target);
        processor.SetSessionObjectFactory(&FSessions);
        FResult = processor.Execute();
        FExitStatus = processor.ExitStatus();
        return LogMessages();
    }

    // Answers an empty list when no log file exists, which is how NothingToDoSucceedsQuietly sees
    // that nothing was logged.
    QStringList LogMessages() const {
        QFile file(Path(QStringLiteral("run.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        static const QRegularExpression stamp(
            QStringLiteral(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] )"));
        QStringList messages;
        // Lines are split on CRLF, and the piece after the final CRLF is empty and is skipped. The
        // loop variable is a copy so that remove can strip the stamp from it.
        for (QString line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
            if (line.isEmpty())
                continue;
            // Every kept line must begin with a bracketed date and time with milliseconds. Only
            // then is the rest compared, for example "[error]\tsession file: ... not exists.".
            EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
            messages << line.remove(stamp);
        }
        return messages;
    }

    QTemporaryDir FDir;
    TFerrybaseSessionObjectFactory FSessions;
    bool FResult = false;
    // Starts at -1 so that a test that never reached Execute sees neither 0 nor 1.
    int FExitStatus = -1;
};

// Builds a message as the logger tags it: the level in brackets, a tab, then the text.
QString Error(const QString& text) {
    return QStringLiteral("[error]\t") + text;
}
QString Info(const QString& text) {
    return QStringLiteral("[info]\t") + text;
}

} // namespace

// The cases show how a lookup works. Names are matched ignoring case, and the first match wins, so
// "Session= a.uld " hides "session=second.uld". The value is everything after the first "=",
// spaces kept, so "sql=x=y.sql" gives "x=y.sql". A bare name, a name given with an empty value, a
// quoted name and an absent name all give "".
TEST(CmdLineParams, LookupRules) {
    const TCmdLineProcessor processor({
        "Session= a.uld ",
        "session=second.uld",
        "logfile",
        "\"workspace \"=w.txt",
        "sql=x=y.sql",
        "LOGFILE=",
    });
    struct TCase {
        const char* Name;
        const char* Value;
    };
    const TCase cases[] = {
        {"session", " a.uld "}, {"SESSION", " a.uld "}, {"sql", "x=y.sql"},
        {"workspace", ""},      {"logfile", ""},        {"dest_sql", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(processor.GetParamValue(QString::fromLatin1(c.Name)),
                  QString::fromLatin1(c.Value))
            << c.Name;
    EXPECT_EQ(processor.GetTrimmedParamValue(QStringLiteral("session")), QStringLiteral("a.uld"));
}

// Each case compares the whole log, so an extra or missing line fails it. The session given with
// spaces around it is logged first as an info line without those spaces, then refused because a
// file holding only "[Load]" is no usable session. With no factories, any SQL parameter ends in
// the same "can not execute sql file" error.
TEST_F(CmdLine, MissingAndInvalidFilesAreReportedAndFailTheRun) {
    const QString upper = Write(QStringLiteral("copy.ULD"), "[Load]\r\n");
    const QString missing = Path(QStringLiteral("missing.uld"));
    struct TCase {
        QStringList Parameters;
        QStringList Messages;
    };
    const TCase cases[] = {
        {{"workspace=" + missing}, {Error("workspace file: " + missing + " not exists.")}},
        {{"session=" + missing}, {Error("session file: " + missing + " not exists.")}},
        {{"session= " + upper + " "}, {Info(upper), Error("invalid session file: " + upper)}},
        // The workspace wins over the session, and the session over an SQL file.
        {{"session=" + upper, "workspace=" + missing, "source_sql=x.sql"},
         {Error("workspace file: " + missing + " not exists.")}},
        {{"source_sql=" + missing, "session=" + missing},
         {Error("session file: " + missing + " not exists.")}},
        {{"sql=x.sql"},
         {Error("can not execute sql file, check your parameter sql/source_sql/dest_sql.")}},
        {{"dest_sql=x.sql", "sql=y.sql"},
         {Error("can not execute sql file, check your parameter sql/source_sql/dest_sql.")}},
    };
    for (const TCase& c : cases) {
        // Removed before each case so that the comparison holds only that case's lines.
        QFile::remove(Path(QStringLiteral("run.log")));
        EXPECT_EQ(Run(c.Parameters), c.Messages) << c.Parameters.join(' ').toStdString();
        EXPECT_EQ(FExitStatus, 1);
    }
}

// A file that cannot serve is reported as what it is, before any logon is tried (the
// logons here would fail: the sections name no server and no parameter names one).
TEST_F(CmdLine, FilesThatCannotServeAreReportedBeforeTheLogon) {
    // Postgres factories are passed so that a logon could be tried. The expected single error line
    // shows the file check comes first.
    TDBObjectFactory source(QStringLiteral("Postgres")), target(QStringLiteral("Postgres"));
    const QString fifo = Path("fifo.uld");
    // The FIFO and the folder both exist, yet each must be refused as not a regular file.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(Path("folder.uld"));
    struct TCase {
        QString File;
        const char* Why;
    } cases[] = {
        {Path("missing.uld"), " not exists."},
        {fifo, " is not a regular file."},
        {Path("folder.uld"), " is not a regular file."},
        {Write("empty.uld", ""), " is empty."},
        {Write("blank.uld", " \r\n\r\n"), " is empty."},
        {Write("bytes.uld", QByteArray("[Load]\0\x01\x02", 9)),
         " is not a text file (UTF-8, or UTF-16 with a byte-order mark)."},
        {Write("latin1.uld", "[Load]\r\nSourceTable=caf\xE9\r\n"),
         " is not a text file (UTF-8, or UTF-16 with a byte-order mark)."},
    };
    for (const TCase& c : cases) {
        // Each file is tried as a session and as a workspace. The message differs only in its
        // leading word.
        for (const char* what : {"session", "workspace"}) {
            SCOPED_TRACE(c.File.toStdString() + " " + what);
            QFile::remove(Path("run.log"));
            EXPECT_EQ(Run({QString::fromLatin1(what) + "=" + c.File}, &source, &target),
                      QStringList{Error(QString::fromLatin1(what) + " file: " + c.File + c.Why)});
            EXPECT_EQ(FExitStatus, 1);
        }
    }
    // So is a number that is no number, or out of range.
    const struct {
        const char* Line;
        const char* Message;
    } numbers[] = {
        {"LoadRows=2147483648", "Session key \"LoadRows\": \"2147483648\" is not a whole number "
                                "from 0 to 2147483647."},
        {"SkipRows=99999999999", "Session key \"SkipRows\": \"99999999999\" is not a whole number "
                                 "from 0 to 2147483647."},
        {"SkipRows=-5", "Session key \"SkipRows\": \"-5\" is not a whole number from 0 to "
                        "2147483647."},
        {"LoadRows=abc", "Session key \"LoadRows\": \"abc\" is not a whole number from 0 to "
                         "2147483647."},
        {"ErrorsToAllow=2147483648", "Session key \"ErrorsToAllow\": \"2147483648\" is not a "
                                     "whole number from 0 to 2147483647."},
        {"ErrorsToAllow=-5", "Session key \"ErrorsToAllow\": \"-5\" is not a whole number from "
                             "0 to 2147483647."},
    };
    // 2147483647 is the largest int. Values one above it, far above it, negative or non-numeric
    // are all refused, and the value is quoted as it was written. The single expected line shows
    // the run stops before any logon.
    for (const auto& n : numbers) {
        QFile::remove(Path("run.log"));
        const QString session = Write("n.uld", "[Load]\r\nLoadRowsType=Part\r\n" +
                                                   QByteArray(n.Line) + "\r\n");
        EXPECT_EQ(Run({"session=" + session}, &source, &target),
                  QStringList{Error(QString::fromLatin1(n.Message))})
            << n.Line;
    }
}

// A typo in a parameter name is reported as such and stops the run.
TEST_F(CmdLine, UnknownParametersAreRefused) {
    // Names are not trimmed, so "session =" is refused as "session " with the space. A bare
    // "server" with no "=" is refused as well. An unknown name fails the run whether it comes
    // before or after a valid session.
    TDBObjectFactory source(QStringLiteral("Postgres")), target(QStringLiteral("Postgres"));
    const QString session = Write("plain.uld", "[Load]\r\nLoadType=0\r\n");
    const struct {
        QStringList Parameters;
        const char* Name;
    } cases[] = {
        {{"sesion=" + session}, "sesion"},
        {{"session =" + session}, "session "},
        {{"server", "session=" + session}, "server"},
        {{"session=" + session, "postgres_databse=x"}, "postgres_databse"},
        {{"session=" + session, "source_sql_file=x"}, "source_sql_file"},
    };
    for (const auto& c : cases) {
        QFile::remove(Path("run.log"));
        EXPECT_EQ(Run(c.Parameters, &source, &target),
                  QStringList{Error(QStringLiteral("Unknown parameter \"%1\" (rowferry --help lists "
                                                   "them; a value goes after \"=\").")
                                        .arg(QString::fromLatin1(c.Name)))});
        EXPECT_EQ(FExitStatus, 1);
    }
}

// Blank lines and "#" comments are skipped; a relative path is the workspace folder's,
// wherever the run was started; a bad line is reported and the run goes on.
TEST_F(CmdLine, WorkspaceGoesOnAfterABadLine) {
    // Comment lines may be indented and are skipped, and blank or all-space lines are ignored. "
    // notes.txt " is trimmed and resolved against the workspace file's folder, so it is logged as
    // the full path in the temporary folder. The expected log shows the missing session reported
    // and the run going on to the next line, while the exit status still ends at 1.
    const QString invalid = Write(QStringLiteral("notes.txt"), "x");
    const QString missing = Path(QStringLiteral("gone.ula"));
    const QString workspace = Write(QStringLiteral("all.txt"),
                                    ("# nightly copies\r\n" + missing + "\r\n\r\n   \r\n"
                                     "  # notes.txt is no session\r\n notes.txt \r\n")
                                        .toUtf8());
    EXPECT_EQ(Run({"workspace=" + workspace}),
              (QStringList{Info(workspace), Error("session file: " + missing + " not exists."),
                           Info(invalid), Error("invalid session file: " + invalid)}));
    EXPECT_EQ(FExitStatus, 1);
}

// With no parameters the processor writes no log line at all, returns true and exits with 0.
TEST_F(CmdLine, NothingToDoSucceedsQuietly) {
    EXPECT_EQ(Run({}), QStringList());
    EXPECT_TRUE(FResult);
    EXPECT_EQ(FExitStatus, 0);
}

// The session has a [Load] section but no logon sections, and no logon parameter is given, so the
// source logon fails first with the "no cmd params, no ini values" message.
TEST_F(CmdLine, LogonNeedsParametersOrSessionSections) {
    TDBObjectFactory source(QStringLiteral("Postgres")), target(QStringLiteral("Postgres"));
    const QString noLogons = Write(QStringLiteral("plain.uld"), "[Load]\r\nLoadType=0\r\n");
    const QStringList sourceFailure{
        Error("Can not logon Source DB, no cmd params, no ini values.")};
    EXPECT_EQ(Run({"session=" + noLogons}, &source, &target), sourceFailure);
    EXPECT_FALSE(FResult);
    EXPECT_EQ(FExitStatus, 1);
    QFile::remove(Path(QStringLiteral("run.log")));
    // A named logon parameter makes the logon come from the parameters.
    const QStringList fromParams =
        Run({"Postgres_Server=db1", "session=" + noLogons}, &source, &target);
    ASSERT_EQ(fromParams.size(), 1);
    EXPECT_NE(fromParams, sourceFailure);
    EXPECT_EQ(FExitStatus, 1);
    QFile::remove(Path(QStringLiteral("run.log")));

    // Only a target factory: the same rule for the target.
    EXPECT_EQ(Run({"session=" + noLogons}, nullptr, &target),
              QStringList{Error("Can not logon Target DB, no cmd params, no ini values.")});
    EXPECT_FALSE(FResult);
}

// A log file value of a single space writes nowhere, yet the missing session still fails the run
// with exit status 1.
TEST_F(CmdLine, EmptyLogFileWritesNothingAndUnusableOneRaises) {
    TDBConvertCmdLineProcessor quiet({"logfile= ", "session=" + Path("missing.uld")});
    quiet.SetSessionObjectFactory(&FSessions);
    EXPECT_FALSE(quiet.Execute());
    EXPECT_EQ(quiet.ExitStatus(), 1);

    // The error cannot be logged either, so it leaves the processor.
    TDBConvertCmdLineProcessor broken(
        {"logfile=" + Path("no/such/folder/run.log"), "session=" + Path("missing.uld")});
    broken.SetSessionObjectFactory(&FSessions);
    try {
        broken.Execute();
        FAIL() << "no exception";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "Cannot write the log file \"" + Path("no/such/folder/run.log") +
                                   "\": No such file or directory");
    }
    EXPECT_EQ(broken.ExitStatus(), 1);
}

// Outcomes are ranked by severity, not by exit code. PartlyConverted gives 2, but a later Failed
// gives 1 and holds it, and neither PartlyConverted nor Succeeded afterwards lowers it.
TEST(CmdLineOutcome, WorstOutcomeWins) {
    TCmdLineProcessor processor({"x=1"});
    EXPECT_EQ(processor.ExitStatus(), 0);
    processor.NoteOutcome(TRunOutcome::PartlyConverted);
    EXPECT_EQ(processor.ExitStatus(), 2);
    processor.NoteOutcome(TRunOutcome::Failed);
    processor.NoteOutcome(TRunOutcome::PartlyConverted);
    processor.NoteOutcome(TRunOutcome::Succeeded);
    EXPECT_EQ(processor.ExitStatus(), 1);
}

// Without logon parameters both databases log on from the session file's sections;
// a tunnel that cannot be opened stops the run with the logon's own message.
TEST_F(CmdLine, LogsOnFromTheSessionFilesSections) {
    TTempHome home;
    TTestDatabase sourceDb, targetDb;
    const auto& server = TestServer();
    const QString session = Path(QStringLiteral("copy.uld"));
    // Writes a SourceDB and a TargetDB section into the session, each naming its own fresh test
    // database on the shared test server.
    for (const auto& [section, db] : {std::pair{"SourceDB", &sourceDb}, {"TargetDB", &targetDb}}) {
        TPostgresDBLogonOption option;
        option.Server = server.Host;
        option.Port = QString::number(server.Port);
        option.Username = server.User;
        option.Password = server.Password;
        option.Database = db->Name();
        option.SaveToIni(session, QString::fromLatin1(section));
    }
    // A workspace with nothing to run: the logons are all there is to see.
    const QString nothing = Write(QStringLiteral("nothing.txt"), "# no session yet\n");
    {
        TDBObjectFactory source(QStringLiteral("Postgres")), target(QStringLiteral("Postgres"));
        EXPECT_EQ(Run({"session=" + session, "workspace=" + nothing}, &source, &target),
                  QStringList{Info(nothing)});
        EXPECT_EQ(source.GetConnection()->Params().Database, sourceDb.Name());
        EXPECT_EQ(target.GetConnection()->Params().Database, targetDb.Name());
        EXPECT_TRUE(source.GetLogon()->IsConnected());
        EXPECT_TRUE(target.GetLogon()->IsConnected());
    }

    // The two log on at once; when both fail, the run tells the source's failure only,
    // as when one came after the other.
    for (const char* section : {"SourceDB", "TargetDB"}) {
        TPostgresDBLogonOption broken;
        broken.LoadFromIni(session, QString::fromLatin1(section));
        broken.Database = QStringLiteral("no_such_db_") + QString::fromLatin1(section);
        broken.SaveToIni(session, QString::fromLatin1(section));
    }
    {
        QFile::remove(Path(QStringLiteral("run.log")));
        TDBObjectFactory source(QStringLiteral("Postgres")), target(QStringLiteral("Postgres"));
        const QStringList log = Run({"session=" + session}, &source, &target);
        ASSERT_EQ(log.size(), 1) << log.join("\n").toStdString();
        EXPECT_TRUE(log[0].startsWith(Error("Can not via ini login database no_such_db_SourceDB.")))
            << log[0].toStdString();
    }
    // The real database names are put back so that the next case can fail only at the SSH tunnel.
    for (const auto& [section, db] : {std::pair{"SourceDB", &sourceDb}, {"TargetDB", &targetDb}}) {
        TPostgresDBLogonOption restored;
        restored.LoadFromIni(session, QString::fromLatin1(section));
        restored.Database = db->Name();
        restored.SaveToIni(session, QString::fromLatin1(section));
    }

    TPostgresDBLogonOption tunnelled;
    tunnelled.LoadFromIni(session, QStringLiteral("SourceDB"));
    tunnelled.UseSSH = true;
    tunnelled.SSHOption.SSHHost = TestSshServer().Host;
    // The source section asks for an SSH tunnel to the test SSH host on port 1. The single error
    // line must carry the logon's message with its "At SSH connect: " part.
    tunnelled.SSHOption.SSHPort = 1; // nothing listens there
    tunnelled.SaveToIni(session, QStringLiteral("SourceDB"));
    QFile::remove(Path(QStringLiteral("run.log")));
    TDBObjectFactory source(QStringLiteral("Postgres")), target(QStringLiteral("Postgres"));
    const QStringList log = Run({"session=" + session}, &source, &target);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(
        Error("Can not via ini login database " + sourceDb.Name() + ". At SSH connect: ")))
        << log[0].toStdString();
    EXPECT_FALSE(FResult);
    EXPECT_EQ(FExitStatus, 1);
}
