/*
 * Checks the PostgreSQL logon option against real connection objects. The factory finds it by type
 * name. ApplyToConnections and LoadFromConnections copy fields both ways between the option, a
 * connection and a tunnel. AfterConnect logs and aligns the client encoding on a live test
 * database.
 */
#include "app/UClassInit.h"
#include "app/ULogger.h"
#include "app/UMemoryLogAppender.h"
#include "db/UDBObjectFactory.h"
#include "db/postgres/UPostgresDBLogonOption.h"
#include "platform/USshTunnel.h"
#include "support/UPgTestConnection.h"

#include <gtest/gtest.h>

TEST(PostgresDBLogonOption, IsFoundByTypeName) {
    RegisterCoreClasses();
    // The factory joins the type word and the suffix into a class name; the option then reports
    // the full PostgreSQL name as its type.
    const auto option = TDBObjectFactory::NewDBClass<TDBLogonOption>("Postgres", "DBLogonOption");
    EXPECT_EQ(option->ClassName(), "TPostgresDBLogonOption");
    EXPECT_EQ(option->GetDBType(), "PostgreSQL");
}

TEST(PostgresDBLogonOption, BindsToConnectionAndTunnel) {
    TPostgresDBLogonOption option;
    option.Username = "me";
    option.Password = "pw";
    option.Server = "db.example";
    option.Database = "shop";
    option.Port = "5433";
    option.SslMode = "require";
    option.UseUnicode = "true";
    option.SSHOption.SSHHost = "gate";
    option.SSHOption.SSHPort = 2222;
    TPgConnection connection;
    TSshTunnelOptions tunnel;
    // The port text 5433 becomes the number 5433 and UseUnicode goes into the connection's extra
    // options. The SSH host and port go to the tunnel.
    option.ApplyToConnections(connection, tunnel);
    EXPECT_EQ(connection.Params().User, "me");
    EXPECT_EQ(connection.Params().Password, "pw");
    EXPECT_EQ(connection.Params().Host, "db.example");
    EXPECT_EQ(connection.Params().Database, "shop");
    EXPECT_EQ(connection.Params().Port, 5433);
    EXPECT_EQ(connection.Params().SslMode, "require");
    EXPECT_EQ(connection.Params().Options.value("UseUnicode"), "true");
    EXPECT_EQ(tunnel.Host, "gate");
    EXPECT_EQ(tunnel.Port, 2222);
    EXPECT_EQ(option.GetLogonName(connection), "me@db.example:5433:shop");

    TPostgresDBLogonOption back;
    // The third argument sets UseSSH, as the false call below shows.
    back.LoadFromConnections(connection, tunnel, true);
    EXPECT_EQ(back.Port, "5433");
    EXPECT_EQ(back.SslMode, "require");
    EXPECT_EQ(back.Username, "me");
    EXPECT_EQ(back.Password, "pw");
    EXPECT_EQ(back.UseUnicode, "true");
    EXPECT_TRUE(back.UseSSH);
    EXPECT_EQ(back.SSHOption.SSHHost, "gate");
    back.LoadFromConnections(connection, tunnel, false);
    EXPECT_FALSE(back.UseSSH);
}

TEST(PostgresDBLogonOption, AfterConnectAlignsTheClientEncoding) {
    TTestDatabase db;
    TMemoryLogAppender log;
    TLog::GetLogger().AddAppender(&log);
    TPostgresDBLogonOption option;
    option.UseUnicode = "True";
    auto connection = OpenTestConnection(db);
    // Forces a different client encoding so AfterConnect has a change to make and log.
    connection->Exec("set client_encoding to 'LATIN1'");
    option.AfterConnect(*connection);
    EXPECT_EQ(connection->Exec("show client_encoding").Value(0, 0), "UTF8");
    EXPECT_TRUE(log.GetText().contains("server encoding UTF8.")) << log.GetText().toStdString();
    EXPECT_TRUE(log.GetText().contains("client encoding LATIN1."));
    EXPECT_TRUE(log.GetText().contains("use unicode True."));
    EXPECT_TRUE(log.GetText().contains("set client_encoding from LATIN1 to UTF8, ok."));

    // A database name with a quote is looked up as it is.
    const QString quoted = db.Name() + "_it's";
    // A database name holding a quote checks that its server encoding is still found; a new
    // connection that already matches needs no set.
    db.Exec(("create database \"" + quoted + "\"").toStdString());
    {
        TPgConnectParams params = TestConnectParams(db);
        params.Database = quoted;
        TPgConnection other(params);
        other.Open();
        log.Clear();
        option.AfterConnect(other);
        EXPECT_TRUE(log.GetText().contains("server encoding UTF8.")) << log.GetText().toStdString();
        EXPECT_FALSE(log.GetText().contains("set client_encoding"));
    }
    db.Exec(("drop database \"" + quoted + "\"").toStdString());

    // A closed connection is left alone.
    log.Clear();
    TPgConnection closed;
    option.AfterConnect(closed);
    EXPECT_TRUE(log.GetText().isEmpty());
    // The logger is handed the appender's address, so it is removed before the local appender goes
    // away.
    TLog::GetLogger().RemoveAppender(&log);
}
