#pragma once

#include "platform/UPgConnection.h"
#include "platform/UPgParams.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Counts a query's rows on a session of its own while the session that runs the
// query reads them. The count runs in the snapshot that the reading transaction
// exported, so it is exactly the number of rows read. The counting session logs
// on at the first count and serves every later one until the counter goes; each
// count runs on a thread of its own, one count at a time. A count is known by the
// ticket Start gives; a ticket of an earlier count is simply finished.
class TPgRowCounter {
public:
    explicit TPgRowCounter(TPgConnectParams params) : FSession(std::move(params)) {}
    ~TPgRowCounter();
    TPgRowCounter(const TPgRowCounter&) = delete;
    TPgRowCounter& operator=(const TPgRowCounter&) = delete;

    // False once logging on has failed: a refused logon is not tried again.
    bool CanCount() const { return !FLogonFailed; }
    // Starts counting the rows of countSql (a statement giving one count) in the
    // exported snapshot; a count still running is abandoned first.
    quint64 Start(const QString& snapshot, const QString& countSql, const TPgParams& params);
    // True once the count has ended, with its rows or without. Never blocks.
    bool Finished(quint64 ticket) const;
    // Waits for the count; its rows, or nullopt with the reason in error.
    std::optional<qint64> Wait(quint64 ticket, QString* error = nullptr);
    // Waits until the count has taken the snapshot over or given up, so that the
    // exporting transaction may end, then stops the count and waits for its thread.
    void Abandon(quint64 ticket);

private:
    void Run(const QString& snapshot, const QString& countSql, const TPgParams& params);
    bool TakeSnapshot(const QString& snapshot, QString& error);
    void Join();

    TPgConnection FSession; // touched by the count's thread only while it runs
    std::thread FThread;
    quint64 FTicket = 0;
    std::atomic<bool> FLogonFailed = false;
    std::atomic<bool> FStopping = false;
    std::atomic<bool> FFinished = true;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    bool FSnapshotTaken = true; // the snapshot step is over, taken or not
    bool FCounting = false;     // the count statement may be running
    std::optional<qint64> FRows;
    QString FError;
};
