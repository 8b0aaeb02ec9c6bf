/*
 * Exercises TPgConnection against a live server. Each test gets its own TTestDatabase and opens a
 * connection with OpenTestConnection, while db.Exec and db.Scalar give a separate session for
 * checks. The tests cover the session settings fixed at logon, how failed logons are reported,
 * bound and prepared parameters, server errors with their SQL state, transactions, cancelling from
 * another thread, notices, reopening, and escaping of names and literals. Failures surface as
 * TException, whose Message and SqlState carry the server's text and state.
 */
#include "app/UException.h"
#include "platform/UPgConnection.h"
#include "support/ULoopbackPort.h"
#include "support/UPgTestConnection.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST(PgConnection, EverySessionSpeaksExactText) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    // Every session must report these exact values through SHOW, whatever the server's defaults
    // are.
    const std::pair<const char*, const char*> settings[] = {
        {"client_encoding", "UTF8"}, {"DateStyle", "ISO, MDY"}, {"IntervalStyle", "postgres"},
        {"extra_float_digits", "3"}, {"bytea_output", "hex"},   {"application_name", "Rowferry"},
        {"lc_monetary", "C"},
    };
    for (const auto& [name, expected] : settings)
        EXPECT_EQ(ScalarOf(*connection, QStringLiteral("SHOW ") + name), expected) << name;
    // ServerVersion is the numeric form; ServerVersionFull is the server's full version text.
    EXPECT_GE(connection->ServerVersion(), 100000);
    EXPECT_TRUE(connection->ServerVersionFull().startsWith("PostgreSQL "));
    EXPECT_EQ(connection->ParameterStatus("server_encoding"), "UTF8");
}

TEST(PgConnection, FailedLogonsSayWhyWithoutThePassword) {
    TTestDatabase db;
    struct TCase {
        const char* Name;
        std::function<void(TPgConnectParams&)> Change;
        const char* Expected;
    };
    // The password holds a quote and a backslash, and the database name looks like a second
    // key=value pair. The expected messages show each value reaches the server whole, not split or
    // cut.
    const TCase cases[] = {
        {"wrong password", [](auto& p) { p.Password = "Secret'Pw\\42"; },
         "password authentication failed"},
        {"closed port", [](auto& p) { p.Port = ClosedPort(); }, "Connection refused"},
        {"unknown database", [](auto& p) { p.Database = "nowhere host=elsewhere"; },
         "database \"nowhere host=elsewhere\" does not exist"},
    };
    for (const auto& c : cases) {
        TPgConnectParams params = TestConnectParams(db);
        c.Change(params);
        TPgConnection connection(params);
        try {
            connection.Open();
            ADD_FAILURE() << c.Name << ": logon succeeded";
        } catch (const TException& e) {
            EXPECT_TRUE(e.Message().contains(c.Expected)) << c.Name << ": " << e.what();
            // The message must never echo the password, even when logon fails on it.
            EXPECT_FALSE(e.Message().contains("Secret")) << c.Name;
        }
        // A failed Open leaves the object disconnected rather than half open.
        EXPECT_FALSE(connection.IsConnected()) << c.Name;
    }
}

TEST(PgConnection, BoundParametersArriveUnchanged) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    // A null QString is still a value, so it must arrive as empty text, not SQL NULL; only
    // std::nullopt is sent as NULL. The quote, backslash, dollar and DROP texts check that values
    // are bound, not spliced into the SQL.
    const std::optional<QString> values[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("O'Brien"),
        QStringLiteral("back\\slash \\' and \\\\"),
        QStringLiteral("'); DROP TABLE victim; --"),
        QStringLiteral("$$ dollar $q$ \"quoted\""),
        QStringLiteral("line\r\nbreak\ttab"),
        QStringLiteral("Grüße 東京 🙂"),
        std::nullopt,
    };
    // The table exists only so the count at the end shows the DROP text was never run.
    connection->Exec("CREATE TABLE victim(v text)");
    for (const auto& value : values) {
        TPgResult result =
            connection->Exec("SELECT $1::text, $1::text IS NULL, length($1::text)", {value});
        EXPECT_EQ(result.IsNull(0, 0), !value.has_value());
        EXPECT_EQ(result.Value(0, 1), value ? "f" : "t");
        if (value) {
            EXPECT_EQ(result.Value(0, 0), *value);
            // The server's length counts code points while QString counts UTF-16 units. The emoji
            // is a surrogate pair starting with 0xD83D, so "Grüße 東京 🙂" has size 11; subtracting
            // one high surrogate gives the server's 10.
            EXPECT_EQ(result.Value(0, 2).toInt(), value->size() - value->count(QChar(0xD83D)));
        }
    }
    EXPECT_EQ(ScalarOf(*connection, "SELECT count(*) FROM victim"), "0");
}

TEST(PgConnection, PreparedStatementsRunManyTimes) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Exec("CREATE TABLE t(id int PRIMARY KEY, name text)");
    // The last argument is the number of parameters the statement takes.
    connection->Prepare("ins", "INSERT INTO t VALUES ($1, $2)", 2);
    TPgParams params;
    for (int i = 1; i <= 3; ++i) {
        // One TPgParams is reused, so it must be cleared each round or the previous row's values
        // would stay in front.
        params.Clear();
        params.Add(QString::number(i))
            .Add(i == 2 ? std::nullopt : std::optional(QString("n%1").arg(i)));
        EXPECT_EQ(connection->ExecPrepared("ins", params).RowsAffected(), 1);
    }
    EXPECT_EQ(ScalarOf(*connection,
                       "SELECT string_agg(coalesce(name, '<null>'), ',' ORDER BY id) FROM t"),
              "n1,<null>,n3");
    connection->Deallocate("ins");
    // After Deallocate the name no longer exists on the server, so running it throws.
    EXPECT_THROW(connection->ExecPrepared("ins", params), TException);
}

TEST(PgConnection, ErrorsCarryServerMessageAndState) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Exec("CREATE TABLE t(id int PRIMARY KEY)");
    connection->Exec("INSERT INTO t VALUES (1)");
    struct TCase {
        const char* Sql;
        const char* State;
        const char* Text;
    };
    // The last case shows Exec takes exactly one statement; a second one is refused rather than
    // run.
    const TCase cases[] = {
        {"SELECT * FROM nope", "42P01", "relation \"nope\" does not exist"},
        {"INSERT INTO t VALUES (1)", "23505", "DETAIL:  Key (id)=(1) already exists."},
        {"SELEC 1", "42601", "syntax error at or near \"SELEC\""},
        {"SELECT 1; SELECT 2", "42601", "cannot insert multiple commands"},
    };
    for (const auto& c : cases) {
        try {
            connection->Exec(c.Sql);
            ADD_FAILURE() << c.Sql;
        } catch (const TException& e) {
            EXPECT_EQ(e.SqlState(), c.State) << c.Sql;
            EXPECT_TRUE(e.Message().contains(c.Text)) << e.what();
        }
    }
    // Still one row: the refused duplicate stored nothing, and each failed statement left the
    // connection able to run the next.
    EXPECT_EQ(ScalarOf(*connection, "SELECT count(*) FROM t"), "1");
}

TEST(PgConnection, TransactionRollsBackUnlessCommitted) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Exec("CREATE TABLE t(id int)");
    {
        // Leaving this scope without Commit rolls the insert of 1 back.
        TPgTransaction transaction(*connection);
        connection->Exec("INSERT INTO t VALUES (1)");
        EXPECT_TRUE(connection->InTransaction());
    }
    EXPECT_FALSE(connection->InTransaction());
    {
        TPgTransaction transaction(*connection, TPgIsolation::RepeatableRead);
        EXPECT_EQ(ScalarOf(*connection, "SHOW transaction_isolation"), "repeatable read");
        connection->Exec("INSERT INTO t VALUES (2)");
        transaction.Commit();
    }
    // The second argument asks for a read-only transaction, so the insert below is refused.
    connection->Begin(TPgIsolation::Serializable, true);
    EXPECT_EQ(ScalarOf(*connection, "SHOW transaction_read_only"), "on");
    EXPECT_THROW(connection->Exec("INSERT INTO t VALUES (3)"), TException);
    connection->Rollback();
    // This is read from the test database's own session, so only committed rows show: 1 was rolled
    // back and 3 refused.
    EXPECT_EQ(db.Scalar("SELECT string_agg(id::text, ',') FROM t"), "2");
}

TEST(PgConnection, CancelStopsARunningStatement) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    auto watcher = OpenTestConnection(db);
    QString pid = ScalarOf(*connection, "SELECT pg_backend_pid()");
    // done is atomic because the worker writes it. state is read only after join, which orders the
    // read after the worker's write.
    std::atomic<bool> done = false;
    QString state;
    std::thread worker([&] {
        try {
            connection->Exec("SELECT pg_sleep(120)");
        } catch (const TException& e) {
            state = e.SqlState();
        }
        done = true;
    });
    // Cancel acts only on a statement the server is running, so the test waits until the watcher
    // sees this backend inside pg_sleep. Cancelling earlier could miss and leave the worker
    // sleeping for two minutes.
    while (ScalarOf(*watcher,
                    "SELECT count(*) FROM pg_stat_activity WHERE pid = $1::int AND "
                    "wait_event = 'PgSleep'",
                    {pid}) != "1")
        std::this_thread::yield();
    EXPECT_TRUE(connection->Cancel());
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(state, "57014");
    // After the cancel the same session still runs statements.
    EXPECT_EQ(ScalarOf(*connection, "SELECT 1"), "1");
}

TEST(PgConnection, NoticesGoToTheHandler) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    QStringList notices;
    connection->SetNoticeHandler([&](const QString& text) { notices << text; });
    connection->Exec("DO $$ BEGIN RAISE NOTICE 'hello %', 42; END $$");
    // The handler receives only the notice's text, with no severity prefix.
    EXPECT_EQ(notices, QStringList{"hello 42"});
}

TEST(PgConnection, OpenKeepsAHealthySessionAndReplacesABrokenOne) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    QString pid = ScalarOf(*connection, "SELECT pg_backend_pid()");
    // Open on a live session and SetParams with unchanged params both keep the same backend, as
    // the pid check shows.
    connection->Open();
    connection->SetParams(connection->Params());
    EXPECT_EQ(ScalarOf(*connection, "SELECT pg_backend_pid()"), pid);

    // The backend is killed from another session. The next statement fails and the connection
    // marks itself disconnected, so the next Open starts a new backend.
    db.Exec("SELECT pg_terminate_backend(" + pid.toStdString() + ")");
    EXPECT_THROW(connection->Exec("SELECT 1"), TException);
    EXPECT_FALSE(connection->IsConnected());
    connection->Open();
    EXPECT_NE(ScalarOf(*connection, "SELECT pg_backend_pid()"), pid);

    TPgConnectParams other = connection->Params();
    other.Options["UseUnicode"] = "1";
    // Changed params drop the session at once and are kept for the next Open.
    connection->SetParams(other);
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_EQ(connection->Params().Options.value("UseUnicode"), "1");
}

TEST(PgConnection, EscapesNamesAndLiterals) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    QString name = "Mixed \"Case\" name";
    // The name holds spaces, quotes and mixed case, so it only works quoted. The literal holds a
    // quote and a backslash that must come back unchanged.
    connection->Exec("CREATE TABLE " + connection->EscapeIdentifier(name) + " (v text)");
    connection->Exec("INSERT INTO " + connection->EscapeIdentifier(name) + " VALUES (" +
                     connection->EscapeLiteral("it's \\ here") + ")");
    EXPECT_EQ(ScalarOf(*connection, "SELECT v FROM " + connection->EscapeIdentifier(name)),
              "it's \\ here");
}
