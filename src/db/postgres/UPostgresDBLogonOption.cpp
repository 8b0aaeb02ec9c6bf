/*
 * Holds the fields of a PostgreSQL logon and moves them between the registry, INI files, the
 * command line and a TPgConnection. Port stays decimal text in the object. PortOf checks it: empty
 * text means 0, otherwise only 1 to 65535 is a port. The registry save, the INI load, the
 * command-line load and PortNumber refuse any other port with a TException built by NoPort.
 * ApplyToConnection copies the fields into the connection's parameters. Once connected,
 * AfterConnect logs the encodings and may switch the client encoding to the server's UTF8.
 */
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

// 0 for an empty text (libpq's default port); nullopt when it is no port number.
std::optional<int> PortOf(const QString& port) {
    // Blank text gives 0, libpq's default port.
    if (port.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const int value = port.trimmed().toInt(&ok, 10);
    // " 5433 " gives 5433, while "0", "70000" and "54a" all give nullopt.
    return ok && value >= 1 && value <= 65535 ? std::optional<int>(value) : std::nullopt;
}

QString NoPort(const QString& where, const QString& port) {
    return QStringLiteral("%1: \"%2\" is not a port number (1 to 65535).").arg(where, port);
}

// Each of these seven fields is offered under four prefixes by GetCmdLineKeys, which makes 28
// keys.
const char* const CmdLineFields[] = {"username", "password", "server",  "database",
                                     "port",     "unicode",  "sslmode"};

// The trimmed value of a command-line key and the name it was found under: the
// side's own ("source_database"), else "postgres_database", else "database".
std::pair<QString, QString> CmdLineValue(const QStringList& params, const QString& side,
                                         const QString& key) {
    // With side "source" and key "port", the names tried are source_port, postgres_port and port,
    // and the first non-empty value wins. An empty side skips the first name.
    QStringList names;
    if (!side.isEmpty())
        names << side + QLatin1Char('_') + key;
    names << QStringLiteral("postgres_") + key << key;
    for (const QString& name : names) {
        const QString value = ParamValue(params, name).trimmed();
        if (!value.isEmpty())
            return {value, name};
    }
    // When nothing is found, both the value and the name are empty. PortOf then reads the empty
    // port as 0, so a missing port means libpq's default.
    return {};
}

} // namespace

// The fields are checked in this order and the first empty one sets the message. Database and
// SslMode may stay empty, and Port is not checked for being a number here.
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
    const int port = key.ReadInteger("Port");
    // The registry holds the port as a number, so 0 (stored for "none") becomes empty text again.
    Port = port > 0 ? QString::number(port) : QString();
    Username = key.ReadString("Username");
    Database = key.ReadString("Database");
    SslMode = key.ReadString("SslMode");
}

void TPostgresDBLogonOption::SaveToRegistry(const QString& name) {
    // The port is stored as a number (0 for none); refuse before anything is written,
    // so that no half-saved logon is left behind.
    const std::optional<int> port = PortOf(Port);
    if (!port)
        throw TException(NoPort(QStringLiteral("Port"), Port));
    TDBLogonOption::SaveToRegistry(name);
    TRegistryKey key(GetKeyPath(name));
    key.BeginUpdate();
    key.WriteString("Server", Server);
    key.WriteInteger("Port", *port);
    key.WriteString("Username", Username);
    key.WriteString("Database", Database);
    // Deleting the value keeps an SslMode from an earlier save from outliving a save that cleared
    // it.
    if (SslMode.isEmpty())
        key.DeleteValue("SslMode");
    else
        key.WriteString("SslMode", SslMode);
    key.EndUpdate();
}

void TPostgresDBLogonOption::LoadFromIni(const QString& fileName, const QString& section) {
    TDBLogonOption::LoadFromIni(fileName, section);
    const TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    Server = ini.ReadString(section, "Server", QString());
    Port = ini.ReadString(section, "Port", QString());
    // For example, Port "abc" raises a message that names the section, such as [Source].
    if (!PortOf(Port))
        throw TException(NoPort(QStringLiteral("Session key \"Port\" of [%1]").arg(section), Port));
    Username = ini.ReadString(section, "Username", QString());
    Database = ini.ReadString(section, "Database", QString());
    SslMode = ini.ReadString(section, "SslMode", QString());
}

void TPostgresDBLogonOption::SaveToIni(const QString& fileName, const QString& section) {
    TDBLogonOption::SaveToIni(fileName, section);
    TIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, "Server", Server);
    // Port is written as text, without the check that the registry save makes.
    ini.WriteString(section, "Port", Port);
    ini.WriteString(section, "Username", Username);
    ini.WriteString(section, "Database", Database);
    // Written only when set, so that files stay as they were for those who never use it.
    if (!SslMode.isEmpty())
        ini.WriteString(section, "SslMode", SslMode);
    ini.EndUpdate();
}

void TPostgresDBLogonOption::LoadFromCmdLine(const QStringList& params) {
    auto value = [&](const char* key) { return CmdLineValue(params, CmdLineSide, key); };
    // The port is checked before any field is assigned, so a bad port leaves the object unchanged.
    // The message names the key it came under, such as "source_port".
    const auto [port, portName] = value("port");
    if (!PortOf(port))
        throw TException(NoPort(QStringLiteral("Parameter \"%1\"").arg(portName), port));
    Username = value("username").first;
    Password = value("password").first;
    Server = value("server").first;
    Database = value("database").first;
    Port = port;
    // The unicode flag is kept in lower case.
    UseUnicode = value("unicode").first.toLower();
    SslMode = value("sslmode").first;
}

// Keys come field by field: "username", "postgres_username", "source_username", "target_username",
// then the same four for "password", and so on.
QStringList TPostgresDBLogonOption::GetCmdLineKeys() const {
    QStringList keys;
    for (const char* field : CmdLineFields)
        for (const char* prefix : {"", "postgres_", "source_", "target_"})
            keys << QLatin1String(prefix) + QLatin1String(field);
    return keys;
}

QString TPostgresDBLogonOption::GetCmdLineText() const {
    // All six keys are written, even when the value is empty.
    const std::pair<const char*, const QString*> params[] = {
        {"postgres_username", &Username}, {"postgres_password", &Password},
        {"postgres_server", &Server},     {"postgres_database", &Database},
        {"postgres_port", &Port},         {"postgres_unicode", &UseUnicode},
    };
    QString text;
    for (const auto& [key, value] : params)
        text += QLatin1Char(' ') + QLatin1String(key) + QLatin1Char('=') + ShellQuote(*value);
    if (!SslMode.isEmpty())
        text += QStringLiteral(" postgres_sslmode=") + ShellQuote(SslMode);
    return text;
}

void TPostgresDBLogonOption::LoadFromConnection(const TPgConnection& connection) {
    const TPgConnectParams& params = connection.Params();
    Username = params.User;
    Password = params.Password;
    Server = params.Host;
    Database = params.Database;
    // A port of 0 or less becomes empty text, which is libpq's default.
    Port = params.Port > 0 ? QString::number(params.Port) : QString();
    UseUnicode = params.Options.value("UseUnicode");
    SslMode = params.SslMode;
}

void TPostgresDBLogonOption::ApplyToConnection(TPgConnection& connection) {
    // Starting from the connection's current parameters keeps options not set here. PortNumber can
    // raise before SetParams, and then the connection is left unchanged.
    TPgConnectParams params = connection.Params();
    params.User = Username;
    params.Password = Password;
    params.Host = Server;
    params.Database = Database;
    params.Port = PortNumber();
    params.SslMode = SslMode;
    params.Options.insert("UseUnicode", UseUnicode);
    connection.SetParams(params);
}

namespace {

// The first value of the statement's first row; empty text on any failure.
QString FirstValue(TPgConnection& connection, const QString& sql, const TPgParams& params = {}) {
    try {
        const TPgResult result = connection.Exec(sql, params);
        // A result with no row or no column gives empty text, just as a raised std::exception
        // does.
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
    // Server UTF8 with client WIN1252 goes on to switch. A non-UTF8 server, an empty result, or
    // matching encodings all stop here.
    if (server != QLatin1String("UTF8") || client == server)
        return;
    const QString change = "set client_encoding from " + client + " to " + server;
    try {
        // At this point the server encoding is exactly "UTF8", so the statement text is fixed. A
        // failure is only logged.
        connection.Exec("set client_encoding to " + server);
        log.Debug(change + ", ok.");
    } catch (const std::exception&) {
        log.Debug(change + ", failed.");
    }
}

// " 5432 " gives 5432 and "" gives 0; "0" or "abc" raises.
int TPostgresDBLogonOption::PortNumber() const {
    const std::optional<int> port = PortOf(Port);
    if (!port)
        throw TException(NoPort(QStringLiteral("Port"), Port));
    return *port;
}
