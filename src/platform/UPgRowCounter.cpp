/*
 * Runs each row count on a worker thread over the counter's own session, which first imports the
 * reading transaction's exported snapshot. Start joins any earlier thread, resets the state shared
 * with Run and hands out a new ticket. Run signals through FMutex and FChanged once the snapshot
 * step is over, then publishes the rows or the error. Abandon waits for that signal before it
 * cancels a running count and joins.
 */
#include "UPgRowCounter.h"

#include "app/UException.h"

#include <system_error>

namespace {

QString MessageOf(const std::exception& error) {
    if (const auto* known = dynamic_cast<const TException*>(&error))
        return known->Message();
    return QString::fromUtf8(error.what());
}

} // namespace

TPgRowCounter::~TPgRowCounter() {
    Abandon(FTicket);
}

quint64 TPgRowCounter::Start(const QString& snapshot, const QString& countSql,
                             const TPgParams& params) {
    // Joins the previous thread first, since assigning a new thread over a joinable std::thread
    // would terminate the program.
    Abandon(FTicket);
    if (FLogonFailed)
        return 0;
    FStopping = false;
    FFinished = false;
    {
        std::lock_guard lock(FMutex);
        FSnapshotTaken = false;
        FCounting = false;
        FRows.reset();
        FError.clear();
    }
    ++FTicket;
    try {
        FThread = std::thread([this, snapshot, countSql, params] { Run(snapshot, countSql, params); });
    } catch (const std::system_error&) {
        std::lock_guard lock(FMutex);
        // With no thread made, both steps are marked over so no wait hangs; 0 tells the caller no
        // count runs.
        FSnapshotTaken = true;
        FFinished = true;
        return 0;
    }
    return FTicket;
}

bool TPgRowCounter::Finished(quint64 ticket) const {
    return ticket != FTicket || FFinished;
}

std::optional<qint64> TPgRowCounter::Wait(quint64 ticket, QString* error) {
    if (ticket != FTicket) {
        if (error)
            *error = QStringLiteral("a later count took its place");
        return std::nullopt;
    }
    Join();
    std::lock_guard lock(FMutex);
    if (error)
        *error = FError;
    return FRows;
}

void TPgRowCounter::Abandon(quint64 ticket) {
    if (ticket != FTicket || !FThread.joinable())
        return;
    FStopping = true;
    {
        std::unique_lock lock(FMutex);
        // The exporting transaction must stay open until the snapshot has been imported, so this
        // waits for Run to pass that step.
        FChanged.wait(lock, [this] { return FSnapshotTaken; });
        // The cancel handle was made at logon, before the snapshot step ended.
        if (FCounting && !FFinished)
            FSession.Cancel();
    }
    Join();
}

void TPgRowCounter::Join() {
    if (FThread.joinable())
        FThread.join();
}

bool TPgRowCounter::TakeSnapshot(const QString& snapshot, QString& error) {
    try {
        if (!FSession.IsConnected()) {
            try {
                FSession.Open();
            } catch (...) {
                // Recorded before rethrowing, so no later Start logs on again; the outer catch
                // still takes the message.
                FLogonFailed = true;
                throw;
            }
        }
        // PostgreSQL imports a snapshot only as the first statement of a REPEATABLE READ or
        // SERIALIZABLE transaction, so a transaction left open is rolled back first.
        if (FSession.InTransaction())
            FSession.Rollback();
        FSession.Exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        // The statement takes no parameters: the identifier goes in as a literal.
        FSession.Exec(QStringLiteral("SET TRANSACTION SNAPSHOT ") + FSession.EscapeLiteral(snapshot));
        // The copy beside keeps the cores busy; parallel workers would take them from it.
        FSession.Exec(QStringLiteral("SET LOCAL max_parallel_workers_per_gather = 0"));
        return true;
    } catch (const std::exception& failure) {
        error = MessageOf(failure);
    }
    try {
        if (FSession.IsConnected() && FSession.InTransaction())
            FSession.Rollback();
    } catch (const std::exception&) {
        // The next count begins with a rollback or a new logon.
    }
    return false;
}

void TPgRowCounter::Run(const QString& snapshot, const QString& countSql,
                        const TPgParams& params) {
    QString error;
    std::optional<qint64> rows;
    const bool taken = TakeSnapshot(snapshot, error);
    bool counting = false;
    {
        std::lock_guard lock(FMutex);
        // Decided under the lock, so Abandon sees either no count or FCounting set and cancels it;
        // a stop asked before this point skips the count.
        counting = taken && !FStopping;
        FCounting = counting;
        FSnapshotTaken = true;
    }
    FChanged.notify_all();
    if (counting) {
        try {
            rows = FSession.Exec(countSql, params).Raw(0, 0).toLongLong();
        } catch (const std::exception& failure) {
            error = MessageOf(failure);
        }
    }
    // The transaction only reads, so it is rolled back whether the count succeeded, failed or
    // never ran.
    if (taken) {
        try {
            FSession.Rollback();
        } catch (const std::exception&) {
            // The next count begins with a rollback or a new logon.
        }
    }
    std::lock_guard lock(FMutex);
    // A stop asked at any time drops the result, even that of a count that finished.
    FRows = FStopping ? std::nullopt : rows;
    FError = FStopping ? QStringLiteral("stopped") : error;
    FCounting = false;
    FFinished = true;
}
