#pragma once

#include "app/UCmdLineProcessor.h"

class TDBObjectFactory;

// The command line of a database copier: logs on to the source and target databases,
// then runs a workspace, one session file or one SQL script file.
class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
public:
    using TCmdLineProcessor::TCmdLineProcessor;

    void SetSourceDBFactory(TDBObjectFactory* factory) { FSourceDBFactory = factory; }
    void SetTargetDBFactory(TDBObjectFactory* factory) { FTargetDBFactory = factory; }

protected:
    bool DoExecute() override;

private:
    // Whether a parameter name contains "database" or "server" (without regard to
    // case) for this side ("source" or "target"): the shared ones serve both sides,
    // "source_..." and "target_..." only their own.
    bool HasLogonParams(const QString& side) const;
    // For either side.
    bool HasLogonParams() const;
    bool SessionHasSection(const QString& section) const;
    bool CheckBeforeLogon();
    // Raises at the first parameter whose name neither the processor nor a logon reads.
    void CheckParameterNames() const;
    bool LogonDBs();
    bool LogsOnBothAtOnce() const;
    bool LogonBothFromIni();
    bool LogonSource(bool fromParams);
    bool LogonTarget(bool fromParams);
    bool LogonFromCmdLine(TDBObjectFactory& factory, const QString& side);
    bool LogonFromIni(TDBObjectFactory& factory, const QString& section);
    // Logs on for the session about to run; false when that fails (it is logged).
    bool LogonForSession();
    // Logs where the session reads and writes: user@host:port/database of each side.
    void LogConnections() const;
    void RunWorkspace();
    void RunSession();
    void ExecuteSqlFile();
    void RunSqlScript(TDBObjectFactory& factory, const QString& script);

    QString FWorkspaceFileName;
    QString FSessionFileName;
    QString FSqlFileName;
    QString FSqlTarget; // "source", "dest" or "check"
    // The session file whose sections the connections opened first came from, and the
    // one they come from now; empty for none (or for the logon parameters).
    QString FFirstLogonFile;
    QString FLogonFile;
    bool FLoggedOn = false;
    TDBObjectFactory* FSourceDBFactory = nullptr;
    TDBObjectFactory* FTargetDBFactory = nullptr;
};

// Loads one session file and runs it with a log outputer writing to the log file.
class TConvertSessionCmdHandler {
public:
    explicit TConvertSessionCmdHandler(TConvertSessionObjectFactory* factory)
        : FSessionObjectFactory(factory) {}

    // Failed when the run or an item failed, PartlyConverted when an item converted only
    // some of its rows or was stopped; failures to load the session raise.
    TRunOutcome Run(const QString& sessionFile, const QString& logFileName);

private:
    TConvertSessionObjectFactory* FSessionObjectFactory;
};
