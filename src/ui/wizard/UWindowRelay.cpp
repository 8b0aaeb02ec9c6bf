/*
 * Gathers steps and progress from a worker thread under one lock and runs them on the relay's own
 * thread. Post and SetProgress store the work, and Request decides whether to run it now, queue
 * it, or hold it back. Deliver takes everything out under the lock, then runs the queued steps in
 * order and the latest progress last.
 */
#include "ui/wizard/UWindowRelay.h"

#include <QTimer>

namespace {
// In milliseconds, so non-urgent deliveries come at most ten times a second.
constexpr int DeliveryInterval = 100;
}

TWindowRelay::TWindowRelay(QObject* parent) : QObject(parent) {
    FSinceDelivery.start();
}

void TWindowRelay::Post(TStep step, bool urgent) {
    {
        std::lock_guard lock(FLock);
        // Progress reported before the step is shown before it.
        if (FProgress)
            FSteps.push_back(std::move(FProgress));
        // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly.
        FProgress = nullptr;
        FSteps.push_back(std::move(step));
    }
    Request(urgent);
}

void TWindowRelay::SetProgress(TStep step) {
    {
        std::lock_guard lock(FLock);
        FProgress = std::move(step);
    }
    Request(false);
}

void TWindowRelay::Request(bool urgent) {
    // Called on the relay's own thread, the work runs synchronously.
    if (QThread::currentThread() == thread()) {
        Deliver();
        return;
    }
    std::lock_guard lock(FLock);
    // A call is already queued, and it will take everything stored so far.
    if (FQueued)
        return;
    if (!urgent && FSinceDelivery.elapsed() < DeliveryInterval) {
        // Held back for now; the next Deliver sees FLate and schedules a follow-up.
        FLate = true;
        return;
    }
    FQueued = true;
    QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void TWindowRelay::Deliver() {
    std::vector<TStep> steps;
    TStep progress;
    bool late = false;
    {
        std::lock_guard lock(FLock);
        steps.swap(FSteps);
        progress = std::move(FProgress);
        FProgress = nullptr;
        late = FLate;
        FLate = false;
        FQueued = false;
        // The interval is measured from this delivery, so a report 40 ms later is held back.
        FSinceDelivery.restart();
    }
    for (const TStep& step : steps)
        step();
    if (progress)
        progress();
    // A report held back by the interval still arrives when the worker falls silent.
    if (late)
        QTimer::singleShot(DeliveryInterval, this, [this] { Deliver(); });
}
