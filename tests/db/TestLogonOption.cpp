/*
 * Checks how a PostgreSQL logon option is saved and loaded through the registry, session ini files
 * and command-line parameters, and how it validates and names itself. Saved logons live as subkeys
 * of one list key, with backslashes in their names written as //. Passwords are stored scrambled
 * with EncryptText and read back with DecryptText when the PasswordEncrypted flag is set. Ports
 * must be 1 to 65535 or empty when loaded from ini or command line and when saved.
 */
#include "app/UException.h"
#include "app/UMyIniFile.h"
#include "db/UCryptUtil.h"
#include "db/postgres/UPostgresDBLogonOption.h"
#include "platform/URegistryKey.h"
#include "platform/USshTunnel.h"
#include "support/UMessageOf.h"
#include "support/UQtPrint.h"
#include "support/UTempSettings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parent key of the saved logons; the last-used logon names are values on it.
const QString ListKey = "Software\\Nordwick\\PostgresList";

// Fills the fields the round trips compare: a backslash in the user, a quote and a non-ASCII
// letter in the password, and SSH on with its own saved password.
TPostgresDBLogonOption SampleOption() {
    TPostgresDBLogonOption option;
    option.Username = "DOM\\u";
    option.Password = "pa'ss wörd";
    option.Server = "db.example";
    option.Port = "5433";
    option.Database = "shop";
    option.SavePassword = true;
    option.UseUnicode = "True";
    option.UseSSH = true;
    option.SSHOption.SSHHost = "gate";
    option.SSHOption.SSHPort = 2222;
    option.SSHOption.SSHUserName = "tunnel";
    option.SSHOption.SSHPassword = "ssh secret";
    option.SSHOption.SSHSavePassword = true;
    return option;
}

// Compares the logon and tunnel fields the round trips keep; PasswordEncrypted and SslMode are
// checked separately.
void ExpectSameLogon(const TPostgresDBLogonOption& a, const TPostgresDBLogonOption& b) {
    EXPECT_EQ(a.Username, b.Username);
    EXPECT_EQ(a.Password, b.Password);
    EXPECT_EQ(a.Server, b.Server);
    EXPECT_EQ(a.Port, b.Port);
    EXPECT_EQ(a.Database, b.Database);
    EXPECT_EQ(a.SavePassword, b.SavePassword);
    EXPECT_EQ(a.UseUnicode, b.UseUnicode);
    EXPECT_EQ(a.UseSSH, b.UseSSH);
    EXPECT_EQ(a.SSHOption.SSHHost, b.SSHOption.SSHHost);
    EXPECT_EQ(a.SSHOption.SSHPort, b.SSHOption.SSHPort);
    EXPECT_EQ(a.SSHOption.SSHUserName, b.SSHOption.SSHUserName);
    EXPECT_EQ(a.SSHOption.SSHPassword, b.SSHOption.SSHPassword);
    EXPECT_EQ(a.SSHOption.SSHSavePassword, b.SSHOption.SSHSavePassword);
}

} // namespace

TEST(PostgresDBLogonOption, SavedLogonRoundTripsWithScrambledPasswords) {
    TTempSettingsStore store;
    const TPostgresDBLogonOption saved = SampleOption();
    const QString name = "DOM\\u@db.example:5433:shop";
    TPostgresDBLogonOption(saved).SaveToRegistry(name);

    // The backslash in the logon name is written as // in the key name, because a backslash
    // separates registry keys.
    const TRegistryKey key(ListKey + "\\DOM//u@db.example:5433:shop");
    // Both flags are stored as "1", and UseUnicode "True" is stored as "1". Passwords are stored
    // scrambled, so they are read through DecryptText.
    EXPECT_EQ(key.ReadString("Save Password"), "1");
    EXPECT_EQ(key.ReadString("PasswordEncrypted"), "1");
    EXPECT_EQ(DecryptText(key.ReadString("Password")), saved.Password);
    EXPECT_EQ(DecryptText(key.ReadString("SSHPassword")), "ssh secret");
    EXPECT_EQ(key.ReadString("Port"), "5433");
    EXPECT_EQ(key.ReadString("UseUnicode"), "1");

    TPostgresDBLogonOption loaded;
    loaded.LoadFromRegistry(name);
    ExpectSameLogon(loaded, saved);
    // Loading sets PasswordEncrypted because the key carries the flag.
    EXPECT_TRUE(loaded.PasswordEncrypted);

    QStringList names;
    // The key name is turned back into the logon name with its backslash.
    loaded.GetSavedLogonNames(names);
    EXPECT_EQ(names, QStringList({name}));
}

TEST(PostgresDBLogonOption, SavedLogonNamesDecodeAndSkipLastTime) {
    TTempSettingsStore store;
    TRegistryKey(ListKey + "\\a_$slash$_b@h").WriteString("Server", "h");
    TRegistryKey(ListKey + "\\LastTime").WriteString("x", "y");
    TRegistryKey(ListKey + "\\c//d@h").WriteString("Server", "h");
    TPostgresDBLogonOption option;
    // Both the _$slash$_ form and the // form decode to a backslash, and LastTime is not listed as
    // a logon. The list is replaced rather than appended to, so "stale" goes.
    QStringList names = {"stale"};
    option.GetSavedLogonNames(names);
    EXPECT_EQ(names, QStringList({"a\\b@h", "c\\d@h"}));
}

TEST(PostgresDBLogonOption, PasswordStoredOnlyWhenAskedAndNeverEmptyScrambled) {
    TTempSettingsStore store;
    QTemporaryDir dir;
    const QString session = dir.filePath("s.uld");

    TPostgresDBLogonOption option = SampleOption();
    option.SavePassword = false;
    // With SavePassword off, the registry keeps no logon password, though the SSH password is
    // still stored under its own flag. The ini file stores the password scrambled either way.
    option.SaveToRegistry("nosave");
    option.SaveToIni(session, "SourceDB");
    EXPECT_EQ(TRegistryKey(ListKey + "\\nosave").ReadString("Password"), "");
    EXPECT_NE(TRegistryKey(ListKey + "\\nosave").ReadString("SSHPassword"),
              ""); // its own flag says save
    const TIniFile ini(session);
    EXPECT_EQ(DecryptText(ini.ReadString("SourceDB", "Password", "")), option.Password);

    // An empty password is stored empty, not scrambled, while the registry still marks it
    // encrypted. Loading it clears the previous value rather than keeping it.
    option.Password.clear();
    option.SavePassword = true;
    option.SaveToRegistry("empty");
    option.SaveToIni(session, "TargetDB");
    EXPECT_EQ(TRegistryKey(ListKey + "\\empty").ReadString("Password"), "");
    EXPECT_EQ(TRegistryKey(ListKey + "\\empty").ReadString("PasswordEncrypted"), "1");
    EXPECT_EQ(ini.ReadString("TargetDB", "Password", "x"), "");
    TPostgresDBLogonOption loaded;
    loaded.Password = "previous";
    loaded.LoadFromRegistry("empty");
    EXPECT_EQ(loaded.Password, "");
    loaded.Password = "previous";
    loaded.LoadFromIni(session, "TargetDB");
    EXPECT_EQ(loaded.Password, "");
}

TEST(PostgresDBLogonOption, RegistryValuesThatAreMissingOrPlain) {
    TTempSettingsStore store;
    TRegistryKey key(ListKey + "\\old");
    // A key written without PasswordEncrypted holds a plain password and an integer port. The
    // missing flags load as off and UseUnicode as "0".
    key.WriteString("Password", "plain text");
    key.WriteInteger("Port", 5432);
    TPostgresDBLogonOption option;
    option.LoadFromRegistry("old");
    EXPECT_EQ(option.Password, "plain text"); // not marked scrambled
    EXPECT_EQ(option.UseUnicode, "0");
    EXPECT_FALSE(option.UseSSH);
    EXPECT_FALSE(option.SavePassword);
    EXPECT_EQ(option.Port, "5432");

    // A name without a saved logon has no port to read.
    EXPECT_EQ(MessageOf([&] { option.LoadFromRegistry("unknown"); }),
              "Failed to get data for 'Port'");
    // A port that is not a number is refused before anything is written.
    option.Port = "54x";
    // The port is checked before the key is created, so no "bad" subkey is left behind.
    EXPECT_EQ(MessageOf([&] { option.SaveToRegistry("bad"); }),
              "Port: \"54x\" is not a port number (1 to 65535).");
    EXPECT_FALSE(TRegistryKey(ListKey).GetKeyNames().contains("bad"));
    // No port (libpq's default) is kept as 0 and reads back empty; an sslmode round-trips
    // and a logon without one keeps no value.
    option.Port = "";
    option.SslMode = "require";
    option.SaveToRegistry("env");
    EXPECT_EQ(TRegistryKey(ListKey + "\\env").ReadString("Port"), "0");
    TPostgresDBLogonOption back;
    back.LoadFromRegistry("env");
    EXPECT_EQ(back.Port, "");
    EXPECT_EQ(back.SslMode, "require");
    back.SslMode.clear();
    // Saving over the key with an empty SslMode removes the value written by the previous save.
    back.SaveToRegistry("env");
    EXPECT_FALSE(TRegistryKey(ListKey + "\\env").ValueExists("SslMode"));
}

TEST(PostgresDBLogonOption, IniSectionKeysOrderAndDefaults) {
    QTemporaryDir dir;
    const QString session = dir.filePath("s.uld");
    TPostgresDBLogonOption saved = SampleOption();
    saved.SaveToIni(session, "SourceDB");
    const TIniFile ini(session);
    // Keys come out in write order: the flags and password, DBType, the tunnel keys, then server,
    // port, user and database.
    EXPECT_EQ(ini.ReadSection("SourceDB"),
              QStringList({"SavePassword", "PasswordEncrypted", "Password", "UseUnicode", "UseSSH",
                           "DBType", "SSHHost", "SSHPort", "SSHUserName", "SSHSavePassword",
                           "SSHPasswordEncrypted", "SSHPassword", "Server", "Port", "Username",
                           "Database"}));
    EXPECT_EQ(ini.ReadString("SourceDB", "DBType", ""), "PostgreSQL");
    EXPECT_EQ(ini.ReadString("SourceDB", "UseUnicode", ""), "1");

    TPostgresDBLogonOption loaded;
    loaded.LoadFromIni(session, "SourceDB");
    ExpectSameLogon(loaded, saved);

    // Without SSH nothing of the tunnel is written or read.
    saved.UseSSH = false;
    // A section written with UseSSH off leaves out tunnel keys such as SSHHost.
    saved.SaveToIni(session, "TargetDB");
    EXPECT_FALSE(ini.ValueExists("TargetDB", "SSHHost"));

    // No SslMode key unless one is set.
    EXPECT_FALSE(ini.ValueExists("TargetDB", "SslMode"));
    saved.SslMode = "verify-full";
    saved.SaveToIni(session, "TargetDB");
    loaded.LoadFromIni(session, "TargetDB");
    EXPECT_EQ(loaded.SslMode, "verify-full");

    // What a section leaves out is left to libpq (PGPORT, PGSSLMODE, ...).
    TPostgresDBLogonOption empty;
    // Unlike the registry, a missing ini section gives UseUnicode "False", not "0".
    empty.LoadFromIni(session, "Missing");
    EXPECT_EQ(empty.Port, "");
    EXPECT_EQ(empty.SslMode, "");
    EXPECT_EQ(empty.UseUnicode, "False");
    EXPECT_EQ(empty.Password, "");
    EXPECT_FALSE(empty.UseSSH);
}

TEST(PostgresDBLogonOption, IniPasswordForms) {
    QTemporaryDir dir;
    const QString session = dir.filePath("s.uld");
    TIniFile ini(session);
    const QString scrambled = EncryptText("secret");
    ini.WriteString("Upper", "PasswordEncrypted", "1");
    // Upper-case hex is accepted and a value without the flag is taken as plain text. A flagged
    // value that is not hex throws and leaves the previous password in place.
    ini.WriteString("Upper", "Password", scrambled.toUpper());
    ini.WriteString("Plain", "Password", "as it stands");
    ini.WriteString("Broken", "PasswordEncrypted", "1");
    ini.WriteString("Broken", "Password", "not hex");

    TPostgresDBLogonOption option;
    option.LoadFromIni(session, "Upper");
    EXPECT_EQ(option.Password, "secret");
    option.LoadFromIni(session, "Plain");
    EXPECT_EQ(option.Password, "as it stands");
    EXPECT_EQ(MessageOf([&] { option.LoadFromIni(session, "Broken"); }), "Error: not a Hex String");
    EXPECT_EQ(option.Password, "as it stands");
}

TEST(PostgresDBLogonOption, CommandLineKeys) {
    TPostgresDBLogonOption option;
    option.SavePassword = true;
    // Traced: postgres_ keys win over plain ones and key case does not matter, but an empty
    // postgres_username does not hide username=alice. Values are trimmed, unicode is lower-cased,
    // and entries without = are skipped.
    option.LoadFromCmdLine({"session=/x.uld", "username=alice",
                            "postgres_username=", "POSTGRES_PASSWORD= pw ", "password=other",
                            "server=h1", "postgres_server=h2", "postgres_database=db", "port=6000",
                            "postgres_unicode=  TRUE ", "noequals"});
    EXPECT_EQ(option.Username, "alice");
    EXPECT_EQ(option.Password, "pw");
    EXPECT_EQ(option.Server, "h2");
    EXPECT_EQ(option.Database, "db");
    EXPECT_EQ(option.Port, "6000");
    EXPECT_EQ(option.UseUnicode, "true");
    EXPECT_TRUE(option.SavePassword);
    // A second load starts over, so fields not given, such as Username, become empty.
    option.LoadFromCmdLine({"unicode=False"});
    EXPECT_EQ(option.UseUnicode, "false");
    EXPECT_EQ(option.Username, "");
}

// Each side takes its own parameters first, then the shared ones, then the plain ones.
TEST(PostgresDBLogonOption, CommandLineSides) {
    const QStringList params{"source_database=a", "target_database=b", "postgres_database=c",
                             "TARGET_SERVER=t", "server=s", "source_sslmode=require",
                             "source_port=5433", "port=5434"};
    struct TCase {
        const char* Side;
        const char* Database;
        const char* Server;
        const char* Port;
        const char* SslMode;
    } cases[] = {
        {"source", "a", "s", "5433", "require"},
        {"target", "b", "t", "5434", ""},
        {"", "c", "s", "5434", ""},
    };
    // Traced for source: source_database=a and source_port=5433 win, and with no side or shared
    // server the plain server=s applies. The target case finds TARGET_SERVER despite its case and
    // falls back to port=5434 and no sslmode.
    for (const TCase& c : cases) {
        TPostgresDBLogonOption option;
        option.CmdLineSide = c.Side;
        option.LoadFromCmdLine(params);
        EXPECT_EQ(option.Database, c.Database) << c.Side;
        EXPECT_EQ(option.Server, c.Server) << c.Side;
        EXPECT_EQ(option.Port, c.Port) << c.Side;
        EXPECT_EQ(option.SslMode, c.SslMode) << c.Side;
    }
}

// A port that is not one is refused with the key and the value as written, never
// replaced by another server's port.
TEST(PostgresDBLogonOption, PortsThatAreNoPortsAreRefused) {
    QTemporaryDir dir;
    const QString session = dir.filePath("s.uld");
    TIniFile ini(session);
    struct TCase {
        const char* Value;
        const char* Port; // as loaded, or nullptr when refused
    } cases[] = {
        {"5433", "5433"}, {" 6000 ", "6000"}, {"", ""},        {"abc", nullptr},
        {"99999999999", nullptr}, {"0", nullptr}, {"65536", nullptr}, {"-1", nullptr},
        {"54x", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        ini.WriteString("SourceDB", "Port", c.Value);
        TPostgresDBLogonOption fromIni;
        TPostgresDBLogonOption fromCmdLine;
        fromCmdLine.CmdLineSide = "source";
        // Messages quote the trimmed value; the ini message names the section and key, the
        // command-line one the side key.
        const QString value = QString(c.Value).trimmed();
        const QString iniMessage =
            MessageOf([&] { fromIni.LoadFromIni(session, "SourceDB"); });
        const QString cmdMessage = MessageOf(
            [&] { fromCmdLine.LoadFromCmdLine({"postgres_port=1", QString("Source_Port=") + c.Value}); });
        // Empty passes as no port, while 0, 65536, -1, an overflowing number and text are refused.
        if (c.Port) {
            EXPECT_EQ(iniMessage, "<no exception>");
            EXPECT_EQ(fromIni.Port, c.Port);
        } else {
            EXPECT_EQ(iniMessage, "Session key \"Port\" of [SourceDB]: \"" + value +
                                      "\" is not a port number (1 to 65535).");
            EXPECT_EQ(cmdMessage, "Parameter \"source_port\": \"" + value +
                                      "\" is not a port number (1 to 65535).");
        }
    }
}

TEST(PostgresDBLogonOption, CommandLineTextIsSafeForTheShell) {
    TPostgresDBLogonOption option;
    option.Username = "it's me";
    option.Password = "$(touch /tmp/pwned)`id`\"\\";
    option.Server = "h; rm -rf ~";
    option.Database = "db with\nnewline";
    option.Port = "";
    option.UseUnicode = "true";
    // Each value is quoted so the shell reads it back unchanged, including quotes, $(...),
    // backticks, semicolons and a newline.
    const QString text = option.GetCmdLineText();
    EXPECT_TRUE(text.startsWith(" postgres_username="));

    // The shell hands the program exactly the six parameters.
    QProcess sh;
    // The shell loop prints each word it receives followed by a NUL, so splitting on NUL recovers
    // the argument list exactly.
    sh.start("/bin/sh", {"-c", "for a in" + text + "; do printf '%s\\0' \"$a\"; done"});
    ASSERT_TRUE(sh.waitForFinished());
    const QStringList args =
        QString::fromUtf8(sh.readAllStandardOutput()).split(QChar(0), Qt::SkipEmptyParts);
    EXPECT_EQ(args,
              QStringList({"postgres_username=it's me", "postgres_password=" + option.Password,
                           "postgres_server=h; rm -rf ~", "postgres_database=db with\nnewline",
                           "postgres_port=", "postgres_unicode=true"}));
    TPostgresDBLogonOption back;
    // The parsed arguments load back into the same password.
    back.LoadFromCmdLine(args);
    EXPECT_EQ(back.Password, option.Password);
}

TEST(PostgresDBLogonOption, ValidateNamesTheFirstMissingField) {
    struct TCase {
        const char* Field;
        const char* Message;
    };
    for (const TCase& c :
         {TCase{"Username", "Please enter Username."}, TCase{"Password", "Please enter Password."},
          TCase{"Server", "Please enter Server (hostname or ip)."},
          TCase{"Port", "Please enter Port."}}) {
        TPostgresDBLogonOption option = SampleOption();
        option.Database.clear(); // never required
        // Clears only the field named by the case, in the order Validate checks them: Username,
        // Password, Server, Port.
        QString* fields[] = {&option.Username, &option.Password, &option.Server, &option.Port};
        const char* names[] = {"Username", "Password", "Server", "Port"};
        for (int i = 0; i < 4; ++i)
            if (QString(names[i]) == c.Field)
                fields[i]->clear();
        EXPECT_FALSE(option.Validate()) << c.Field;
        EXPECT_EQ(option.ErrorMessage, QString(c.Message));
    }
    TPostgresDBLogonOption complete = SampleOption();
    complete.Database.clear();
    EXPECT_TRUE(complete.Validate());
    TPostgresDBLogonOption none;
    // With nothing filled in, the first missing field reported is Username.
    EXPECT_FALSE(none.Validate());
    EXPECT_EQ(none.ErrorMessage, "Please enter Username.");
}

TEST(PostgresDBLogonOption, NamesAndDescriptions) {
    TPostgresDBLogonOption option = SampleOption();
    EXPECT_EQ(option.GetRegistryKey(), ListKey);
    // The backslash in the logon name becomes // in the key path, and UseSSH true shows as -1 in
    // the description.
    EXPECT_EQ(option.GetKeyPath("DOM\\u@h"), ListKey + "\\DOM//u@h");
    EXPECT_EQ(option.GetLogonTypeName(), "PostgreSQL");
    EXPECT_EQ(option.GetDescription(), "DBType: PostgreSQL, UseSSH: -1, UseUnicode: True");
    option.Port = "x";
    EXPECT_EQ(MessageOf([&] { option.PortNumber(); }),
              "Port: \"x\" is not a port number (1 to 65535).");
    option.Port = "";
    // An empty port reads as 0 rather than failing.
    EXPECT_EQ(option.PortNumber(), 0);

    struct TCase {
        const char* User;
        const char* Server;
        int Port;
        const char* Database;
        const char* Name;
    };
    // Traced: each empty or zero part is left out with its separator. So u, h, 0, db gives u@h:db,
    // and u, empty, 5432 gives u@5432.
    for (const TCase& c : {TCase{"u", "h", 5432, "db", "u@h:5432:db"}, TCase{"", "h", 0, "", "h"},
                           TCase{"", "", 0, "", ""}, TCase{"u", "", 5432, "", "u@5432"},
                           TCase{"u", "h", 0, "db", "u@h:db"}})
        EXPECT_EQ(TDBLogonOption::LogonName(c.User, c.Server, c.Port, c.Database), QString(c.Name));
}

TEST(PostgresDBLogonOption, LastLogonPerRole) {
    TTempSettingsStore store;
    TPostgresDBLogonOption option;
    EXPECT_EQ(option.ReadLastLogonName("Source"), "");
    // Each role gets its own value on the list key, Source as LastSourceServer; an empty role
    // reads as empty.
    option.WriteLastLogonName("DOM\\u@h:5432:db", "Source");
    option.WriteLastLogonName("t@h", "Dest");
    EXPECT_EQ(option.ReadLastLogonName("Source"), "DOM\\u@h:5432:db");
    EXPECT_EQ(option.ReadLastLogonName("Dest"), "t@h");
    EXPECT_EQ(TRegistryKey(ListKey).ReadString("LastSourceServer"), "DOM\\u@h:5432:db");
    EXPECT_EQ(option.ReadLastLogonName(""), "");
}

TEST(SSHConnectionOption, TunnelValuesWithoutPasswordFlags) {
    TSSHConnectionOption option;
    option.SSHHost = "gate";
    option.SSHPort = 2200;
    option.SSHUserName = "me";
    option.SSHPassword = "pw";
    option.SSHSavePassword = true;
    TSshTunnelOptions tunnel;
    option.AssignTo(tunnel);
    EXPECT_EQ(tunnel.Host, "gate");
    EXPECT_EQ(tunnel.Port, 2200);
    EXPECT_EQ(tunnel.User, "me");
    EXPECT_EQ(tunnel.Password, "pw");
    tunnel.Host = "other";
    TSSHConnectionOption back;
    // The tunnel carries host, port, user and password but no save flag, so AssignFrom leaves
    // SSHSavePassword false.
    back.AssignFrom(tunnel);
    EXPECT_EQ(back.SSHHost, "other");
    EXPECT_EQ(back.SSHPassword, "pw");
    EXPECT_FALSE(back.SSHSavePassword);
}
