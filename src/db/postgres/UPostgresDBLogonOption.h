#pragma once

#include "db/UDBLogonOption.h"

// A logon to a PostgreSQL server.
class TPostgresDBLogonOption : public TDBLogonOption {
public:
    static constexpr int DefaultPort = 5432;

    QString Username;
    QString Server;
    QString Database;
    QString Port; // decimal text

    // Username, Password, Server and Port must be set; sets ErrorMessage otherwise.
    bool Validate() override;
    void LoadFromRegistry(const QString& name) override;
    void SaveToRegistry(const QString& name) override;
    void LoadFromIni(const QString& fileName, const QString& section) override;
    void SaveToIni(const QString& fileName, const QString& section) override;
    // "postgres_username" or else "username", and so on for each field.
    void LoadFromCmdLine(const QStringList& params) override;
    // The six postgres_* parameters, each " key='value'" quoted for sh.
    QString GetCmdLineText() const override;

    void LoadFromConnection(const TPgConnection& connection) override;
    void ApplyToConnection(TPgConnection& connection) override;
    QString GetDBType() const override { return QStringLiteral("PostgreSQL"); }
    // Sets the client encoding to the server's when the server's is UTF8 and the
    // client's is not. Only logs what it finds and does; never raises.
    void AfterConnect(TPgConnection& connection) override;

    // Port as a number; DefaultPort when it is not one.
    int PortNumber() const;
};
