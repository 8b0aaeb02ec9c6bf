#pragma once

#include "app/UException.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TFileLogAppender;
class TMemoryLogAppender;

// The silent abort: ends an operation without showing or logging anything.
class TAbort : public TException {
public:
    TAbort() : TException(QString()) {}
};

// The root of the application classes: logging, error reporting and the choice
// between a command-line run and a window run. There is one instance per process.
class TApp {
public:
    // Runs the main window until it closes; registered by the window library.
    using TWindowRunner = std::function<void()>;
    // Shows an error message to the user; registered by the window library.
    using TErrorReporter = std::function<void(const QString& message)>;

    virtual ~TApp();
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;

    virtual bool IsCommandLineMode() const;
    // Raises "TApp not create." when there is no instance.
    static TApp& GetInstance();
    // Answers the process exit status: 0 for a window run; for a command-line run
    // 0 success, 1 something failed, 2 everything ran but some items converted partly.
    virtual int Run();
    virtual bool RunCommandLine();
    virtual void RunWindow() = 0;
    virtual QString GetEnvironmentInfo() const;

    static bool IsWindowMode();
    static bool HasInstance() { return Instance != nullptr; }

    // Handles an error that escaped an event handler of the window run.
    void HandleException(const QString& message);
    void ReportError(const QString& message) const;
    void StartLogging();
    void StopLogging();
    // What a window run sets before its window opens; window tests set it too.
    void EnterWindowMode() { FWindowMode = true; }

    const QString& ApplicationName() const { return FApplicationName; }
    const QStringList& Parameters() const { return FParameters; }
    // The executable's file name without folder and without the first ".exe".
    static QString ApplicationNameOf(const QString& executablePath);

    // The parameters read before the process's argument list was changed (see
    // WipePasswordArguments); the application takes these instead of Qt's.
    static void SetProcessParameters(const QStringList& parameters);

    static void SetWindowRunner(TWindowRunner runner);
    static void SetErrorReporter(TErrorReporter reporter);
    static void ShowError(const QString& message);

protected:
    // Takes the process's parameters from the running Qt application, if any.
    TApp();

    static TApp* Instance;
    static TWindowRunner WindowRunner;
    int FExitStatus = 0;

private:
    bool FWindowMode = false;
    std::unique_ptr<TFileLogAppender> FErrorLog;
    QString FApplicationName;
    QStringList FParameters;
};

// Collects the errors logged during a window run, so that a finished conversion can
// tell the user that something went wrong.
class TExceptionStat {
public:
    static void StartCollecting();
    static void StopCollecting();
    static bool HasCollectedErrors();
    static QString CollectedText();
    static void ClearCollected();
    // Shows the message (and what was collected) when errors were collected, then clears.
    static void ReportCollected(const QString& message);

private:
    static std::unique_ptr<TMemoryLogAppender> Collector;
};
