/*
 * Tests the row counting that runs beside a bulk-read query. The count can run on a second session
 * in the cursor's exported snapshot, or directly through TPgRowCounter. It is cancelled when the
 * rows are read before it ends, falls back to the query's own session when the second one fails,
 * and runs in place inside a caller's transaction. The tests watch the counting session through
 * pg_stat_activity, matching its query text, and capture the debug log to check which path was
 * taken and what it reported.
 */
#include "app/ULogger.h"
#include "app/UMemoryLogAppender.h"
#include "platform/UPgQuery.h"
#include "platform/UPgRowCounter.h"
#include "support/UPgTestConnection.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Steps the cursor to its end and leaves it there, so a second call on the same query returns 0.
qint64 ReadAll(TPgQuery& query) {
    qint64 rows = 0;
    for (; !query.Eof(); query.Next())
        ++rows;
    return rows;
}

// Waits (at most half a minute) until the test database shows what the query asks.
bool AwaitScalar(const TTestDatabase& db, const std::string& sql, const std::string& wanted) {
    // 3000 attempts with 10 ms sleeps give the half-minute limit; the match is exact on the
    // scalar's text, so "1" and "01" differ.
    for (int attempt = 0; attempt < 3000; ++attempt) {
        if (db.Scalar(sql) == wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The probe's own text contains the LIKE pattern, so pid <> pg_backend_pid() keeps the probe from
// counting itself.
const char* CountingSessions = "SELECT count(*) FROM pg_stat_activity "
                               "WHERE datname = current_database() AND query LIKE '%rowferry_count%' "
                               "AND pid <> pg_backend_pid()";

// Captures the debug log while alive.
struct TDebugLog {
    // The logger holds this member by address, so the struct must stay in place while it is
    // registered.
    TMemoryLogAppender Lines;
    TDebugLog() { TLog::GetLogger().AddAppender(&Lines); }
    ~TDebugLog() { TLog::RemoveAppender(&Lines); }
    QString Text() const { return Lines.GetText(); }
};

// A login role of this test only, which holds no special rights.
TPgConnectParams PlainRoleParams(TTestDatabase& db, const std::string& options) {
    // Role names derive from the database name, e.g. a database "abc" gives "abc_reader", so roles
    // of separate test databases never clash.
    const std::string role = db.Name().toStdString() + "_reader";
    // The options are pasted verbatim into CREATE ROLE, e.g. "CONNECTION LIMIT 1"; the GRANT needs
    // table t to exist already.
    db.Exec("CREATE ROLE " + role + " LOGIN PASSWORD 'reader' " + options + "; GRANT SELECT ON t TO " +
            role);
    TPgConnectParams params = TestConnectParams(db);
    params.User = QString::fromStdString(role);
    params.Password = QStringLiteral("reader");
    return params;
}

} // namespace

TEST(PgRowCounter, CountsBesideTheRowsInTheCursorsSnapshotOnOneKeptSession) {
    TTestDatabase db;
    // The count waits at the gate (only a read-only transaction passes through it) until
    // the test has changed the table, so it must see the cursor's snapshot to be right.
    db.Exec("CREATE TABLE t(x int); INSERT INTO t SELECT generate_series(1, 1000); "
            "CREATE FUNCTION gate() RETURNS boolean LANGUAGE plpgsql AS $$ BEGIN "
            "IF current_setting('transaction_read_only')::boolean THEN "
            "PERFORM pg_advisory_xact_lock_shared(7); END IF; RETURN true; END $$");
    // This separate session takes the exclusive advisory lock 7, so the gate's shared lock in the
    // counting session blocks until the unlock below.
    TPgConnectParams holderParams = TestConnectParams(db);
    holderParams.ApplicationName = QStringLiteral("gate keeper");
    TPgConnection holder(holderParams);
    holder.Open();
    holder.Exec("SELECT pg_advisory_lock(7)");

    auto connection = OpenTestConnection(db);
    TDebugLog debug;
    TPgQuery query(connection.get());
    query.SetFetchRows(10);
    query.SetBulkRead(true);
    // The parameter reaches the count too, so the count applies the same filter x > 0.
    query.Open("SELECT x FROM t WHERE gate() AND x > $1::int", {QString("0")});
    // Exactly one counting session blocked on a lock means the count has reached the gate.
    ASSERT_TRUE(AwaitScalar(db, std::string(CountingSessions) + " AND wait_event_type = 'Lock'", "1"));
    EXPECT_TRUE(query.RecordCountPending());
    // After this, a fresh count would be 1000 + 500 - 100 = 1400; the cursor's snapshot still
    // holds 1000.
    db.Exec("INSERT INTO t SELECT generate_series(1001, 1500); DELETE FROM t WHERE x <= 100");
    holder.Exec("SELECT pg_advisory_unlock(7)");
    // The count has ended once no session runs the counting query any more.
    ASSERT_TRUE(AwaitScalar(db, CountingSessions, "0"));
    EXPECT_EQ(query.RecordCount(), 1000);
    // No "failed" in the log means the count was not redone on the query's own session.
    EXPECT_FALSE(debug.Text().contains("failed")) << debug.Text().toStdString();
    EXPECT_EQ(ReadAll(query), 1000);
    EXPECT_FALSE(connection->InTransaction());

    // The next query is counted on the same second session.
    const std::string sessions = "SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                 "current_database() AND application_name = 'Rowferry'";
    // Two 'Rowferry' sessions: the query's connection and the kept counting session.
    EXPECT_EQ(db.Scalar(sessions), "2");
    query.Open("SELECT x FROM t");
    // The reopened query takes a new snapshot, so it sees the 1400 rows left by the changes above.
    EXPECT_EQ(query.RecordCount(), 1400);
    EXPECT_EQ(db.Scalar(sessions), "2");
    query.Close();
    connection->Close();
    // Polling is needed because the server drops the closed sessions asynchronously.
    EXPECT_TRUE(AwaitScalar(db, sessions, "0")) << "the counting session closes with its owner";
}

// The snapshot is taken with 1000 rows; x > 10 leaves 990, and the later insert and delete must
// not change that.
TEST(PgRowCounter, CountsInTheExportedSnapshot) {
    TTestDatabase db;
    db.Exec("CREATE TABLE t(x int); INSERT INTO t SELECT generate_series(1, 1000)");
    auto exporter = OpenTestConnection(db);
    exporter->Begin(TPgIsolation::RepeatableRead);
    // The exported snapshot stays valid only while this transaction is open, so every Start comes
    // before the Commit at the end.
    const QString snapshot = exporter->Exec("SELECT pg_catalog.pg_export_snapshot()").Value(0, 0);
    db.Exec("INSERT INTO t SELECT generate_series(1001, 1500); DELETE FROM t WHERE x <= 100");
    TPgRowCounter counter(TestConnectParams(db));
    const quint64 ticket =
        counter.Start(snapshot, "SELECT count(*) FROM t WHERE x > $1::int", {QString("10")});
    QString error;
    EXPECT_EQ(counter.Wait(ticket, &error), 990) << error.toStdString();
    const quint64 serial = counter.Start(
        snapshot, "SELECT current_setting('max_parallel_workers_per_gather')::int", {});
    // The value read is the setting inside the counting session, where it is 0.
    EXPECT_EQ(counter.Wait(serial, &error), 0) << "no workers are taken from the copy beside";
    // The identifier is a literal, whatever it holds.
    const quint64 bogus = counter.Start(snapshot + "'; SELECT '1", "SELECT 1", {});
    EXPECT_EQ(counter.Wait(bogus, &error), std::nullopt);
    EXPECT_TRUE(error.contains("invalid snapshot identifier")) << error.toStdString();
    // A failed ticket leaves the earlier result and the counter itself usable.
    EXPECT_TRUE(counter.Finished(ticket)) << "an earlier ticket is finished";
    EXPECT_TRUE(counter.CanCount());
    exporter->Commit();
}

// In read-only transactions the gate sleeps 600 s, so the count cannot finish; reading all 300
// rows must settle the count and stop the counting query.
TEST(PgRowCounter, AbandonedCountStopsAndFreesTheSession) {
    TTestDatabase db;
    db.Exec("CREATE TABLE t(x int); INSERT INTO t SELECT generate_series(1, 300); "
            "CREATE FUNCTION gate() RETURNS boolean LANGUAGE plpgsql AS $$ BEGIN "
            "IF current_setting('transaction_read_only')::boolean THEN "
            "PERFORM pg_sleep(600); END IF; RETURN true; END $$");
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetFetchRows(10);
    query.SetBulkRead(true);
    query.Open("SELECT x FROM t WHERE gate()");
    ASSERT_TRUE(AwaitScalar(db, std::string(CountingSessions) + " AND state = 'active'", "1"));
    EXPECT_EQ(ReadAll(query), 300);
    EXPECT_FALSE(query.RecordCountPending());
    EXPECT_EQ(query.RecordCount(), 300);
    // Checked at once, without polling: the counting query must no longer be active when
    // RecordCount returns.
    EXPECT_EQ(db.Scalar(CountingSessions + std::string(" AND state = 'active'")), "0");
}

// Each case makes the second session unusable in its own way. The count must still come out at 150
// (200 rows, x > 50) on the query's own connection, and the log must name the reason.
TEST(PgRowCounter, CountsHereWhenTheSecondSessionCannot) {
    struct TCase {
        const char* Name;
        std::function<TPgConnectParams(TTestDatabase&)> Params;
        std::function<void(TTestDatabase&, TPgConnection&)> AfterLogon;
        const char* Logged;
    };
    auto plain = [](TTestDatabase& db) { return PlainRoleParams(db, ""); };
    const TCase cases[] = {
        {"connection limit", [](TTestDatabase& db) { return PlainRoleParams(db, "CONNECTION LIMIT 1"); },
         {}, "Counting the rows on the second session failed: "},
        {"password changed after the logon", plain,
         [](TTestDatabase& db, TPgConnection& conn) {
             // The open connection stays logged on, but a new session with the stored password
             // 'reader' is refused.
             db.Exec("ALTER ROLE " + conn.Params().User.toStdString() + " PASSWORD 'changed'");
         },
         "password authentication failed"},
        {"no snapshot export", plain,
         [](TTestDatabase& db, TPgConnection&) {
             // Revoking from PUBLIC leaves the plain role unable to export the snapshot.
             db.Exec("REVOKE EXECUTE ON FUNCTION pg_catalog.pg_export_snapshot() FROM PUBLIC");
         },
         "Exporting the snapshot to count the rows failed: permission denied"},
        {"count refused on the second session", plain, {},
         "cannot execute nextval() in a read-only transaction"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestDatabase db;
        db.Exec("CREATE TABLE t(x int); INSERT INTO t SELECT generate_series(1, 200); "
                "CREATE SEQUENCE s; GRANT USAGE ON SEQUENCE s TO PUBLIC");
        // Params creates the role, whose GRANT needs table t from the line above.
        TPgConnection connection(c.Params(db));
        connection.Open();
        if (c.AfterLogon)
            c.AfterLogon(db, connection);
        // nextval is refused in the read-only counting transaction but runs on the query's own
        // session.
        const bool refused = std::string(c.Name).starts_with("count refused");
        TDebugLog debug;
        TPgQuery query(&connection);
        query.SetFetchRows(10);
        query.SetBulkRead(true);
        query.Open(refused ? "SELECT x, nextval('s') FROM t WHERE x > $1::int" : "SELECT x FROM t WHERE x > $1::int",
                   {QString("50")});
        EXPECT_EQ(query.RecordCount(), 150);
        EXPECT_EQ(ReadAll(query), 150);
        EXPECT_FALSE(connection.InTransaction());
        EXPECT_TRUE(debug.Text().contains(c.Logged)) << debug.Text().toStdString();
        // The password followed by a quote would show up if a connection string were logged.
        EXPECT_FALSE(debug.Text().contains("reader'")) << "no password in the log";
    }
}

// Inside the caller's open transaction the count runs on that same session, so nothing is pending
// and no counter session is ever created.
TEST(PgRowCounter, InsideTheCallersTransactionCountsHere) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Begin(TPgIsolation::RepeatableRead);
    TPgQuery query(connection.get());
    query.SetFetchRows(10);
    query.SetBulkRead(true);
    query.Open("SELECT x FROM generate_series(1, 500) x");
    EXPECT_FALSE(query.RecordCountPending());
    EXPECT_EQ(query.RecordCount(), 500);
    EXPECT_EQ(connection->ExistingRowCounter(), nullptr);
    EXPECT_EQ(ReadAll(query), 500);
    connection->Commit();
}
