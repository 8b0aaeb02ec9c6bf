#pragma once

#include "app/ULogger.h"

#include <QStringList>

// Collects what reaches the main log at error level while it lives.
class TErrorLines : public TLogAppender {
public:
    TErrorLines() {
        SetThreshold(LOG_ERROR);
        TLog::GetLogger().AddAppender(this);
    }
    ~TErrorLines() override { TLog::RemoveAppender(this); }
    void Append(const QString& text) override { Lines << text; }
    QStringList Lines;
};
