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

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CmdLine : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return FDir.filePath(name); }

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
        processor.SetSourceDBFactory(source);
        processor.SetTargetDBFactory(target);
        processor.SetSessionObjectFactory(&FSessions);
        FResult = processor.Execute();
        FExitStatus = processor.ExitStatus();
        return LogMessages();
    }

    QStringList LogMessages() const {
        QFile file(Path(QStringLiteral("run.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        static const QRegularExpression stamp(
            QStringLiteral(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] )"));
        QStringList messages;
        for (QString line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
            if (line.isEmpty())
                continue;
            EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
            messages << line.remove(stamp);
        }
        return messages;
    }

    QTemporaryDir FDir;
    TFerrybaseSessionObjectFactory FSessions;
    bool FResult = false;
    int FExitStatus = -1;
};

QString Error(const QString& text) {
    return QStringLiteral("[error]\t") + text;
}
QString Info(const QString& text) {
    return QStringLiteral("[info]\t") + text;
}

} // namespace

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
        QFile::remove(Path(QStringLiteral("run.log")));
        EXPECT_EQ(Run(c.Parameters), c.Messages) << c.Parameters.join(' ').toStdString();
        EXPECT_TRUE(FResult);
        EXPECT_EQ(FExitStatus, 1);
    }
}

TEST_F(CmdLine, WorkspaceGoesOnAfterABadLine) {
    const QString invalid = Write(QStringLiteral("notes.txt"), "x");
    const QString missing = Path(QStringLiteral("gone.ula"));
    const QString workspace =
        Write(QStringLiteral("all.txt"), (missing + "\r\n\r\n" + invalid + "\r\n").toUtf8());
    EXPECT_EQ(Run({"workspace=" + workspace}),
              (QStringList{Info(workspace), Error("session file: " + missing + " not exists."),
                           Error("session file:  not exists."), Info(invalid),
                           Error("invalid session file: " + invalid)}));
    EXPECT_EQ(FExitStatus, 1);
}

TEST_F(CmdLine, NothingToDoSucceedsQuietly) {
    EXPECT_EQ(Run({"unknown=1"}), QStringList());
    EXPECT_TRUE(FResult);
    EXPECT_EQ(FExitStatus, 0);
}

TEST_F(CmdLine, LogonNeedsParametersOrSessionSections) {
    TDBObjectFactory source(QStringLiteral("Postgres")), target(QStringLiteral("Postgres"));
    const QString missing = Path(QStringLiteral("missing.uld"));
    const QString noLogons = Write(QStringLiteral("plain.uld"), "[Load]\r\nLoadType=0\r\n");
    const QStringList sourceFailure{
        Error("Can not logon Source DB, no cmd params, no ini values.")};
    // The missing session file itself is not reported: the run stops at the logon.
    for (const QString& session : {missing, noLogons}) {
        EXPECT_EQ(Run({"session=" + session}, &source, &target), sourceFailure);
        EXPECT_FALSE(FResult);
        EXPECT_EQ(FExitStatus, 1);
        QFile::remove(Path(QStringLiteral("run.log")));
    }
    // A bare entry has no name, so it is no logon parameter; a named one is, and the
    // logon is then tried from the parameters.
    EXPECT_EQ(Run({"server", "session=" + noLogons}, &source, &target), sourceFailure);
    QFile::remove(Path(QStringLiteral("run.log")));
    const QStringList fromParams =
        Run({"Postgres_Server=db1", "session=" + noLogons}, &source, &target);
    ASSERT_EQ(fromParams.size(), 1);
    EXPECT_NE(fromParams, sourceFailure);
    EXPECT_EQ(FExitStatus, 1);
    QFile::remove(Path(QStringLiteral("run.log")));

    // Only a target factory: the same rule for the target.
    EXPECT_EQ(Run({"session=" + missing}, nullptr, &target),
              QStringList{Error("Can not logon Target DB, no cmd params, no ini values.")});
    EXPECT_FALSE(FResult);
}

TEST_F(CmdLine, EmptyLogFileWritesNothingAndUnusableOneRaises) {
    TDBConvertCmdLineProcessor quiet({"logfile= ", "session=" + Path("missing.uld")});
    quiet.SetSessionObjectFactory(&FSessions);
    EXPECT_TRUE(quiet.Execute());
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
    for (const auto& [section, db] : {std::pair{"SourceDB", &sourceDb}, {"TargetDB", &targetDb}}) {
        TPostgresDBLogonOption option;
        option.Server = server.Host;
        option.Port = QString::number(server.Port);
        option.Username = server.User;
        option.Password = server.Password;
        option.Database = db->Name();
        option.SaveToIni(session, QString::fromLatin1(section));
    }
    const QString missing = Path(QStringLiteral("missing.txt"));
    {
        TDBObjectFactory source(QStringLiteral("Postgres")), target(QStringLiteral("Postgres"));
        EXPECT_EQ(Run({"session=" + session, "workspace=" + missing}, &source, &target),
                  QStringList{Error("workspace file: " + missing + " not exists.")});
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
