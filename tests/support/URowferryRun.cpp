/*
 * Runs a program as a child process with a log file appended to its arguments, waits for it and
 * kills it past the time limit, then reads the log back with each line's time stamp stripped,
 * handing exit status and messages to the test in one TRowferryRun.
 */
#include "support/URowferryRun.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

bool TRowferryRun::Mentions(const QString& text) const {
    for (const QString& message : Messages)
        if (message.contains(text))
            return true;
    return false;
}

TRowferryRun RunProgramWithLog(const QString& program, const QStringList& arguments,
                               const QString& logFile,
                               const std::function<void(qint64)>& during, int timeoutMs) {
    // A log left by an earlier run would otherwise be read as this run's messages.
    QFile::remove(logFile);
    QProcess process;
    process.start(program, arguments + QStringList{QStringLiteral("logfile=") + logFile});
    // Blocks until the process has started or failed to, so during sees a real process id or is
    // not called at all.
    if (during && process.waitForStarted(-1))
        during(process.processId());
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(-1);
    }
    TRowferryRun run;
    // -2 marks a run killed at the time limit, -1 one that ended abnormally, anything else is the
    // program's own exit code.
    run.ExitCode = !finished ? -2
                   : process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                  : -1;
    // Removes a leading bracketed date and time with milliseconds; lines are split on CR LF and
    // empty ones dropped.
    static const QRegularExpression stamp(
        QStringLiteral(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] )"));
    QFile file(logFile);
    if (file.open(QIODevice::ReadOnly))
        for (QString line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            run.Messages << line.remove(stamp);
    return run;
}
