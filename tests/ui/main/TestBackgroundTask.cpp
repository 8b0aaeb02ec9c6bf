/*
 * Checks RunOffThread and RunWaiting. Work runs on a worker thread, and its results and failures
 * come back on the GUI thread. A result whose context object is gone is dropped. Waiting keeps
 * handling events and rethrows the work's exception.
 */
#include "ui/main/UBackgroundTask.h"

#include "app/UException.h"
#include "support/UQtPrint.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

TEST(BackgroundTask, DeliversResultsAndFailuresOnTheGuiThread) {
    QObject context;
    const QThread* gui = QThread::currentThread();
    const QThread* worker = nullptr;
    const QThread* deliveredOn = nullptr;
    int result = 0;
    QString failure;
    RunOffThread<int>(
        &context,
        [&] {
            worker = QThread::currentThread();
            return 42;
        },
        [&](int value) {
            deliveredOn = QThread::currentThread();
            result = value;
        });
    RunOffThread(
        &context, [] { throw TException("server gone"); }, [] { ADD_FAILURE() << "done ran"; },
        [&](const QString& message) { failure = message; });
    // The checks below read values set by the deliveries, so they rely on those deliveries having
    // run by the time this answers true within 10 seconds.
    ASSERT_TRUE(BackgroundTask::WaitForAll(10000));

    EXPECT_NE(worker, gui);
    EXPECT_EQ(deliveredOn, gui);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(failure, "server gone");
}

TEST(BackgroundTask, DropsTheResultWhenItsWindowIsGone) {
    auto context = std::make_unique<QObject>();
    bool delivered = false;
    RunOffThread<int>(
        context.get(),
        [] {
            // The sleep keeps the work busy until the context is deleted below, so the delivery
            // finds its context gone.
            QThread::msleep(50);
            return 1;
        },
        [&](int) { delivered = true; });
    context.reset();
    ASSERT_TRUE(BackgroundTask::WaitForAll(10000));
    EXPECT_FALSE(delivered);
}

TEST(BackgroundTask, WaitingKeepsHandlingEventsAndRaisesTheWorksFailure) {
    bool timerFired = false;
    // A zero-delay timer fires only when events are handled, so timerFired proves that RunWaiting
    // keeps the event loop turning while it waits.
    QTimer::singleShot(0, [&] { timerFired = true; });
    EXPECT_EQ(RunWaiting<int>([] {
                  QThread::msleep(100);
                  return 7;
              }),
              7);
    EXPECT_TRUE(timerFired);
    try {
        // A TException thrown on the worker reaches the caller with its message.
        RunWaiting([] { throw TException("no route to host"); });
        FAIL() << "no error";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "no route to host");
    }
}
