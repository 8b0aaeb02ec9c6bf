#pragma once

#include "platform/UPgParams.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

class TPgConnection;
class TPgCopyIn;

// "COPY ... FROM STDIN" (text format) whose data goes to the server from a thread
// of its own, so the caller can read its next rows while the server parses the
// last ones. The caller formats rows into blocks; at most a few blocks wait, so
// memory stays bounded. Like TPgCopyIn, the copy owns the connection until End or
// Abort, and one that is neither is aborted when it dies.
class TPgCopyPump {
public:
    TPgCopyPump(TPgConnection& connection, const QString& copySql);
    ~TPgCopyPump();
    TPgCopyPump(const TPgCopyPump&) = delete;
    TPgCopyPump& operator=(const TPgCopyPump&) = delete;

    // One row: std::nullopt is NULL. Raises the server's message once it refused data.
    void PutRow(const TPgParams& values);
    // Data already in the copy format: whole lines, each ending in a line feed.
    void PutData(QByteArrayView data);
    // Sends what is left and finishes; answers the rows the server took. Raises the
    // server's message when it refused the data (then nothing of this copy is stored).
    qint64 End();
    // Gives up; the server discards every row of this copy.
    void Abort(const QString& reason);
    bool IsActive() const { return FActive; }

private:
    void QueueFullBlock();
    void Queue(QByteArray block);
    void Send();
    void StopSending();
    void RaiseSendError();

    std::unique_ptr<TPgCopyIn> FCopy;
    QByteArray FBlock;
    std::deque<QByteArray> FQueue;
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FClosing = false;
    std::exception_ptr FSendError;
    std::thread FSender;
    bool FActive = false;
};
