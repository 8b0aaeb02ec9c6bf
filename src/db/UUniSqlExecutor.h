#pragma once

#include "db/USqlExecutor.h"

#include <memory>

class TPgConnection;
class TPgScript;

// Runs a script statement by statement on a connection it does not own. A
// failing statement stops the script; the ones before it stay applied.
class TUniSqlExecutor : public TSqlExecutor {
public:
    TUniSqlExecutor();
    ~TUniSqlExecutor() override;
    TUniSqlExecutor(const TUniSqlExecutor&) = delete;
    TUniSqlExecutor& operator=(const TUniSqlExecutor&) = delete;

    bool Execute(const QString& sql) override;
    void SetConnection(TPgConnection* connection) { FConnection = connection; }
    TPgConnection* Connection() const { return FConnection; }

private:
    std::unique_ptr<TPgScript> FScript;
    TPgConnection* FConnection = nullptr;
    bool FSuccess = false;
};
