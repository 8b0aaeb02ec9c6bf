#pragma once

#include "db/ULogonOption.h"
#include "db/USSHConnectionOption.h"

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

    virtual QString GetDBType() const = 0;

    // "user@server:port:database", each part only when set (port when above 0).
    static QString LogonName(const QString& user, const QString& server, int port,
                             const QString& database);
};
