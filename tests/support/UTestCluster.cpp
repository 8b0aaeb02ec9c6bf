/*
 * Reads where the test cluster is from environment variables once, and creates, queries and drops
 * throwaway databases on it through libpq. Each TTestDatabase makes its database from a connection
 * to the postgres database in its constructor and drops it WITH (FORCE) in its destructor. Exec,
 * Query and Scalar open a fresh connection per call, so no session state carries from one call to
 * the next. Failures throw std::runtime_error with the server's message, except in the destructor,
 * which reports them as a test failure.
 */
#include "UTestCluster.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    // A set but empty variable counts as unset and fails as loudly as a missing one.
    if (!value || !*value)
        throw std::runtime_error(std::string("test cluster not configured: ") + name +
                                 " is not set (run the tests through scripts/test.sh)");
    return value;
}

// Quotes a libpq keyword value and backslash-escapes quotes and backslashes, so it's becomes
// 'it\'s' and values with spaces survive.
std::string QuoteConnValue(const std::string& v) {
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

std::string ConnInfoFor(const std::string& db) {
    const auto& s = TestServer();
    return "host=" + s.Host.toStdString() + " port=" + std::to_string(s.Port) +
           " user=" + QuoteConnValue(s.User.toStdString()) +
           " password=" + QuoteConnValue(s.Password.toStdString()) +
           " dbname=" + QuoteConnValue(db) + " connect_timeout=10";
}

using TConnPtr = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using TResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

TConnPtr Connect(const std::string& db) {
    // The unique_ptr frees the connection with PQfinish even when the status check below throws.
    TConnPtr conn(PQconnectdb(ConnInfoFor(db).c_str()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot reach the test cluster: " +
                                 std::string(PQerrorMessage(conn.get())));
    return conn;
}

TResultPtr Run(PGconn* conn, const std::string& sql) {
    TResultPtr res(PQexec(conn, sql.c_str()), &PQclear);
    auto status = PQresultStatus(res.get());
    // Both command and row results count as success; anything else throws with the SQL appended.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("test SQL failed: " + std::string(PQerrorMessage(conn)) + "\n" +
                                 sql);
    return res;
}

} // namespace

const TTestServer& TestServer() {
    // Built on the first call only; if a variable is missing the lambda throws and, by the rules
    // for static locals, the next call tries again. std::stoi throws on a port that is not a
    // number.
    static const TTestServer server = [] {
        TTestServer s;
        s.Host = QString::fromStdString(Env("ROWFERRY_TEST_PGHOST"));
        s.Port = std::stoi(Env("ROWFERRY_TEST_PGPORT"));
        s.User = QString::fromStdString(Env("ROWFERRY_TEST_PGUSER"));
        s.Password = QString::fromStdString(Env("ROWFERRY_TEST_PGPASSWORD"));
        // The socket directory is optional and stays empty when unset.
        const char* socket = std::getenv("ROWFERRY_TEST_PGSOCKET");
        s.SocketDir = socket ? QString::fromUtf8(socket) : QString();
        return s;
    }();
    return server;
}

TTestDatabase::TTestDatabase()
    : FName("rf_test_" + QUuid::createUuid().toString(QUuid::Id128).left(16)) {
    auto conn = Connect("postgres");
    Run(conn.get(),
        "CREATE DATABASE " + FName.toStdString() + " TEMPLATE template0 ENCODING 'UTF8'");
}

TTestDatabase::TTestDatabase(QString name, const std::string& encoding) : FName(std::move(name)) {
    auto conn = Connect("postgres");
    const std::string quoted = "\"" + FName.toStdString() + "\"";
    // The caller picks this name, so it is quoted, and any database left under it is dropped
    // first, FORCE ending sessions still connected to it.
    Run(conn.get(), "DROP DATABASE IF EXISTS " + quoted + " WITH (FORCE)");
    // "UTF8" keeps the cluster's default locale; any other encoding gets C collation and ctype.
    Run(conn.get(), "CREATE DATABASE " + quoted + " TEMPLATE template0 ENCODING '" + encoding +
                        "'" + (encoding == "UTF8" ? "" : " LC_COLLATE 'C' LC_CTYPE 'C'"));
}

TTestDatabase TTestDatabase::InEncoding(const std::string& encoding) {
    return TTestDatabase("rf_test_" + QUuid::createUuid().toString(QUuid::Id128).left(16),
                         encoding);
}

TTestDatabase::~TTestDatabase() {
    // A destructor must not throw, so a failed drop becomes a gtest failure instead.
    try {
        auto conn = Connect("postgres");
        Run(conn.get(), "DROP DATABASE IF EXISTS " + FName.toStdString() + " WITH (FORCE)");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

std::string TTestDatabase::ConnInfo() const {
    return ConnInfoFor(FName.toStdString());
}

void TTestDatabase::Exec(const std::string& sql) const {
    auto conn = Connect(FName.toStdString());
    Run(conn.get(), sql);
}

std::vector<TTestRow> TTestDatabase::Query(const std::string& sql) const {
    auto conn = Connect(FName.toStdString());
    auto res = Run(conn.get(), sql);
    std::vector<TTestRow> rows;
    // Values are in text form and copied with their length; NULL becomes nullopt so it stays
    // distinct from an empty string.
    for (int r = 0; r < PQntuples(res.get()); ++r) {
        TTestRow row;
        for (int c = 0; c < PQnfields(res.get()); ++c) {
            if (PQgetisnull(res.get(), r, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(
                    std::string(PQgetvalue(res.get(), r, c), PQgetlength(res.get(), r, c)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string TTestDatabase::Scalar(const std::string& sql) const {
    auto rows = Query(sql);
    // Only the first cell is read; any further rows and columns are ignored.
    if (rows.empty() || rows.front().empty())
        throw std::runtime_error("no value from: " + sql);
    return rows.front().front().value_or("<NULL>");
}
