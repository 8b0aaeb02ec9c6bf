#pragma once

#include "app/ULogger.h"

// Appends "[" time "] " text CR LF to a file, opening and closing it for this one
// line under a process-wide lock. Does nothing for an empty file name. Raises
// TException with the file system's message when the file cannot be written.
void AppendLogLine(const QString& fileName, const QString& text);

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
