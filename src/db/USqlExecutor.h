#pragma once

#include <QString>

// Runs SQL scripts on a database.
class TSqlExecutor {
public:
    virtual ~TSqlExecutor() = default;
    // True when every statement ran; the first failing statement raises its message.
    virtual bool Execute(const QString& sql) = 0;
};
