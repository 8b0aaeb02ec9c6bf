/*
 * Hands full blocks from the caller's thread to a sender thread, which writes them through its own
 * TPgCopyIn. Both threads share a queue of at most four blocks, one mutex and one condition
 * variable that each change notifies. A send failure is stored and the queue cleared; the caller's
 * next Queue or End raises it. End and Abort join the sender before touching the copy themselves.
 */
#include "platform/UPgCopyPump.h"

namespace {

constexpr qsizetype BlockSize = 256 * 1024;
constexpr size_t MaxQueuedBlocks = 4;

} // namespace

TPgCopyPump::TPgCopyPump(TPgConnection& connection, const QString& copySql)
    : TPgCopyInput(BlockSize), FCopy(std::make_unique<TPgCopyIn>(connection, copySql)) {
    // The extra quarter takes the row that carries a block past its size without regrowing.
    FBlock.reserve(BlockSize + BlockSize / 4);
    FSender = std::thread([this] { Send(); });
    FActive = true;
}

TPgCopyPump::~TPgCopyPump() {
    if (FActive)
        Abort(QStringLiteral("the copy was left unfinished"));
}

void TPgCopyPump::BlockFull() {
    QByteArray full;
    full.reserve(BlockSize + BlockSize / 4);
    full.swap(FBlock);
    Queue(std::move(full));
}

void TPgCopyPump::Queue(QByteArray block) {
    std::unique_lock lock(FMutex);
    // With four blocks waiting, the caller sleeps until the sender takes one, unless sending
    // failed.
    FChanged.wait(lock, [this] { return FQueue.size() < MaxQueuedBlocks || FSendError; });
    if (FSendError) {
        lock.unlock();
        RaiseSendError();
    }
    FQueue.push_back(std::move(block));
    FChanged.notify_all();
}

// The sender thread: the only user of the connection until StopSending.
void TPgCopyPump::Send() {
    for (;;) {
        QByteArray block;
        {
            std::unique_lock lock(FMutex);
            FChanged.wait(lock, [this] { return !FQueue.empty() || FClosing; });
            // Blocks still queued are sent before closing ends the thread, so End loses none.
            if (FQueue.empty())
                return;
            block = std::move(FQueue.front());
            FQueue.pop_front();
            FChanged.notify_all();
        }
        try {
            FCopy->PutData(block);
        } catch (...) {
            std::lock_guard lock(FMutex);
            FSendError = std::current_exception();
            // Clearing and notifying wakes a caller waiting in Queue, which then raises this
            // error.
            FQueue.clear();
            FChanged.notify_all();
            return;
        }
    }
}

void TPgCopyPump::StopSending() {
    {
        std::lock_guard lock(FMutex);
        FClosing = true;
        FChanged.notify_all();
    }
    if (FSender.joinable())
        FSender.join();
}

// Ends the copy on a send failure; the server's message is the one to raise.
void TPgCopyPump::RaiseSendError() {
    FActive = false;
    StopSending();
    FBlock.clear();
    std::rethrow_exception(FSendError);
}

qint64 TPgCopyPump::End() {
    CheckActive();
    if (!FBlock.isEmpty())
        Queue(std::exchange(FBlock, QByteArray()));
    FActive = false;
    StopSending();
    if (FSendError)
        std::rethrow_exception(FSendError);
    return FCopy->End();
}

void TPgCopyPump::Abort(const QString& reason) {
    FBlock.clear();
    if (!FActive)
        return;
    FActive = false;
    {
        std::lock_guard lock(FMutex);
        // The server discards these rows anyway, so the sender stops without sending them.
        FQueue.clear();
    }
    StopSending();
    FCopy->Abort(reason);
}
