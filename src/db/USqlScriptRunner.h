#pragma once

#include <QString>
#include <atomic>
#include <functional>

class TPgConnection;
class TPgQuery;

// What running a script came to.
struct TSqlRunOutcome {
    qint64 Affected = 0;  // rows written by the statements that ran
    bool HasRows = false; // the last statement returned rows; they are in the rows query
    bool Stopped = false; // the user stopped it
    QString Error;        // the failing statement's message; empty when none failed
    int ErrorLine = 0;    // line of the script where the failing statement begins
};

// Runs the SQL window's text statement by statement on a connection. Whether a
// statement's rows are shown is decided by the server's result, not by its first
// word: the rows of the last statement, when it returns any, stay in the rows query
// to be read as the user scrolls. A failing statement aborts the rest.
class TSqlScriptRunner {
public:
    TSqlScriptRunner(TPgConnection& connection, TPgQuery& rows);

    // Called from the running thread whenever the total of affected rows passes a
    // multiple of 1000.
    void SetOnProgress(std::function<void(qint64 affected)> progress) {
        FOnProgress = std::move(progress);
    }
    // Connects when needed; never raises: failures come back in the outcome.
    TSqlRunOutcome Run(const QString& script);
    // From any thread: cancels the statement running now and the ones after it.
    void Stop();

private:
    void Add(TSqlRunOutcome& outcome, qint64 affected);

    TPgConnection& FConnection;
    TPgQuery& FRows;
    std::function<void(qint64)> FOnProgress;
    std::atomic<bool> FStop{false};
};
