#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TConvertSessionObjectFactory;
class TFileLogAppender;
class TLogger;

// How a command-line run ended, worst first when several things ran; the value is
// the process exit status.
enum class TRunOutcome {
    Succeeded = 0,
    Failed = 1,
    PartlyConverted = 2,
};

// The short usage text of "rowferry --help".
QString CmdLineUsage();

// Overwrites the value of every name=value argument whose name ends in "password"
// (any case) in the process's own argument list, so that ps and /proc/PID/cmdline
// no longer show it. Read the parameters first.
void WipePasswordArguments(int argc, char** argv);

// Runs what the command-line parameters ask for and writes everything it has to say
// to the logger "cmdline", which feeds the file named by "logfile".
class TCmdLineProcessor {
public:
    // The parameters as the process received them, without the program name.
    explicit TCmdLineProcessor(QStringList parameters);
    virtual ~TCmdLineProcessor();
    TCmdLineProcessor(const TCmdLineProcessor&) = delete;
    TCmdLineProcessor& operator=(const TCmdLineProcessor&) = delete;

    // Answers false when there are no parameters, when the work failed before it
    // began, or when an error escaped it; see Outcome for the whole run.
    bool Execute();

    void SetSessionObjectFactory(TConvertSessionObjectFactory* factory) {
        FSessionObjectFactory = factory;
    }

    // The value after the first "=" of the first entry whose name (before the "=")
    // equals the given one without regard to case; empty when there is none.
    QString GetParamValue(const QString& name) const;
    QString GetTrimmedParamValue(const QString& name) const {
        return GetParamValue(name).trimmed();
    }
    const QStringList& Parameters() const { return FParameters; }
    const QString& LogFileName() const { return FLogFileName; }

    // Keeps the worst outcome reported so far.
    void NoteOutcome(TRunOutcome outcome);
    TRunOutcome Outcome() const { return FOutcome; }
    int ExitStatus() const { return static_cast<int>(FOutcome); }

protected:
    virtual bool DoExecute();

    TLogger& Log() const { return *FLog; }
    TConvertSessionObjectFactory* SessionObjectFactory() const { return FSessionObjectFactory; }
    // Logs at error level and marks the run as failed.
    void LogError(const QString& message);

private:
    bool Init();

    QStringList FParameters;
    QString FLogFileName;
    TConvertSessionObjectFactory* FSessionObjectFactory = nullptr;
    TLogger* FLog;
    std::unique_ptr<TFileLogAppender> FLogFileAppender;
    TRunOutcome FOutcome = TRunOutcome::Succeeded;
};
