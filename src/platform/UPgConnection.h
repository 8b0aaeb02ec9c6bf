#pragma once

#include "db/UFieldType.h"
#include "platform/UPgParams.h"
#include "platform/UPgResult.h"
#include "platform/UPgTypeMap.h"

#include <QMap>
#include <QString>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <vector>

class TPgRowCounter;

// Where and as whom to connect.
struct TPgConnectParams {
    // Empty fields (and Port 0) are left to libpq, which takes PGHOST, PGPORT, PGUSER,
    // PGPASSWORD, ~/.pgpass, PGSERVICE, PGSSLMODE and the rest as psql does.
    QString Host; // name, address or socket folder
    int Port = 5432;
    QString User;
    QString Password;
    QString Database;
    QString SslMode; // libpq's sslmode ("disable", "require", ...); empty: libpq's default
    int ConnectTimeout = 15; // seconds, so that an unreachable server never hangs the caller
    QString ApplicationName = QStringLiteral("Rowferry");
    // Settings callers keep with the logon (such as "UseUnicode"); not sent to the server.
    QMap<QString, QString> Options;

    bool operator==(const TPgConnectParams&) const = default;
};

enum class TPgIsolation { Default, ReadCommitted, RepeatableRead, Serializable };

// One session with a PostgreSQL server. Every session is set up so that values
// travel as exact, unambiguous text: client encoding UTF8, DateStyle ISO,
// IntervalStyle postgres, extra_float_digits 3, bytea_output hex, and
// standard_conforming_strings on, so a literal needs only its single quotes doubled.
// Failures raise TException with the server's message and its SQLSTATE.
class TPgConnection {
public:
    TPgConnection() = default;
    explicit TPgConnection(TPgConnectParams params) : FParams(std::move(params)) {}
    ~TPgConnection();
    TPgConnection(const TPgConnection&) = delete;
    TPgConnection& operator=(const TPgConnection&) = delete;

    const TPgConnectParams& Params() const { return FParams; }
    // New parameters close an open session when they differ from the current ones.
    void SetParams(const TPgConnectParams& params);

    // Connects; does nothing when the session is open and healthy, reconnects a broken one.
    void Open();
    void Close();
    bool IsConnected() const;

    int ServerVersion() const; // e.g. 150004; 0 when closed
    const QString& ServerVersionFull() const { return FServerVersionFull; }
    // A server parameter reported at start-up (server_encoding, TimeZone, ...); empty when unknown.
    QString ParameterStatus(const QString& name) const;
    // "user@host:port/database" as libpq settled them for the open session (its
    // defaults and environment filled what the parameters left out); the parameters
    // when closed. Never a password.
    QString Address() const;

    TPgResult Exec(const QString& sql, const TPgParams& params = {});
    void Prepare(const QString& name, const QString& sql, int paramCount = 0);
    TPgResult ExecPrepared(const QString& name, const TPgParams& params = {});
    void Deallocate(const QString& name);

    void Begin(TPgIsolation isolation = TPgIsolation::Default, bool readOnly = false);
    void Commit();
    void Rollback();
    // PQTRANS_IDLE outside a transaction block, PQTRANS_INTRANS or PQTRANS_INERROR inside one.
    PGTransactionStatusType TransactionStatus() const;
    bool InTransaction() const;

    // Asks the server to stop the statement that runs now. Safe from another
    // thread while a statement runs (the cancel handle is made at Open).
    bool Cancel();

    // Server notices and warnings go here; without a handler they are dropped.
    void SetNoticeHandler(std::function<void(const QString&)> handler) {
        FNoticeHandler = std::move(handler);
    }

    QString EscapeIdentifier(const QString& name) const;
    QString EscapeLiteral(const QString& value) const;

    // Field kinds of result columns, user types (enums, domains, ...) resolved in the catalog.
    std::vector<TFieldType> FieldKinds(const std::vector<Oid>& types);

    // A name unique within this session, for cursors and statements of the layer itself.
    QByteArray NextObjectName(const char* prefix);

    // The raw handle, for the layer's own classes; nullptr when closed. A command
    // left pending is collected first, so the handle is free for a new one.
    PGconn* Handle() const {
        CollectPending();
        return FConn.get();
    }

    // A command sent without waiting for its result (a read-ahead FETCH). Before
    // any other use of the session (Exec, Prepare, Handle, TransactionStatus,
    // Close) the owner's collect runs and takes the result, so no other command
    // discards it. The owner calls CollectPending itself when it wants the result.
    void SetPending(std::function<void()> collect) { FCollectPending = std::move(collect); }
    void CollectPending() const;
    // The handle while a pending command is in flight, for its owner only.
    PGconn* PendingHandle() const { return FConn.get(); }
    // Checks a raw libpq result: passes rows and commands, raises the server's message otherwise.
    TPgResult Check(PGresult* raw);

    // A second session with the same parameters that counts a cursor's rows while
    // they are read; made at first use and closed with this session.
    TPgRowCounter& RowCounter();
    TPgRowCounter* ExistingRowCounter() const { return FRowCounter.get(); }

private:
    void RequireOpen() const;
    void ApplySessionSettings();
    static void ReceiveNotice(void* self, const PGresult* notice);

    struct TConnFree {
        void operator()(PGconn* conn) const { PQfinish(conn); }
    };
    struct TCancelFree {
        void operator()(PGcancel* cancel) const { PQfreeCancel(cancel); }
    };
    struct TRowCounterFree {
        void operator()(TPgRowCounter* counter) const;
    };

    TPgConnectParams FParams;
    std::unique_ptr<PGconn, TConnFree> FConn;
    std::unique_ptr<PGcancel, TCancelFree> FCancel;
    // Cancel comes from other threads while this one connects or closes.
    mutable std::mutex FCancelLock;
    QString FServerVersionFull;
    std::function<void(const QString&)> FNoticeHandler;
    TPgTypeCache FTypes;
    quint64 FNameCounter = 0;
    mutable std::function<void()> FCollectPending;
    std::unique_ptr<TPgRowCounter, TRowCounterFree> FRowCounter;
};

// A transaction block that rolls back unless committed.
class TPgTransaction {
public:
    explicit TPgTransaction(TPgConnection& connection,
                            TPgIsolation isolation = TPgIsolation::Default, bool readOnly = false)
        : FConnection(connection) {
        FConnection.Begin(isolation, readOnly);
    }
    ~TPgTransaction();
    TPgTransaction(const TPgTransaction&) = delete;
    TPgTransaction& operator=(const TPgTransaction&) = delete;

    void Commit();

private:
    TPgConnection& FConnection;
    bool FDone = false;
};

// Runs a statement under a savepoint of this name inside a transaction block, so that
// its failure leaves the block usable; outside a block it runs as it is. The statement's
// own failure is the one raised.
template <typename F> auto InSavepoint(TPgConnection& connection, const QString& name, F&& statement) {
    if (!connection.InTransaction())
        return statement();
    connection.Exec(QStringLiteral("SAVEPOINT ") + name);
    try {
        auto result = statement();
        connection.Exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
        return result;
    } catch (...) {
        try {
            connection.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
            connection.Exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
        } catch (...) {
            // A lost connection has dropped the block; the first failure tells why.
        }
        throw;
    }
}

// The server's message of a failed result (primary text, then DETAIL and HINT lines).
QString PgResultMessage(const PGresult* result, const PGconn* conn);
