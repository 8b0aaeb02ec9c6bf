/*
 * Wraps one libpq session. Open passes the parameters as keyword arrays, connects, installs the
 * notice receiver, applies the session settings and then makes the cancel handle; Close drops
 * these again. Exec, Prepare and ExecPrepared each require an open handle and first collect any
 * pending command. They then hand libpq's result to Check, which passes successful results and
 * turns COPY states and errors into TException. FCancelLock guards the cancel handle that Cancel
 * uses from other threads. TPgTransaction pairs Begin with Commit, or with a rollback in its
 * destructor.
 */
#include "UPgConnection.h"

#include "app/UException.h"
#include "platform/UPgRowCounter.h"

#include <QByteArrayList>
#include <utility>

namespace {

// A null text from libpq becomes an empty string.
QString Trimmed(const char* text) {
    return QString::fromUtf8(text ? text : "").trimmed();
}

QString ConnectionMessage(const PGconn* conn) {
    QString message = conn ? Trimmed(PQerrorMessage(conn)) : QString();
    return message.isEmpty() ? QStringLiteral("lost the connection to the database server")
                             : message;
}

// The text quoted by libpq's escape (PQescapeIdentifier or PQescapeLiteral).
QString Escaped(PGconn* conn, char* (*escape)(PGconn*, const char*, size_t), const QString& text) {
    const QByteArray bytes = text.toUtf8();
    char* escaped = escape(conn, bytes.constData(), size_t(bytes.size()));
    // A null result means libpq could not quote the text; the connection's message explains why.
    if (!escaped)
        throw TException(ConnectionMessage(conn));
    QString result = QString::fromUtf8(escaped);
    // The buffer belongs to libpq and must be released with PQfreemem, so it is copied into a
    // QString first.
    PQfreemem(escaped);
    return result;
}

// Each text starts with a space so it can follow BEGIN; Default adds nothing, which leaves the
// server's own level in force.
const char* IsolationText(TPgIsolation isolation) {
    switch (isolation) {
    case TPgIsolation::ReadCommitted:
        return " ISOLATION LEVEL READ COMMITTED";
    case TPgIsolation::RepeatableRead:
        return " ISOLATION LEVEL REPEATABLE READ";
    case TPgIsolation::Serializable:
        return " ISOLATION LEVEL SERIALIZABLE";
    case TPgIsolation::Default:
        break;
    }
    return "";
}

// A COPY started through Exec cannot be served there: end it so the session stays usable.
void EndUnexpectedCopy(PGconn* conn, ExecStatusType status) {
    // The input side is ended with an error text so the server aborts the copy. The output side is
    // then drained.
    if (status == PGRES_COPY_IN || status == PGRES_COPY_BOTH)
        PQputCopyEnd(conn, "COPY is not supported here");
    if (status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
        char* buffer = nullptr;
        while (PQgetCopyData(conn, &buffer, 0) > 0)
            PQfreemem(buffer);
    }
    // Reading results until null leaves the connection ready for the next command.
    while (PGresult* rest = PQgetResult(conn))
        PQclear(rest);
}

} // namespace

QString PgResultMessage(const PGresult* result, const PGconn* conn) {
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // A result without a primary field is a failure on the client side, so the whole message is
    // used, and failing that the connection's.
    if (!primary) {
        QString message = result ? Trimmed(PQresultErrorMessage(result)) : QString();
        return message.isEmpty() ? ConnectionMessage(conn) : message;
    }
    QString message = QString::fromUtf8(primary);
    if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
        message += QStringLiteral("\nDETAIL:  ") + QString::fromUtf8(detail);
    if (const char* hint = PQresultErrorField(result, PG_DIAG_MESSAGE_HINT))
        message += QStringLiteral("\nHINT:  ") + QString::fromUtf8(hint);
    return message;
}

TPgConnection::~TPgConnection() {
    // Close also collects any pending command before the handle goes.
    Close();
}

void TPgConnection::SetParams(const TPgConnectParams& params) {
    // Equal parameters keep the session open; different ones close it, and the next Open uses the
    // new ones.
    if (params == FParams)
        return;
    Close();
    FParams = params;
}

void TPgConnection::Open() {
    // A broken handle is not connected, so Close drops it before a fresh connect.
    if (IsConnected())
        return;
    Close();

    // Keyword arrays, never a conninfo string: no value can inject another keyword,
    // and the password never passes through any text that could reach a message.
    QByteArrayList keys, values;
    // Empty values are left out, so libpq's defaults and environment fill them.
    auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) {
            keys << key;
            values << value.toUtf8();
        }
    };
    add("host", FParams.Host);
    add("port", FParams.Port > 0 ? QString::number(FParams.Port) : QString());
    add("user", FParams.User);
    add("password", FParams.Password);
    add("dbname", FParams.Database);
    add("sslmode", FParams.SslMode);
    // connect_timeout is always sent: a value of 0 or less becomes 15 seconds.
    add("connect_timeout",
        QString::number(FParams.ConnectTimeout > 0 ? FParams.ConnectTimeout : 15));
    add("application_name", FParams.ApplicationName);
    add("client_encoding", QStringLiteral("UTF8"));
    std::vector<const char*> keyPtrs, valuePtrs;
    // The pointers stay valid while keys and values live, which lasts through PQconnectdbParams.
    for (int i = 0; i < keys.size(); ++i) {
        keyPtrs.push_back(keys[i].constData());
        valuePtrs.push_back(values[i].constData());
    }
    // The null entries end both arrays, as libpq's keyword form requires.
    keyPtrs.push_back(nullptr);
    valuePtrs.push_back(nullptr);

    // expand_dbname 0: dbname is taken as a plain name, never parsed as a connection string.
    FConn.reset(PQconnectdbParams(keyPtrs.data(), valuePtrs.data(), 0));
    if (PQstatus(FConn.get()) != CONNECTION_OK) {
        // The message is read before reset frees the handle it lives in.
        QString message = ConnectionMessage(FConn.get());
        FConn.reset();
        throw TException(message);
    }
    // The receiver is installed before the session settings run, so their notices already reach
    // the handler.
    PQsetNoticeReceiver(FConn.get(), &TPgConnection::ReceiveNotice, this);
    try {
        ApplySessionSettings();
    } catch (...) {
        // A session whose settings failed is closed rather than left half set up.
        Close();
        throw;
    }
    std::lock_guard lock(FCancelLock);
    // The cancel handle comes last, under the lock, so Cancel sees either no handle or one for a
    // fully set-up session.
    FCancel.reset(PQgetCancel(FConn.get()));
}

void TPgConnection::ApplySessionSettings() {
    TPgResult result =
        Exec(QStringLiteral("SELECT pg_catalog.set_config('DateStyle', 'ISO', false),"
                            " pg_catalog.set_config('IntervalStyle', 'postgres', false),"
                            " pg_catalog.set_config('extra_float_digits', '3', false),"
                            " pg_catalog.set_config('bytea_output', 'hex', false),"
                            " pg_catalog.set_config('standard_conforming_strings', 'on', false),"
                            // Money read and written in one form whatever each server's locale.
                            " pg_catalog.set_config('lc_monetary', 'C', false),"
                            " pg_catalog.version()"));
    // The seventh selected column, index 6, is version().
    FServerVersionFull = result.Value(0, 6);
}

void TPgConnection::CollectPending() const {
    if (FCollectPending)
        std::exchange(FCollectPending, {})();
}

void TPgConnection::Close() {
    // The pending result is taken first, while the handle still exists.
    CollectPending();
    FRowCounter.reset();
    {
        std::lock_guard lock(FCancelLock);
        FCancel.reset();
    }
    FConn.reset();
    FServerVersionFull.clear();
    // The type cache holds this server's catalog answers, so it goes with the session.
    FTypes.Clear();
}

bool TPgConnection::IsConnected() const {
    return FConn && PQstatus(FConn.get()) == CONNECTION_OK;
}

int TPgConnection::ServerVersion() const {
    return FConn ? PQserverVersion(FConn.get()) : 0;
}

QString TPgConnection::ParameterStatus(const QString& name) const {
    if (!FConn)
        return {};
    return QString::fromUtf8(PQparameterStatus(FConn.get(), name.toUtf8().constData()));
}

QString TPgConnection::Address() const {
    // Port 0 is left out: user "app", host "db", database "main" give "app@db:/main".
    if (!FConn)
        return FParams.User + QLatin1Char('@') + FParams.Host + QLatin1Char(':') +
               (FParams.Port > 0 ? QString::number(FParams.Port) : QString()) +
               QLatin1Char('/') + FParams.Database;
    PGconn* conn = FConn.get();
    return QString::fromUtf8(PQuser(conn)) + QLatin1Char('@') + QString::fromUtf8(PQhost(conn)) +
           QLatin1Char(':') + QString::fromUtf8(PQport(conn)) + QLatin1Char('/') +
           QString::fromUtf8(PQdb(conn));
}

void TPgConnection::RequireOpen() const {
    if (!FConn)
        throw TException(QStringLiteral("The database connection is not open."));
}

TPgResult TPgConnection::Check(PGresult* raw) {
    TPgResult result(raw);
    // A null result, from memory exhaustion or a lost connection, counts as a fatal error.
    switch (result ? result.Status() : PGRES_FATAL_ERROR) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
        return result;
    case PGRES_COPY_IN:
    case PGRES_COPY_OUT:
    case PGRES_COPY_BOTH:
        // The copy is ended before throwing, so the session stays usable afterwards.
        EndUnexpectedCopy(FConn.get(), result.Status());
        throw TException(QStringLiteral("COPY to or from the client is not supported here."));
    default: {
        const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
        // A result without a SQLSTATE gives an empty state.
        throw TException(PgResultMessage(raw, FConn.get()), QString::fromLatin1(state));
    }
    }
}

TPgResult TPgConnection::Exec(const QString& sql, const TPgParams& params) {
    RequireOpen();
    CollectPending();
    QByteArray text = sql.toUtf8();
    // With no types and no formats, the server infers the parameter types, and parameters and
    // results travel as text.
    return Check(PQexecParams(FConn.get(), text.constData(), params.Count(), nullptr,
                              params.Values(), nullptr, nullptr, 0));
}

void TPgConnection::Prepare(const QString& name, const QString& sql, int paramCount) {
    RequireOpen();
    CollectPending();
    // With null types, the server infers all paramCount parameter types.
    Check(PQprepare(FConn.get(), name.toUtf8().constData(), sql.toUtf8().constData(), paramCount,
                    nullptr));
}

TPgResult TPgConnection::ExecPrepared(const QString& name, const TPgParams& params) {
    RequireOpen();
    CollectPending();
    return Check(PQexecPrepared(FConn.get(), name.toUtf8().constData(), params.Count(),
                                params.Values(), nullptr, nullptr, 0));
}

void TPgConnection::Deallocate(const QString& name) {
    Exec(QStringLiteral("DEALLOCATE ") + EscapeIdentifier(name));
}

void TPgConnection::Begin(TPgIsolation isolation, bool readOnly) {
    // Begin(Serializable, true) sends "BEGIN ISOLATION LEVEL SERIALIZABLE READ ONLY".
    Exec(QStringLiteral("BEGIN") + QLatin1String(IsolationText(isolation)) +
         (readOnly ? QStringLiteral(" READ ONLY") : QString()));
}

void TPgConnection::Commit() {
    Exec(QStringLiteral("COMMIT"));
}

void TPgConnection::Rollback() {
    Exec(QStringLiteral("ROLLBACK"));
}

PGTransactionStatusType TPgConnection::TransactionStatus() const {
    // The pending command is collected first, so the status reflects its result.
    CollectPending();
    return FConn ? PQtransactionStatus(FConn.get()) : PQTRANS_UNKNOWN;
}

bool TPgConnection::InTransaction() const {
    auto status = TransactionStatus();
    // PQTRANS_ACTIVE, a command in progress, also counts as inside a block.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool TPgConnection::Cancel() {
    std::lock_guard lock(FCancelLock);
    // There is no handle before Open or after Close, and then there is nothing to cancel.
    if (!FCancel)
        return false;
    char error[256] = {};
    // PQcancel gives 1 when the request was sent; the error text is not used.
    return PQcancel(FCancel.get(), error, sizeof error) == 1;
}

QString TPgConnection::EscapeIdentifier(const QString& name) const {
    RequireOpen();
    return Escaped(FConn.get(), PQescapeIdentifier, name);
}

QString TPgConnection::EscapeLiteral(const QString& value) const {
    RequireOpen();
    return Escaped(FConn.get(), PQescapeLiteral, value);
}

std::vector<TFieldType> TPgConnection::FieldKinds(const std::vector<Oid>& types) {
    return FTypes.Kinds(*this, types);
}

TPgRowCounter& TPgConnection::RowCounter() {
    // Made on first use from a copy of the current parameters.
    if (!FRowCounter)
        FRowCounter.reset(new TPgRowCounter(FParams));
    return *FRowCounter;
}

// Defined here, where TPgRowCounter is complete, so the header needs only its forward declaration.
void TPgConnection::TRowCounterFree::operator()(TPgRowCounter* counter) const {
    delete counter;
}

QByteArray TPgConnection::NextObjectName(const char* prefix) {
    // Prefix "cur" gives "cur1", then "cur2"; Close does not reset the counter.
    return QByteArray(prefix) + QByteArray::number(++FNameCounter);
}

void TPgConnection::ReceiveNotice(void* self, const PGresult* notice) {
    auto* connection = static_cast<TPgConnection*>(self);
    // A notice carries no connection for the fallback message, so nullptr is passed.
    if (connection->FNoticeHandler)
        connection->FNoticeHandler(PgResultMessage(notice, nullptr));
}

TPgTransaction::~TPgTransaction() {
    if (FDone)
        return;
    // Any failure is caught here so the destructor never throws.
    try {
        if (FConnection.IsConnected())
            FConnection.Rollback();
    } catch (...) {
        // The session is going away or broken; nothing was committed.
    }
}

void TPgTransaction::Commit() {
    // FDone is set first, so a failed COMMIT is not followed by a ROLLBACK from the destructor.
    FDone = true;
    FConnection.Commit();
}
