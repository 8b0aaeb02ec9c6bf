/*
 * Adds the Unicode and SSH flags to the registry and INI storage of a logon. When UseSSH is set,
 * the SSH option is also stored under the same key or section. UseUnicode is kept as text: it is
 * saved as a bool, with unreadable text counting as false, and read back as True or False. It also
 * moves values between the option and a live connection and its tunnel settings.
 */
#include "db/UDBLogonOption.h"

#include "app/UMyIniFile.h"
#include "platform/UBoolText.h"
#include "platform/UPgConnection.h"
#include "platform/URegistryKey.h"

#include <QFileInfo>

namespace {
QString BoolName(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

// Example: PostgreSQL gives Software\Nordwick\PostgresList, SQL Server gives SqlServerList, and
// any other type name is used as it stands.
QString TDBLogonOption::GetRegistryKey() const {
    QString type = GetDBType();
    if (type == QLatin1String("PostgreSQL"))
        type = QStringLiteral("Postgres");
    else if (type == QLatin1String("SQL Server"))
        type = QStringLiteral("SqlServer");
    return QStringLiteral("Software\\Nordwick\\") + type + QStringLiteral("List");
}

void TDBLogonOption::LoadFromRegistry(const QString& name) {
    TLogonOption::LoadFromRegistry(name);
    const TRegistryKey key(GetKeyPath(name));
    UseUnicode =
        key.ValueExists("UseUnicode") ? BoolName(key.ReadBool("UseUnicode")) : QStringLiteral("0");
    UseSSH = key.ValueExists("UseSSH") && key.ReadBool("UseSSH");
    // With SSH off, the SSH option is not read and keeps whatever values it already had.
    if (UseSSH)
        SSHOption.LoadFromRegistry(GetKeyPath(name));
}

void TDBLogonOption::SaveToRegistry(const QString& name) {
    TLogonOption::SaveToRegistry(name);
    TRegistryKey key(GetKeyPath(name));
    key.BeginUpdate();
    key.WriteBool("UseUnicode", TextToBool(UseUnicode).value_or(false));
    key.WriteBool("UseSSH", UseSSH);
    key.EndUpdate();
    if (UseSSH)
        SSHOption.SaveToRegistry(GetKeyPath(name));
}

void TDBLogonOption::LoadFromIni(const QString& fileName, const QString& section) {
    TLogonOption::LoadFromIni(fileName, section);
    // Only this read uses the absolute path; the base class and the SSH option get the file name
    // as it was given.
    const TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    // A missing value counts as false, so UseUnicode becomes "False".
    UseUnicode = BoolName(ini.ReadBool(section, "UseUnicode", false));
    UseSSH = ini.ReadBool(section, "UseSSH", false);
    if (UseSSH)
        SSHOption.LoadFromIni(fileName, section);
}

void TDBLogonOption::SaveToIni(const QString& fileName, const QString& section) {
    TLogonOption::SaveToIni(fileName, section);
    TIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteBool(section, "UseUnicode", TextToBool(UseUnicode).value_or(false));
    ini.WriteBool(section, "UseSSH", UseSSH);
    // DBType is written here but not read back by LoadFromIni.
    ini.WriteString(section, "DBType", GetDBType());
    ini.EndUpdate();
    if (UseSSH)
        SSHOption.SaveToIni(fileName, section);
}

QString TDBLogonOption::GetDescription() const {
    return QStringLiteral("DBType: %1, UseSSH: %2, UseUnicode: %3")
        .arg(GetDBType(), BoolToText(UseSSH), UseUnicode);
}

void TDBLogonOption::LoadFromConnections(const TPgConnection& connection,
                                         const TSshTunnelOptions& tunnel, bool tunnelConnected) {
    // The flag follows whether the tunnel is up now, not the saved setting.
    UseSSH = tunnelConnected;
    SSHOption.AssignFrom(tunnel);
    LoadFromConnection(connection);
}

void TDBLogonOption::ApplyToConnections(TPgConnection& connection, TSshTunnelOptions& tunnel) {
    // The SSH values go first, then the connection gets the rest through the dialect's
    // ApplyToConnection.
    SSHOption.AssignTo(tunnel);
    ApplyToConnection(connection);
}

QString TDBLogonOption::GetLogonName(const TPgConnection& connection) const {
    const TPgConnectParams& params = connection.Params();
    return LogonName(params.User, params.Host, params.Port, params.Database);
}

QString TDBLogonOption::LogonName(const QString& user, const QString& server, int port,
                                  const QString& database) {
    QString name;
    if (!user.isEmpty())
        name += user + QLatin1Char('@');
    if (!server.isEmpty())
        name += server + QLatin1Char(':');
    if (port > 0)
        name += QString::number(port) + QLatin1Char(':');
    if (!database.isEmpty())
        name += database;
    // Only one trailing colon is removed. Example: ("sa", "db1", 5432, "") builds sa@db1:5432: and
    // returns sa@db1:5432; all parts empty give an empty name.
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}
