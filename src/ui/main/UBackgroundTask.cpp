/*
 * Implements the thread helpers. Start runs work on a new QThread and delivers on the GUI thread,
 * counting each task until its delivery has run. Wait holds the caller in a local event loop that
 * skips user input until the thread ends. The untyped RunOffThread and RunWaiting wrap work
 * without a result as work that returns true, so they reuse the templates.
 */
#include "ui/main/UBackgroundTask.h"

#include "app/UException.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <atomic>

namespace {
std::atomic<int> PendingTasks{0};
} // namespace

void BackgroundTask::Start(std::function<void()> work, std::function<void()> deliver) {
    // The count rises before the thread exists and falls only in the delivery, so Pending also
    // covers the time between the work ending and its delivery.
    ++PendingTasks;
    QThread* thread = QThread::create(std::move(work));
    // Delivered on the GUI thread once the thread has ended.
    QObject::connect(thread, &QThread::finished, QCoreApplication::instance(),
                     [thread, deliver = std::move(deliver)] {
                         --PendingTasks;
                         // deleteLater rather than delete, since the thread object is still
                         // sending the signal that invoked this lambda.
                         thread->deleteLater();
                         deliver();
                     });
    thread->start();
}

QString BackgroundTask::FailureMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TException& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

int BackgroundTask::Pending() {
    return PendingTasks;
}

bool BackgroundTask::WaitForAll(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (PendingTasks > 0) {
        if (deadline.hasExpired())
            return false;
        // Handling events is what lets the queued deliveries run and lower the count; without it
        // the loop could only time out.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

void BackgroundTask::Wait(std::function<void()> work) {
    QThread* thread = QThread::create(std::move(work));
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // wait() makes sure the thread has fully stopped before it is deleted.
    thread->wait();
    delete thread;
}

void RunOffThread(QObject* context, std::function<void()> work, std::function<void()> done,
                  std::function<void(const QString&)> failed) {
    RunOffThread<bool>(
        context,
        [work = std::move(work)] {
            work();
            return true;
        },
        [done = std::move(done)](bool) { done(); }, std::move(failed));
}

void RunWaiting(std::function<void()> work) {
    RunWaiting<bool>([work = std::move(work)] {
        work();
        return true;
    });
}
