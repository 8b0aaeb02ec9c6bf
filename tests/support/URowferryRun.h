#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

// One run of the rowferry program: its exit status and the messages of its log file,
// each without the time stamp.
struct TRowferryRun {
    int ExitCode = -1;
    QStringList Messages;

    bool Has(const QString& message) const { return Messages.contains(message); }
    // Whether some message contains the text.
    bool Mentions(const QString& text) const;
    std::string Text() const { return Messages.join('\n').toStdString(); }
};

// Runs the program with the arguments and "logfile=" the given file; while it runs,
// during is called with its process id (it may do what the test needs to the run). A
// run still going after timeoutMs (when not -1) is killed; its ExitCode is then -2.
TRowferryRun RunProgramWithLog(const QString& program, const QStringList& arguments,
                               const QString& logFile,
                               const std::function<void(qint64)>& during = {},
                               int timeoutMs = -1);

#ifdef ROWFERRY_BIN
inline TRowferryRun RunRowferry(const QStringList& arguments, const QString& logFile,
                               const std::function<void(qint64)>& during = {},
                               int timeoutMs = -1) {
    return RunProgramWithLog(QStringLiteral(ROWFERRY_BIN), arguments, logFile, during,
                             timeoutMs);
}
#endif
