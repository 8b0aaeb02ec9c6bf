/*
 * Loads an SQL file into a test database by running the psql client against the shared test
 * server, with the password passed in the environment and the client encoding chosen by the
 * caller; an empty result means success.
 */
#pragma once

#include "support/UTestCluster.h"

#include <QProcess>
#include <QProcessEnvironment>

// Runs an SQL file with psql into the test database; returns psql's output on failure.
// Without a client encoding psql takes the database's.
inline QString RunSqlFile(const TTestDatabase& db, const QString& fileName,
                          const QString& clientEncoding = QStringLiteral("UTF8")) {
    const auto& server = TestServer();
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), server.Password);
    // An inherited PGCLIENTENCODING is always removed first, so an empty clientEncoding really
    // leaves the choice to psql.
    env.remove(QStringLiteral("PGCLIENTENCODING"));
    if (!clientEncoding.isEmpty())
        env.insert(QStringLiteral("PGCLIENTENCODING"), clientEncoding);
    psql.setProcessEnvironment(env);
    // Errors then arrive in the same stream that readAll returns below.
    psql.setProcessChannelMode(QProcess::MergedChannels);
    // -X skips any startup file, -q quiets informational output, and ON_ERROR_STOP=1 makes the
    // first failing statement end psql with a nonzero exit code.
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), server.Host,
                QStringLiteral("-p"), QString::number(server.Port), QStringLiteral("-U"),
                server.User, QStringLiteral("-d"), db.Name(), QStringLiteral("-f"), fileName});
    // False here means psql never ran, for example because it could not be started.
    if (!psql.waitForFinished(-1))
        return QStringLiteral("psql did not run: ") + psql.errorString();
    const QString output = QString::fromUtf8(psql.readAll());
    return psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0
               ? QString()
               : QStringLiteral("psql failed: ") + output;
}
