#pragma once

class TOutputer;
class TTaskSession;

// Runs a session and tells an outputer what happens.
class TSessionExecutor {
public:
    virtual ~TSessionExecutor() = default;

    // Not owned.
    virtual void SetSession(TTaskSession* session) { FSession = session; }
    // True when the run went through; per-item failures are reported, not answered.
    virtual bool Execute() = 0;
    virtual void Stop() = 0;

    // Not owned.
    void SetOutputer(TOutputer* outputer) { FOutputer = outputer; }
    TOutputer* Outputer() const { return FOutputer; }
    TTaskSession* Session() const { return FSession; }

private:
    TTaskSession* FSession = nullptr;
    TOutputer* FOutputer = nullptr;
};
