#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <functional>
#include <mutex>
#include <vector>

// Carries what a copy's worker thread reports to the window thread: steps are queued
// under a lock and delivered in order by a queued call, at most ten times a second
// (at once when urgent or when already on the window thread). The latest progress
// replaces the one before it.
class TWindowRelay : public QObject {
public:
    using TStep = std::function<void()>;

    explicit TWindowRelay(QObject* parent = nullptr);

    void Post(TStep step, bool urgent = false);
    void SetProgress(TStep step);
    // Delivers whatever waits; window thread only.
    void Deliver();

private:
    void Request(bool urgent);

    std::mutex FLock;
    std::vector<TStep> FSteps;
    TStep FProgress;
    bool FQueued = false;
    bool FLate = false;
    QElapsedTimer FSinceDelivery;
};
