/*
 * Runs a split script statement by statement, in order, on the connection. Earlier statements go
 * through Exec, and only the latest row set among them is kept. The final statement opens on the
 * rows query, which falls back to that kept set when it returns none. A TException is recorded
 * with the statement's place, passed to the handler and rethrown.
 */
#include "UPgScript.h"

#include "app/UException.h"
#include "platform/UPgConnection.h"
#include "platform/UPgQuery.h"
#include "platform/UPgScriptSplitter.h"

void TPgScript::Execute(const QString& script) {
    if (!FConnection)
        throw TException(QStringLiteral("The script has no database connection."));
    FExecuted = 0;
    FLastError.reset();
    if (FRowsQuery) {
        // Closing first drops the rows of an earlier run before the query is pointed at the
        // script's connection.
        FRowsQuery->Close();
        FRowsQuery->SetConnection(FConnection);
    }

    auto statements = SplitPgScript(script);
    // Earlier statements' rows are kept whole; only the final statement can stream.
    TPgResult lastRows;
    for (size_t i = 0; i < statements.size(); ++i) {
        const TPgStatementText& statement = statements[i];
        bool final = i + 1 == statements.size();
        try {
            if (final && FRowsQuery) {
                FRowsQuery->Open(statement.Text);
                if (!FRowsQuery->ReturnsRows() && lastRows)
                    FRowsQuery->OpenResult(std::move(lastRows));
            } else {
                TPgResult result = FConnection->Exec(statement.Text);
                if (FRowsQuery && result.HasRows())
                    lastRows = std::move(result);
            }
        } catch (const TException& e) {
            FLastError = TPgScriptError{static_cast<int>(i), statement.Line, statement.Text,
                                        e.Message(), e.SqlState()};
            if (FOnError)
                FOnError(*FLastError);
            throw;
        }
        ++FExecuted;
    }
}
