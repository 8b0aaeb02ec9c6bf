#pragma once

#include <QString>
#include <functional>
#include <optional>

class TPgConnection;
class TPgQuery;

// The statement that stopped a script.
struct TPgScriptError {
    int Index = 0; // position among the script's statements, from 0
    int Line = 1;  // line of the script where the statement begins
    QString Statement;
    QString Message; // the server's message
    QString SqlState;
};

// Runs a script statement by statement, in order, each on its own (no
// transaction around the whole): a failing statement stops the script and the
// ones before it stay applied. With a rows query set, the rows of the last
// statement that returns rows can be read there; when that is the final
// statement and a query, they stream through a cursor.
class TPgScript {
public:
    explicit TPgScript(TPgConnection* connection = nullptr) : FConnection(connection) {}

    void SetConnection(TPgConnection* connection) { FConnection = connection; }
    void SetRowsQuery(TPgQuery* query) { FRowsQuery = query; }
    // Called with the failing statement before the failure is raised, e.g. to log it.
    void SetOnError(std::function<void(const TPgScriptError&)> handler) {
        FOnError = std::move(handler);
    }

    // Raises TException with the server's message (and SQLSTATE) of the first failure.
    void Execute(const QString& script);
    int ExecutedCount() const { return FExecuted; }
    const std::optional<TPgScriptError>& LastError() const { return FLastError; }

private:
    TPgConnection* FConnection;
    TPgQuery* FRowsQuery = nullptr;
    std::function<void(const TPgScriptError&)> FOnError;
    int FExecuted = 0;
    std::optional<TPgScriptError> FLastError;
};
