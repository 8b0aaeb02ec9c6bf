/*
 * Moves the SSH part of a logon between a settings-store key or INI section and memory, and
 * between memory and the tunnel options. Passwords are plain in memory; loading turns the stored
 * text into plain text according to the stored encrypted flag. Saving always writes the flag as
 * true along with the stored form of the password, so an entry read as plain is written in
 * encrypted form on its next save.
 */
#include "db/USSHConnectionOption.h"

#include "app/UMyIniFile.h"
#include "db/UCryptUtil.h"
#include "platform/URegistryKey.h"
#include "platform/USshTunnel.h"

#include <QFileInfo>

void TSSHConnectionOption::LoadFromRegistry(const QString& keyPath) {
    const TRegistryKey key(keyPath);
    SSHHost = key.ReadString("SSHHost");
    SSHPort = key.ReadInteger("SSHPort");
    SSHUserName = key.ReadString("SSHUserName");
    SSHSavePassword = key.ReadBool("SSHSavePassword");
    // A key without the flag value is taken as holding a plain password.
    SSHPasswordEncrypted =
        key.ValueExists("SSHPasswordEncrypted") && key.ReadBool("SSHPasswordEncrypted");
    SSHPassword = StoredPasswordToPlain(key.ReadString("SSHPassword"), SSHPasswordEncrypted);
}

void TSSHConnectionOption::SaveToRegistry(const QString& keyPath) const {
    TRegistryKey key(keyPath);
    key.BeginUpdate();
    key.WriteString("SSHHost", SSHHost);
    key.WriteInteger("SSHPort", SSHPort);
    key.WriteString("SSHUserName", SSHUserName);
    key.WriteBool("SSHSavePassword", SSHSavePassword);
    key.WriteBool("SSHPasswordEncrypted", true);
    // Without SSHSavePassword an empty string is written, clearing any password kept earlier under
    // this key.
    key.WriteString("SSHPassword",
                    SSHSavePassword ? PlainPasswordToStored(SSHPassword) : QString());
    key.EndUpdate();
}

void TSSHConnectionOption::LoadFromIni(const QString& fileName, const QString& section) {
    // The file name is made absolute first, so a relative name resolves against the current
    // directory.
    const TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    SSHHost = ini.ReadString(section, "SSHHost", QString());
    SSHPort = ini.ReadNumber(section, "SSHPort", DefaultPort, 1, 65535);
    SSHUserName = ini.ReadString(section, "SSHUserName", QString());
    SSHSavePassword = ini.ReadBool(section, "SSHSavePassword", false);
    SSHPasswordEncrypted = ini.ReadBool(section, "SSHPasswordEncrypted", false);
    SSHPassword = StoredPasswordToPlain(ini.ReadString(section, "SSHPassword", QString()),
                                        SSHPasswordEncrypted);
}

void TSSHConnectionOption::SaveToIni(const QString& fileName, const QString& section) const {
    TIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, "SSHHost", SSHHost);
    ini.WriteInteger(section, "SSHPort", SSHPort);
    ini.WriteString(section, "SSHUserName", SSHUserName);
    ini.WriteBool(section, "SSHSavePassword", SSHSavePassword);
    ini.WriteBool(section, "SSHPasswordEncrypted", true);
    ini.WriteString(section, "SSHPassword", PlainPasswordToStored(SSHPassword));
    ini.EndUpdate();
}

// The two password flags stay as loaded, so a round trip through the tunnel options does not
// change how the password is saved.
void TSSHConnectionOption::AssignFrom(const TSshTunnelOptions& tunnel) {
    SSHHost = tunnel.Host;
    SSHPort = tunnel.Port;
    SSHUserName = tunnel.User;
    SSHPassword = tunnel.Password;
}

void TSSHConnectionOption::AssignTo(TSshTunnelOptions& tunnel) const {
    tunnel.Host = SSHHost;
    tunnel.Port = SSHPort;
    tunnel.User = SSHUserName;
    tunnel.Password = SSHPassword;
}
