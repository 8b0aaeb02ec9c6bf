#pragma once

#include <QString>

struct TSshTunnelOptions;

// The SSH tunnel part of a logon: kept in the logon's own settings-store key or
// INI section, beside the database values.
class TSSHConnectionOption {
public:
    static constexpr int DefaultPort = 22;

    QString SSHHost;
    int SSHPort = DefaultPort;
    QString SSHUserName;
    bool SSHSavePassword = false;
    QString SSHPassword; // plain in memory
    bool SSHPasswordEncrypted = false;

    void LoadFromRegistry(const QString& keyPath);
    void SaveToRegistry(const QString& keyPath) const;
    void LoadFromIni(const QString& fileName, const QString& section);
    void SaveToIni(const QString& fileName, const QString& section) const;

    // Host, port, user name and password, not the two password flags.
    void AssignFrom(const TSshTunnelOptions& tunnel);
    void AssignTo(TSshTunnelOptions& tunnel) const;
};
