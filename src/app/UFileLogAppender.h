#pragma once

#include "app/ULogger.h"

// Appends "[" time "] " text CR LF to a file, opening and closing it for this one
// line under a process-wide lock. Does nothing for an empty file name. Raises
// TException with the file system's message when the file cannot be written.
void AppendLogLine(const QString& fileName, const QString& text);
// In a command-line run every log-file line is also written to standard error, even
// when no file is named, so that the run can be followed from a terminal or cron mail.
void SetLogLinesEchoedToStdErr(bool echo);
// Whether a progress line would be seen: lines are echoed and standard error is a
// terminal (not cron, a pipe or a file).
bool ProgressLineWanted();
// Draws one line of progress on standard error over the one before it; the next
// echoed log line, or an empty text, clears it. Does nothing unless ProgressLineWanted.
void ShowProgressLine(const QString& text);

// Writes each message as one line of a log file.
class TFileLogAppender : public TLogAppender {
public:
    explicit TFileLogAppender(QString fileName = {}, unsigned threshold = LOG_DEBUG);
    ~TFileLogAppender() override;

    void Append(const QString& text) override { AppendLogLine(FFileName, text); }

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }

private:
    QString FFileName;
};
