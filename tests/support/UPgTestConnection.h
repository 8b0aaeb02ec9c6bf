#pragma once

#include "platform/UPgConnection.h"
#include "support/UQtPrint.h"
#include "support/UTestCluster.h"

#include <memory>

// Logon parameters for a test database on the private cluster.
TPgConnectParams TestConnectParams(const TTestDatabase& db);
// An open connection to a test database.
std::unique_ptr<TPgConnection> OpenTestConnection(const TTestDatabase& db);
// The first value of the statement's first row.
QString ScalarOf(TPgConnection& connection, const QString& sql, const TPgParams& params = {});
