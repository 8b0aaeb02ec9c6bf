/*
 * Logs on to the test PostgreSQL server through TDBLogon and checks the failure messages. Logons
 * come from command-line parameters and from session ini sections, both directly and through an
 * SSH tunnel. A session is written with TPostgresDBLogonOption::SaveToIni and read back with
 * LogonFromIni, while the command-line path takes name=value strings. Each test gets a temporary
 * home, directory and database from the fixture. CheckConnection, unlike the logon calls, hands
 * failures back through its result and an error string.
 */
#include "app/UException.h"
#include "db/UDBLogon.h"
#include "db/USSHConnection.h"
#include "db/postgres/UPostgresDBLogonOption.h"
#include "support/ULoopbackPort.h"
#include "support/UPgTestConnection.h"
#include "support/USessionDatabases.h"
#include "support/UTempHome.h"
#include "support/UTestSshServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fills every field a direct logon to db needs from the shared test server's credentials.
// UseUnicode is a text flag.
TPostgresDBLogonOption OptionFor(const TTestDatabase& db) {
    const auto& server = TestServer();
    TPostgresDBLogonOption option;
    option.Server = server.Host;
    option.Port = QString::number(server.Port);
    option.Username = server.User;
    option.Password = server.Password;
    option.Database = db.Name();
    option.UseUnicode = "True";
    return option;
}

QStringList ParamsFor(const TTestDatabase& db) {
    // Adds a log file parameter to the parameters that reach db.
    return LogonParams(db) << QStringLiteral("logfile=run.log");
}

void UseTestSshServer(TPostgresDBLogonOption& option) {
    const auto& ssh = TestSshServer();
    option.UseSSH = true;
    option.SSHOption.SSHHost = ssh.Host;
    option.SSHOption.SSHPort = ssh.Port;
    option.SSHOption.SSHUserName = ssh.User;
    option.SSHOption.SSHPassword = ssh.Password;
    // Through the tunnel the database is reached on the SSH host, never here.
    option.Server = "unused.invalid";
}

// Returns the first cell from the logon's current connection; every statement used here returns
// exactly one.
QString Scalar(TDBLogon& logon, const QString& sql) {
    return logon.GetConnection()->Exec(sql).Value(0, 0);
}

class DBLogon : public ::testing::Test {
protected:
    // The option written to a session file's section, as a saved session holds it.
    QString WriteSession(TPostgresDBLogonOption option, const QString& section = "SourceDB") {
        // Every call writes the same file in the fixture directory. The option is taken by value,
        // so the caller's copy stays unchanged.
        const QString file = FDir.filePath("session.uld");
        option.SaveToIni(file, section);
        return file;
    }

    // The message a logon from the section raises, or "<connected>".
    QString IniLogonMessage(TDBLogon& logon, const QString& file) {
        // A false return without an exception is recorded as a failure and still reported as
        // "<connected>".
        try {
            EXPECT_TRUE(logon.LogonFromIni(file, "SourceDB"));
        } catch (const TException& e) {
            // A failed logon must not leave a connection open.
            EXPECT_FALSE(logon.IsConnected());
            return e.Message();
        }
        return "<connected>";
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TTempHome FHome;
    QTemporaryDir FDir;
    TTestDatabase FDb;
};

} // namespace

TEST_F(DBLogon, LogsOnFromParametersAndFromIniSections) {
    TDBLogon fromParams("Postgres");
    EXPECT_EQ(fromParams.GetLogonOption()->ClassName(), "TPostgresDBLogonOption");
    EXPECT_FALSE(fromParams.IsConnected());
    EXPECT_TRUE(fromParams.LogonFromCmdLine(ParamsFor(FDb)));
    EXPECT_EQ(Scalar(fromParams, "select current_database()"), FDb.Name());
    const auto& server = TestServer();
    // The logon name has the form user@host:port:database.
    EXPECT_EQ(fromParams.GetLogonName(), QStringLiteral("%1@%2:%3:%4")
                                             .arg(server.User, server.Host)
                                             .arg(server.Port)
                                             .arg(FDb.Name()));

    // The session file keeps the password scrambled only.
    TPostgresDBLogonOption option = OptionFor(FDb);
    option.Password = server.Password;
    const QString file = WriteSession(option);
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The raw password followed by the CRLF line end must not appear in the file.
    EXPECT_FALSE(ini.readAll().contains("Password=" + server.Password.toUtf8() + "\r"));

    TDBLogon fromIni("Postgres");
    EXPECT_TRUE(fromIni.LogonFromIni(file, "SourceDB"));
    EXPECT_EQ(Scalar(fromIni, "select current_database()"), FDb.Name());
    // No SSH was requested, so no tunnel is up.
    EXPECT_FALSE(fromIni.GetSSHConnection()->IsTunnelConnected());

    // Logging on again keeps the one open connection.
    const QString pid = Scalar(fromIni, "select pg_backend_pid()");
    EXPECT_TRUE(fromIni.LogonFromIni(file, "SourceDB"));
    // The same backend pid shows that the second logon reused the connection instead of opening
    // another.
    EXPECT_EQ(Scalar(fromIni, "select pg_backend_pid()"), pid);

    fromIni.Disconnect();
    EXPECT_FALSE(fromIni.IsConnected());
}

TEST_F(DBLogon, FailuresNameTheDatabaseAndTheCauseButNoPassword) {
    const QString secret = "Wr0ng-Secret-xyzzy";
    const int closed = ClosedPort();
    // Ini and command-line logons use different message prefixes, and both name the database.
    const QString ini = "Can not via ini login database " + FDb.Name() + ". ";
    const QString cmd = "Can not via cmd login database " + FDb.Name() + ". ";
    struct TCase {
        const char* Name;
        bool FromIni;
        std::function<void(TPostgresDBLogonOption&)> Change;
        QString Prefix;
        QString Cause;
    };
    const TCase cases[] = {
        {"wrong password, ini", true, [&](auto& o) { o.Password = secret; }, ini,
         "password authentication failed"},
        {"wrong password, cmd", false, [&](auto& o) { o.Password = secret; }, cmd,
         "password authentication failed"},
        {"closed port, ini", true, [&](auto& o) { o.Port = QString::number(closed); }, ini,
         "Connection refused"},
        {"closed port, cmd", false, [&](auto& o) { o.Port = QString::number(closed); }, cmd,
         "Connection refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPostgresDBLogonOption option = OptionFor(FDb);
        c.Change(option);
        TDBLogon logon("Postgres");
        QString message;
        try {
            if (c.FromIni) {
                logon.LogonFromIni(WriteSession(option), "SourceDB");
            } else {
                // Passes only the five connection parameters, with no log file.
                logon.LogonFromCmdLine(
                    {"postgres_server=" + option.Server, "postgres_port=" + option.Port,
                     "postgres_username=" + option.Username, "postgres_password=" + option.Password,
                     "postgres_database=" + option.Database});
            }
            ADD_FAILURE() << "logged on";
        } catch (const TException& e) {
            message = e.Message();
        }
        EXPECT_TRUE(message.startsWith(c.Prefix)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.Cause)) << message.toStdString();
        // The wrong password must not appear in the message.
        EXPECT_FALSE(message.contains(secret)) << message.toStdString();
        EXPECT_FALSE(logon.IsConnected());
    }
}

TEST_F(DBLogon, TunnelledLogonReachesTheDatabaseFrom4217Upward) {
    // Makes the SSH server's host key known so that the tunnel is not refused for an unknown host.
    TrustTestSshServer();
    TPostgresDBLogonOption option = OptionFor(FDb);
    UseTestSshServer(option);
    const QString file = WriteSession(option);

    TDBLogon logon("Postgres");
    ASSERT_EQ(IniLogonMessage(logon, file), "<connected>");
    const TPgConnectParams& params = logon.GetConnection()->Params();
    // The connection goes to the local end of the tunnel, on a port from 4217 up to but not
    // including 4217 plus PortsToTry.
    EXPECT_EQ(params.Host, "127.0.0.1");
    EXPECT_GE(params.Port, 4217);
    EXPECT_LT(params.Port, 4217 + TSshTunnel::PortsToTry);
    EXPECT_EQ(params.Port, logon.GetSSHConnection()->LocalPort());
    EXPECT_EQ(Scalar(logon, "select current_database()"), FDb.Name());
    // The server port seen through the tunnel is the real server's, which shows where the tunnel
    // leads.
    EXPECT_EQ(Scalar(logon, "select inet_server_port()"), QString::number(TestServer().Port));

    // Again: one tunnel and one connection, the port search starting where it ended.
    const int used = params.Port;
    ASSERT_EQ(IniLogonMessage(logon, file), "<connected>");
    // The second search starts at the port last used, so the new port is not lower.
    EXPECT_GE(logon.GetConnection()->Params().Port, used);
    EXPECT_EQ(Scalar(logon, "select current_database()"), FDb.Name());

    logon.Disconnect();
    EXPECT_FALSE(logon.IsConnected());
    EXPECT_FALSE(logon.GetSSHConnection()->IsTunnelConnected());
}

TEST_F(DBLogon, SshFailuresAreReportedAsAtSshConnect) {
    const auto& ssh = TestSshServer();
    const QString prefix = "Can not via ini login database " + FDb.Name() + ". At SSH connect: ";
    const QString otherKey =
        "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIO7tQI7x96EwgJw1WWx8XjZO45Sql8lwap7jQ+YGeXsf";
    struct TCase {
        const char* Name;
        QString KnownHost; // the line in the known-hosts file, if any
        int SshPort;
        QString Cause;
    };
    const TCase cases[] = {
        {"unreachable SSH server", TestSshKnownHostsLine(), ClosedPort(),
         "Can not connect to SSH server"},
        {"unknown host key, no one to ask", {}, ssh.Port, "is not known"},
        {"changed host key", QStringLiteral("[%1]:%2 %3").arg(ssh.Host).arg(ssh.Port).arg(otherKey),
         ssh.Port, "has changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removing the file first keeps each case's host-key state apart.
        QFile::remove(TSshTunnel::KnownHostsPath());
        if (!c.KnownHost.isEmpty())
            AppendKnownHost(TSshTunnel::KnownHostsPath(), c.KnownHost);
        TPostgresDBLogonOption option = OptionFor(FDb);
        UseTestSshServer(option);
        option.SSHOption.SSHPort = c.SshPort;
        TDBLogon logon("Postgres");
        const QString message = IniLogonMessage(logon, WriteSession(option));
        EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.Cause)) << message.toStdString();
        // The SSH password must not appear in any of these messages.
        EXPECT_FALSE(message.contains(ssh.Password)) << message.toStdString();
    }
}

TEST_F(DBLogon, CheckConnectionReopensALostConnectionAndNeverRaises) {
    TDBLogon logon("Postgres");
    ASSERT_TRUE(logon.LogonFromCmdLine(ParamsFor(FDb)));
    EXPECT_TRUE(logon.CheckConnection());
    const QString pid = Scalar(logon, "select pg_backend_pid()");

    // Ends the logon's backend from the fixture's separate session.
    FDb.Exec("select pg_terminate_backend(" + pid.toStdString() + ")");
    QString error;
    // The lost connection is reopened instead of raising, and the new backend pid shows it is a
    // fresh one.
    EXPECT_TRUE(logon.CheckConnection(&error)) << error.toStdString();
    EXPECT_NE(Scalar(logon, "select pg_backend_pid()"), pid);

    // A server that is gone: the reason is handed back, not raised.
    TDBLogon lost("Postgres");
    QStringList params = ParamsFor(FDb);
    // Index 1 of the parameters is taken to be the port entry and is replaced with a closed port.
    params[1] = "postgres_port=" + QString::number(ClosedPort());
    EXPECT_THROW(lost.LogonFromCmdLine(params), TException);
    EXPECT_FALSE(lost.CheckConnection(&error));
    EXPECT_TRUE(error.contains("Connection refused")) << error.toStdString();
}
