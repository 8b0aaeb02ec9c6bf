#pragma once

#include "app/ULogger.h"

// Keeps log lines in memory: the debug log and the window run's error collector.
class TMemoryLogAppender : public TLogAppender {
public:
    explicit TMemoryLogAppender(unsigned threshold = LOG_DEBUG, int sizeLimit = 0);
    ~TMemoryLogAppender() override;

    void Append(const QString& text) override;
    // Every line ended by CR LF.
    QString GetText() const { return FText; }
    void Clear() { FText.clear(); }

    int SizeLimit() const { return FSizeLimit; }
    void SetSizeLimit(int limit) { FSizeLimit = limit; }

private:
    void ApplyLimit();

    int FAppendCount = 0;
    QString FText;
    int FSizeLimit = 0;
};

// Owns the in-process debug log attached to the "Global" logger.
class TDebugHelper {
public:
    static QString GetLogText();
    static void ClearLog();
    static TMemoryLogAppender& Appender();
};
