#pragma once

#include "db/UDBConvertObjectFactory.h"
#include "db/UDBObjectFactory.h"
#include "support/UTestCluster.h"

#include <QString>
#include <QStringList>

class QTemporaryDir;

// The postgres_* command-line parameters that log on to the test database.
QStringList LogonParams(const TTestDatabase& db);
// A "[SourceDB]" or "[TargetDB]" section as a user writes it: the test database's
// server, port, user, plain password and name.
QString LogonSection(const QString& section, const TTestDatabase& db);
// A session file in dir: a "[Load]" section of the given keys, then the logon sections
// of the source and target databases; answers its path.
QString WriteLoadSession(const QTemporaryDir& dir, const QString& name, const QString& load,
                         const TTestDatabase& source, const TTestDatabase& target);

// A fresh source and target database, logged on as the application does it, with the
// factories shared process-wide for the life of the object.
class TSessionDatabases {
public:
    TSessionDatabases();
    ~TSessionDatabases();
    TSessionDatabases(const TSessionDatabases&) = delete;
    TSessionDatabases& operator=(const TSessionDatabases&) = delete;

private:
    // Registered before the factories below make their logons by name.
    struct TClassesRegistered {
        TClassesRegistered();
    } FClassesRegistered;

public:
    TTestDatabase SourceDb;
    TTestDatabase TargetDb;
    TDBObjectFactory Source{QStringLiteral("Postgres")};
    TDBObjectFactory Target{QStringLiteral("Postgres")};
    TDBConvertObjectFactory SourceConvert;
    TDBConvertObjectFactory TargetConvert;
};
