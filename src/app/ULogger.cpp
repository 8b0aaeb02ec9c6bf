/*
 * Routes tagged messages from named loggers to the appenders attached to them, and keeps the
 * process-wide registry that makes those loggers on demand. TLog looks up or creates a logger by
 * name in the registry. The registry's first use attaches the in-memory debug appender to
 * "Global". TLogger::Log then passes the level's tag plus the text to each appender whose
 * threshold the level reaches. Each logger guards its appender list with its own lock, and the
 * registry has a separate lock.
 */
#include "app/ULogger.h"

#include "app/UMemoryLogAppender.h"

#include <QDateTime>
#include <algorithm>

QString LogLevelTag(unsigned level) {
    switch (level) {
    case LOG_INFO:
        return QStringLiteral("[info]\t");
    case LOG_WARN:
        return QStringLiteral("[warn]\t");
    case LOG_ERROR:
        return QStringLiteral("[error]\t");
    case LOG_FATAL:
        return QStringLiteral("[fatal]\t");
    default:
        // LOG_DEBUG and any number outside 1..4 both land here.
        return QStringLiteral("[debug]\t");
    }
}

QString LogTimeStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz"));
}

void TLogger::AddAppender(TLogAppender* appender) {
    std::lock_guard guard(FLock);
    FAppenders.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
    std::lock_guard guard(FLock);
    std::erase(FAppenders, appender);
}

bool TLogger::HasAppender(const TLogAppender* appender) const {
    std::lock_guard guard(FLock);
    return std::find(FAppenders.begin(), FAppenders.end(), appender) != FAppenders.end();
}

// The lock stays held while appenders run, so messages from two threads never interleave within
// one appender.
void TLogger::Log(unsigned level, const QString& text) {
    std::lock_guard guard(FLock);
    // Copy: an appender may detach itself (or others) while we iterate.
    const auto appenders = FAppenders;
    for (TLogAppender* appender : appenders) {
        // E.g. an appender with threshold LOG_WARN gets warn, error and fatal messages, but not
        // info or debug.
        if (level >= appender->Threshold())
            appender->Append(LogLevelTag(level) + text);
    }
}

struct TLog::TRegistry {
    std::mutex Lock;
    // Each logger is held by unique_ptr, so the references Find hands out stay valid when the
    // vector grows.
    std::vector<std::pair<QString, std::unique_ptr<TLogger>>> Loggers;

    // A linear, case-insensitive search. A name not yet known gets a new empty logger, so "global"
    // answers the same logger as "Global".
    TLogger& Find(const QString& name) {
        std::lock_guard guard(Lock);
        for (auto& [key, logger] : Loggers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return *logger;
        }
        Loggers.emplace_back(name, std::make_unique<TLogger>());
        return *Loggers.back().second;
    }
};

TLog::TRegistry& TLog::Registry() {
    // Never destroyed: loggers live for the whole process, and appenders that are
    // destroyed at exit still detach from them safely.
    static TRegistry* registry = [] {
        auto* instance = new TRegistry;
        // The first use of the registry, through any lookup, attaches the debug log to the Global
        // logger.
        instance->Find(QStringLiteral("Global")).AddAppender(&TDebugHelper::Appender());
        return instance;
    }();
    return *registry;
}

TLogger& TLog::GetLogger() {
    return Registry().Find(QStringLiteral("Global"));
}

TLogger& TLog::GetLogger(const QString& name) {
    return Registry().Find(name);
}

void TLog::RemoveAppender(TLogAppender* appender) {
    std::vector<TLogger*> loggers;
    {
        TRegistry& registry = Registry();
        std::lock_guard guard(registry.Lock);
        for (auto& entry : registry.Loggers)
            loggers.push_back(entry.second.get());
    }
    // Outside the registry's lock: a logger's own lock may be held by an appender
    // that is looking up a logger.
    for (TLogger* logger : loggers)
        logger->RemoveAppender(appender);
}
