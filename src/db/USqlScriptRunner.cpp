/*
 * Runs a script by splitting it into statements and executing them in order on one connection. It
 * keeps a running total of affected rows and reports progress each time the total crosses a
 * multiple of 1000. Every statement but the last runs through Exec and its result is dropped. The
 * last one is opened in the rows query so that its rows can be read afterwards. Stop sets a flag
 * that is checked between statements and cancels the statement that is running; Run turns any
 * exception into the outcome's error and line, or into Stopped.
 */
#include "db/USqlScriptRunner.h"

#include "app/UException.h"
#include "platform/UPgConnection.h"
#include "platform/UPgQuery.h"
#include "platform/UPgScriptSplitter.h"

namespace {

// Statements whose rows are the rows they wrote (INSERT ... RETURNING and the like).
bool WritesRows(const QString& commandTag) {
    static const QStringList Writers = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                        QStringLiteral("DELETE"), QStringLiteral("MERGE")};
    // Only the first word of the command tag decides, so "INSERT 0 5" counts as INSERT.
    return Writers.contains(commandTag.section(QLatin1Char(' '), 0, 0));
}

} // namespace

TSqlScriptRunner::TSqlScriptRunner(TPgConnection& connection, TPgQuery& rows)
    : FConnection(connection), FRows(rows) {}

void TSqlScriptRunner::Stop() {
    FStop = true;
    FConnection.Cancel();
}

void TSqlScriptRunner::Add(TSqlRunOutcome& outcome, qint64 affected) {
    // Counts of zero or below add nothing and trigger no progress report.
    if (affected <= 0)
        return;
    const qint64 before = outcome.Affected;
    outcome.Affected += affected;
    // Example: going from 950 to 1050 reports once, since 1050/1000 = 1 is more than 950/1000 = 0.
    // Adding 2500 to 1050 also reports only once, at 3550.
    if (FOnProgress && outcome.Affected / 1000 > before / 1000)
        FOnProgress(outcome.Affected);
}

TSqlRunOutcome TSqlScriptRunner::Run(const QString& script) {
    // Cleared so that a Stop left over from an earlier run does not end this one.
    FStop = false;
    TSqlRunOutcome outcome;
    int line = 1;
    try {
        // Rows from an earlier run are released before the connection is opened, and then the
        // query is tied to that connection.
        FRows.Close();
        FConnection.Open();
        FRows.SetConnection(&FConnection);
        const auto statements = SplitPgScript(script);
        for (size_t i = 0; i < statements.size(); ++i) {
            if (FStop) {
                outcome.Stopped = true;
                break;
            }
            // Recorded before running, so the catch reports the line of the statement that failed.
            line = statements[i].Line;
            if (i + 1 == statements.size()) {
                FRows.Open(statements[i].Text);
                outcome.HasRows = FRows.ReturnsRows();
                // A statement that returns rows adds to the total only when it writes them, so the
                // rows of a SELECT are never counted as affected.
                if (!outcome.HasRows || WritesRows(FRows.CommandTag()))
                    Add(outcome, FRows.RowsAffected());
                // Rows that came back stay open to be read while scrolling; otherwise the query is
                // closed.
                if (!outcome.HasRows)
                    FRows.Close();
            } else {
                const TPgResult result = FConnection.Exec(statements[i].Text);
                if (!result.HasRows() || WritesRows(result.CommandTag()))
                    Add(outcome, result.RowsAffected());
            }
        }
    } catch (const std::exception& e) {
        outcome.HasRows = false;
        // A cancel caused by Stop comes back as an exception; with the flag set it counts as
        // stopped rather than as an error.
        if (FStop) {
            outcome.Stopped = true;
        } else {
            // A TException gives its own message; any other exception gives what(), read as UTF-8.
            const auto* failure = dynamic_cast<const TException*>(&e);
            outcome.Error = failure ? failure->Message() : QString::fromUtf8(e.what());
            outcome.ErrorLine = line;
        }
    }
    return outcome;
}
