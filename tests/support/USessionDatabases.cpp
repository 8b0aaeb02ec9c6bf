/*
 * Logs tests on the way the application does, either as postgres_* command-line parameters or as
 * CR LF session-file sections, and lets TSessionDatabases plug a source and target factory pair
 * into the process-wide stores. Member order sets the steps: FClassesRegistered registers the core
 * classes, then the databases and factories are made, then the constructor logs on, hands the
 * connections to the convert factories and publishes all four pointers. The destructor clears
 * those pointers so no later code sees factories that are gone.
 */
#include "support/USessionDatabases.h"

#include "app/UClassInit.h"
#include "app/UDBConvertGlobalStore.h"
#include "app/UDBGlobalStore.h"
#include "db/UDBLogon.h"
#include "support/USessionTestFiles.h"

QStringList LogonParams(const TTestDatabase& db) {
    const TTestServer& server = TestServer();
    return {QStringLiteral("postgres_server=") + server.Host,
            QStringLiteral("postgres_port=") + QString::number(server.Port),
            QStringLiteral("postgres_username=") + server.User,
            QStringLiteral("postgres_password=") + server.Password,
            QStringLiteral("postgres_database=") + db.Name()};
}

QString LogonSection(const QString& section, const TTestDatabase& db) {
    const TTestServer& server = TestServer();
    return QStringLiteral("[%1]\nServer=%2\nPort=%3\nDatabase=%4\nUsername=%5\n"
                          "PasswordEncrypted=0\nPassword=%6\n")
        .arg(section, server.Host, QString::number(server.Port), db.Name(), server.User,
             server.Password);
}

QString WriteLoadSession(const QTemporaryDir& dir, const QString& name, const QString& load,
                         const TTestDatabase& source, const TTestDatabase& target) {
    // The load text must end in a newline itself, or its last key runs into the "[SourceDB]"
    // header.
    return WriteSessionFile(dir, name,
                            QStringLiteral("[Load]\n") + load + LogonSection("SourceDB", source) +
                                LogonSection("TargetDB", target));
}

TSessionDatabases::TClassesRegistered::TClassesRegistered() {
    RegisterCoreClasses();
}

TSessionDatabases::TSessionDatabases() {
    Source.GetLogon()->LogonFromCmdLine(LogonParams(SourceDb));
    Target.GetLogon()->LogonFromCmdLine(LogonParams(TargetDb));
    // Follows the logons, since the convert factories take the connections of the logged-on
    // factories.
    SourceConvert.SetConnection(Source.GetConnection());
    TargetConvert.SetConnection(Target.GetConnection());
    TDBGlobalStore::SourceDBObjectFactory = &Source;
    TDBGlobalStore::TargetDBObjectFactory = &Target;
    TDBConvertGlobalStore::SourceConvertObjectFactory = &SourceConvert;
    TDBConvertGlobalStore::TargetConvertObjectFactory = &TargetConvert;
}

// Only the global pointers are reset; the factories and databases are then destroyed as members,
// in reverse order.
TSessionDatabases::~TSessionDatabases() {
    TDBGlobalStore::SourceDBObjectFactory = nullptr;
    TDBGlobalStore::TargetDBObjectFactory = nullptr;
    TDBConvertGlobalStore::SourceConvertObjectFactory = nullptr;
    TDBConvertGlobalStore::TargetConvertObjectFactory = nullptr;
}
