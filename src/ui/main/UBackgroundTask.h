#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// Long work (a query, a catalog read, a connect) runs on a thread of its own so the
// window never freezes. The work must not touch widgets; whatever connection it
// uses is left alone by the window until the work ends.
namespace BackgroundTask {
// Starts the work on a new thread; deliver runs afterwards on the GUI thread.
void Start(std::function<void()> work, std::function<void()> deliver);
// The message of a caught failure; empty for the silent abort.
QString FailureMessage(const std::exception_ptr& failure);
// Tasks started and not yet delivered.
int Pending();
// Handles events until no task is pending or the time is up; false on timeout.
bool WaitForAll(int timeoutMs);
} // namespace BackgroundTask

// Runs work off the GUI thread and hands its result to done, or its failure's
// message to failed, back on the GUI thread; neither runs when context is gone by then.
template <class T>
void RunOffThread(QObject* context, std::function<T()> work, std::function<void(T)> done,
                  std::function<void(const QString&)> failed = {}) {
    struct TOutcome {
        std::optional<T> Result;
        std::exception_ptr Failure;
    };
    auto outcome = std::make_shared<TOutcome>();
    QPointer<QObject> guard(context);
    BackgroundTask::Start(
        [outcome, work = std::move(work)] {
            try {
                outcome->Result.emplace(work());
            } catch (...) {
                outcome->Failure = std::current_exception();
            }
        },
        [outcome, guard, done = std::move(done), failed = std::move(failed)] {
            if (!guard)
                return;
            if (outcome->Failure) {
                if (failed)
                    failed(BackgroundTask::FailureMessage(outcome->Failure));
            } else {
                done(std::move(*outcome->Result));
            }
        });
}

// The same for work without a result.
void RunOffThread(QObject* context, std::function<void()> work, std::function<void()> done,
                  std::function<void(const QString&)> failed = {});

// Runs work off the GUI thread and waits for it here while the window keeps
// painting (clicks and keys wait until it ends); answers the result or raises the
// work's own failure. For short steps written in line, such as a connect.
template <class T> T RunWaiting(std::function<T()> work);
void RunWaiting(std::function<void()> work);

namespace BackgroundTask {
// Runs work on a new thread and handles paint events here until it ends.
void Wait(std::function<void()> work);
} // namespace BackgroundTask

template <class T> T RunWaiting(std::function<T()> work) {
    std::optional<T> result;
    std::exception_ptr failure;
    BackgroundTask::Wait([&] {
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}
