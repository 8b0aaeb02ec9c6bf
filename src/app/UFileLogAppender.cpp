/*
 * Writes timestamped log lines to a file and, when echo is on, to standard error, where a progress
 * line may also stand. One process-wide lock orders every write to both outputs. An echoed line
 * therefore first erases any progress line, and lines from several threads do not interleave.
 */
#include "app/UFileLogAppender.h"

#include "app/UException.h"
#include "platform/UWholeWrite.h"

#include <QFile>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {
std::mutex& LogFileLock() {
    static std::mutex lock;
    return lock;
}
std::atomic<bool> EchoToStdErr = false;
bool ProgressShown = false; // under LogFileLock

void ClearProgressLine() {
    if (ProgressShown)
        std::fputs("\r\x1b[K", stderr);
    ProgressShown = false;
}
} // namespace

bool ProgressLineWanted() {
    // Whether standard error is a terminal is learned once and kept for the process.
    static const bool terminal = isatty(STDERR_FILENO) == 1;
    return EchoToStdErr && terminal;
}

void ShowProgressLine(const QString& text) {
    if (!ProgressLineWanted())
        return;
    std::lock_guard guard(LogFileLock());
    ClearProgressLine();
    if (text.isEmpty()) {
        std::fflush(stderr);
        return;
    }
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
    ProgressShown = true;
}

void SetLogLinesEchoedToStdErr(bool echo) {
    EchoToStdErr = echo;
}

void AppendLogLine(const QString& fileName, const QString& text) {
    // With no file and no echo, the line is not even formatted.
    if (fileName.isEmpty() && !EchoToStdErr)
        return;
    const QByteArray line =
        (QLatin1Char('[') + LogTimeStamp() + QStringLiteral("] ") + text + QStringLiteral("\r\n"))
            .toUtf8();
    std::lock_guard guard(LogFileLock());
    if (EchoToStdErr) {
        ClearProgressLine();
        // The terminal copy swaps the "\r\n" end for a plain "\n"; the file keeps "\r\n".
        std::fwrite(line.constData(), 1, line.size() - 2, stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    // A log holds row data and logon names: a new one is its owner's alone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        !WriteWhole(file, line))
        throw TException(QStringLiteral("Cannot write the log file \"%1\": %2")
                             .arg(fileName, file.errorString()));
    // The file is opened and closed for each line, so every line is written before the call
    // returns.
    file.close();
}

TFileLogAppender::TFileLogAppender(QString fileName, unsigned threshold)
    : FFileName(std::move(fileName)) {
    SetThreshold(threshold);
}

TFileLogAppender::~TFileLogAppender() {
    // Unregisters from TLog so the logger never calls an appender that is being destroyed.
    TLog::RemoveAppender(this);
}
