#pragma once

#include "db/UDBLogonOption.h"

// A logon to a PostgreSQL server.
class TPostgresDBLogonOption : public TDBLogonOption {
public:
    static constexpr int DefaultPort = 5432;

    QString Username;
    QString Server;
    QString Database;
    QString Port; // decimal text; empty for libpq's default (PGPORT, else 5432)
    QString SslMode; // libpq's sslmode; empty for libpq's default (PGSSLMODE, else "prefer")

    // Username, Password, Server and Port must be set; sets ErrorMessage otherwise.
    bool Validate() override;
    void LoadFromRegistry(const QString& name) override;
    void SaveToRegistry(const QString& name) override;
    void LoadFromIni(const QString& fileName, const QString& section) override;
    void SaveToIni(const QString& fileName, const QString& section) override;
    // "<side>_username" (see CmdLineSide), else "postgres_username", else "username",
    // and so on for each field. A port that is not a number from 1 to 65535 is refused.
    void LoadFromCmdLine(const QStringList& params) override;
    // The six postgres_* parameters (and postgres_sslmode when set), each
    // " key='value'" quoted for sh.
    QString GetCmdLineText() const override;
    QStringList GetCmdLineKeys() const override;

    void LoadFromConnection(const TPgConnection& connection) override;
    void ApplyToConnection(TPgConnection& connection) override;
    QString GetDBType() const override { return QStringLiteral("PostgreSQL"); }
    // Sets the client encoding to the server's when the server's is UTF8 and the
    // client's is not. Only logs what it finds and does; never raises.
    void AfterConnect(TPgConnection& connection) override;

    // Port as a number, 0 when empty; raises when it is not a port number.
    int PortNumber() const;
};
