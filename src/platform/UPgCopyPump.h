#pragma once

#include "platform/UPgCopy.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

// A copy whose data goes to the server from a thread of its own, so the caller can
// read its next rows while the server parses the last ones. At most a few blocks
// wait, so memory stays bounded. Once the server refused data, the next block
// raises its message.
class TPgCopyPump : public TPgCopyInput {
public:
    TPgCopyPump(TPgConnection& connection, const QString& copySql);
    ~TPgCopyPump() override;

    qint64 End() override;
    void Abort(const QString& reason) override;

private:
    void BlockFull() override;
    void Queue(QByteArray block);
    void Send();
    void StopSending();
    void RaiseSendError();

    std::unique_ptr<TPgCopyIn> FCopy;
    std::deque<QByteArray> FQueue;
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FClosing = false;
    std::exception_ptr FSendError;
    std::thread FSender;
};
