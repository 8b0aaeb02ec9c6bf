#pragma once

#include "platform/UPgConnection.h"
#include "support/UTestCluster.h"

#include <memory>
#include <ostream>

// Readable test failures for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Logon parameters for a test database on the private cluster.
TPgConnectParams TestConnectParams(const TTestDatabase& db);
// An open connection to a test database.
std::unique_ptr<TPgConnection> OpenTestConnection(const TTestDatabase& db);
