/*
 * Builds logons and open connections to a test database for code that uses the program's own
 * TPgConnection, taking host, port, user and password from the shared test server and only the
 * name from the database.
 */
#include "UPgTestConnection.h"

TPgConnectParams TestConnectParams(const TTestDatabase& db) {
    const auto& server = TestServer();
    TPgConnectParams params;
    params.Host = server.Host;
    params.Port = server.Port;
    params.User = server.User;
    params.Password = server.Password;
    params.Database = db.Name();
    return params;
}

std::unique_ptr<TPgConnection> OpenTestConnection(const TTestDatabase& db) {
    auto connection = std::make_unique<TPgConnection>(TestConnectParams(db));
    // Opened before it is returned, so callers never call Open themselves.
    connection->Open();
    return connection;
}

QString ScalarOf(TPgConnection& connection, const QString& sql, const TPgParams& params) {
    return connection.Exec(sql, params).Value(0, 0);
}
