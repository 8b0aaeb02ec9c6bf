#pragma once

#include "db/ULogonOption.h"
#include "db/USSHConnectionOption.h"

class TPgConnection;
struct TSshTunnelOptions;

// A logon to a database: adds the Unicode flag, which the connection takes as it
// stands, and the optional SSH tunnel.
class TDBLogonOption : public TLogonOption {
public:
    // "True"/"False" mostly; "0" when a saved logon has no value; the lower-cased
    // command-line text; whatever the connection holds.
    QString UseUnicode;
    bool UseSSH = false;
    TSSHConnectionOption SSHOption;

    // "Software\Nordwick\" + the short type name + "List", e.g. ...\PostgresList.
    QString GetRegistryKey() const override;
    void LoadFromRegistry(const QString& name) override;
    void SaveToRegistry(const QString& name) override;
    void LoadFromIni(const QString& fileName, const QString& section) override;
    void SaveToIni(const QString& fileName, const QString& section) override;
    QString GetLogonTypeName() const override { return GetDBType(); }
    // "DBType: <type>, UseSSH: -1|0, UseUnicode: <text>"
    QString GetDescription() const override;

    virtual void LoadFromConnection(const TPgConnection& connection) = 0;
    virtual void ApplyToConnection(TPgConnection& connection) = 0;
    virtual QString GetDBType() const = 0;
    // UseSSH becomes whether the tunnel is up; then the tunnel's and the
    // connection's values are taken.
    virtual void LoadFromConnections(const TPgConnection& connection,
                                     const TSshTunnelOptions& tunnel, bool tunnelConnected);
    // The SSH values into the tunnel settings, the rest into the connection.
    virtual void ApplyToConnections(TPgConnection& connection, TSshTunnelOptions& tunnel);
    virtual void PrepareConnection(TPgConnection& connection) {}
    virtual void AfterConnect(TPgConnection& connection) {}
    // The connection's LogonName.
    virtual QString GetLogonName(const TPgConnection& connection) const;
    // Every parameter name LoadFromCmdLine reads, in lower case.
    virtual QStringList GetCmdLineKeys() const { return {}; }

    // "user@server:port:database", each part only when set (port when above 0).
    static QString LogonName(const QString& user, const QString& server, int port,
                             const QString& database);
};
