#pragma once

#include <QString>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Message levels; any other number is logged with the debug tag.
enum : unsigned {
    LOG_DEBUG = 0,
    LOG_INFO = 1,
    LOG_WARN = 2,
    LOG_ERROR = 3,
    LOG_FATAL = 4,
};

// The tag put in front of a message of the given level, e.g. "[warn]\t".
QString LogLevelTag(unsigned level);
// The current local time as "yyyy-MM-dd hh:mm:ss:zzz", as every log line starts.
QString LogTimeStamp();

class TLogAppender {
public:
    virtual ~TLogAppender() = default;
    // Receives the already tagged text of a message at or above the threshold.
    virtual void Append(const QString& text) = 0;

    unsigned Threshold() const { return FThreshold; }
    void SetThreshold(unsigned level) { FThreshold = level; }

private:
    unsigned FThreshold = LOG_DEBUG;
};

// Fans messages out to its appenders in attachment order; never owns them.
// Threads may log at once: messages reach the appenders one at a time.
class TLogger {
public:
    void AddAppender(TLogAppender* appender);
    void RemoveAppender(TLogAppender* appender);
    bool HasAppender(const TLogAppender* appender) const;

    void Log(unsigned level, const QString& text);
    void Debug(const QString& text) { Log(LOG_DEBUG, text); }
    void Info(const QString& text) { Log(LOG_INFO, text); }
    void Warn(const QString& text) { Log(LOG_WARN, text); }
    void Error(const QString& text) { Log(LOG_ERROR, text); }

private:
    // Recursive: an appender may log, or detach itself, while it receives a message.
    mutable std::recursive_mutex FLock;
    std::vector<TLogAppender*> FAppenders;
};

// The process-wide registry of named loggers; names compare without regard to case.
class TLog {
public:
    static TLogger& GetLogger();
    static TLogger& GetLogger(const QString& name);
    // Detaches an appender from every logger, so its owner may destroy it.
    static void RemoveAppender(TLogAppender* appender);

private:
    struct TRegistry;
    static TRegistry& Registry();
};
