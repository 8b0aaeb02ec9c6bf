#include "db/postgres/UPostgresDBLogonOption.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "app/UMyIniFile.h"
#include "app/UParamList.h"
#include "platform/UPgConnection.h"
#include "platform/URegistryKey.h"
#include "platform/UShellQuote.h"

#include <QFileInfo>
#include <QLocale>

namespace {

std::optional<int> DecimalPort(const QString& port) {
    bool ok = false;
    const int value = port.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The trimmed value of the first key, or of the second when that is empty.
QString FirstSet(const QStringList& params, const QString& first, const QString& second) {
    const QString value = ParamValue(params, first).trimmed();
    return value.isEmpty() ? ParamValue(params, second).trimmed() : value;
}

} // namespace

bool TPostgresDBLogonOption::Validate() {
    const std::pair<const QString*, const char*> required[] = {
        {&Username, "Please enter Username."},
        {&Password, "Please enter Password."},
        {&Server, "Please enter Server (hostname or ip)."},
        {&Port, "Please enter Port."},
    };
    for (const auto& [field, message] : required)
        if (field->isEmpty()) {
            ErrorMessage = QString::fromLatin1(message);
            return false;
        }
    return true;
}

void TPostgresDBLogonOption::LoadFromRegistry(const QString& name) {
    TDBLogonOption::LoadFromRegistry(name);
    const TRegistryKey key(GetKeyPath(name));
    Server = key.ReadString("Server");
    Port = QString::number(key.ReadInteger("Port"));
    Username = key.ReadString("Username");
    Database = key.ReadString("Database");
}

void TPostgresDBLogonOption::SaveToRegistry(const QString& name) {
    // The port is stored as a number; refuse before anything is written, so that
    // no half-saved logon is left behind.
    const std::optional<int> port = DecimalPort(Port);
    if (!port)
        throw TException(QStringLiteral("'%1' is not a valid integer value").arg(Port));
    TDBLogonOption::SaveToRegistry(name);
    TRegistryKey key(GetKeyPath(name));
    key.BeginUpdate();
    key.WriteString("Server", Server);
    key.WriteInteger("Port", *port);
    key.WriteString("Username", Username);
    key.WriteString("Database", Database);
    key.EndUpdate();
}

void TPostgresDBLogonOption::LoadFromIni(const QString& fileName, const QString& section) {
    TDBLogonOption::LoadFromIni(fileName, section);
    const TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    Server = ini.ReadString(section, "Server", QString());
    Port = ini.ReadString(section, "Port", QString::number(DefaultPort));
    Username = ini.ReadString(section, "Username", QString());
    Database = ini.ReadString(section, "Database", QString());
}

void TPostgresDBLogonOption::SaveToIni(const QString& fileName, const QString& section) {
    TDBLogonOption::SaveToIni(fileName, section);
    TIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, "Server", Server);
    ini.WriteString(section, "Port", Port);
    ini.WriteString(section, "Username", Username);
    ini.WriteString(section, "Database", Database);
    ini.EndUpdate();
}

void TPostgresDBLogonOption::LoadFromCmdLine(const QStringList& params) {
    Username = FirstSet(params, "postgres_username", "username");
    Password = FirstSet(params, "postgres_password", "password");
    Server = FirstSet(params, "postgres_server", "server");
    Database = FirstSet(params, "postgres_database", "database");
    Port = FirstSet(params, "postgres_port", "port");
    UseUnicode = FirstSet(params, "postgres_unicode", "unicode").toLower();
}

QString TPostgresDBLogonOption::GetCmdLineText() const {
    const std::pair<const char*, const QString*> params[] = {
        {"postgres_username", &Username}, {"postgres_password", &Password},
        {"postgres_server", &Server},     {"postgres_database", &Database},
        {"postgres_port", &Port},         {"postgres_unicode", &UseUnicode},
    };
    QString text;
    for (const auto& [key, value] : params)
        text += QLatin1Char(' ') + QLatin1String(key) + QLatin1Char('=') + ShellQuote(*value);
    return text;
}

void TPostgresDBLogonOption::LoadFromConnection(const TPgConnection& connection) {
    const TPgConnectParams& params = connection.Params();
    Username = params.User;
    Password = params.Password;
    Server = params.Host;
    Database = params.Database;
    Port = QString::number(params.Port);
    UseUnicode = params.Options.value("UseUnicode");
}

void TPostgresDBLogonOption::ApplyToConnection(TPgConnection& connection) {
    TPgConnectParams params = connection.Params();
    params.User = Username;
    params.Password = Password;
    params.Host = Server;
    params.Database = Database;
    params.Port = PortNumber();
    params.Options.insert("UseUnicode", UseUnicode);
    connection.SetParams(params);
}

namespace {

// The first value of the statement's first row; empty text on any failure.
QString FirstValue(TPgConnection& connection, const QString& sql, const TPgParams& params = {}) {
    try {
        const TPgResult result = connection.Exec(sql, params);
        return result.RowCount() > 0 && result.FieldCount() > 0 ? result.Value(0, 0) : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace

void TPostgresDBLogonOption::AfterConnect(TPgConnection& connection) {
    if (!connection.IsConnected())
        return;
    TLogger& log = TLog::GetLogger();
    // The name goes in as a parameter, so no database name can change the statement.
    const QString server = FirstValue(
        connection, "SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = $1",
        {connection.Params().Database});
    log.Debug("server encoding " + server + ".");
    const QString client = FirstValue(connection, "SHOW CLIENT_ENCODING");
    log.Debug("client encoding " + client + ".");
    log.Debug("system language " + QLocale::languageToString(QLocale::system().language()) + ".");
    log.Debug("use unicode " + UseUnicode + ".");
    if (server != QLatin1String("UTF8") || client == server)
        return;
    const QString change = "set client_encoding from " + client + " to " + server;
    try {
        connection.Exec("set client_encoding to " + server);
        log.Debug(change + ", ok.");
    } catch (const std::exception&) {
        log.Debug(change + ", failed.");
    }
}

int TPostgresDBLogonOption::PortNumber() const {
    return DecimalPort(Port).value_or(DefaultPort);
}
