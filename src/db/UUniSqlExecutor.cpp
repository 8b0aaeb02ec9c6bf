/*
 * Runs SQL text through a script object on the executor's connection and logs each text first. On
 * failure it raises the script's last error with its SQL state, or the original exception when the
 * script has none.
 */
#include "db/UUniSqlExecutor.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "platform/UPgScript.h"

TUniSqlExecutor::TUniSqlExecutor() : FScript(std::make_unique<TPgScript>()) {}

TUniSqlExecutor::~TUniSqlExecutor() = default;

bool TUniSqlExecutor::Execute(const QString& sql) {
    TLog::GetLogger().Debug(sql);
    FSuccess = true;
    // The connection is set again on every call, so the current FConnection is the one used.
    FScript->SetConnection(FConnection);
    try {
        FScript->Execute(sql);
    } catch (const TException& e) {
        FSuccess = false;
        const auto& failure = FScript->LastError();
        throw failure ? TException(failure->Message, failure->SqlState) : e;
    }
    return FSuccess;
}
