#pragma once

#include <QString>

// Drives what shows a run's progress: a bar and its texts.
class TProgressMonitor {
public:
    virtual ~TProgressMonitor() = default;

    // -1 means the total is unknown.
    virtual void SetTotal(int total) = 0;
    virtual void Progress(int done) = 0;
    virtual void Finish(int done) = 0;
    virtual void Reset() = 0;
    virtual void SetErrorText(const QString& text) = 0;
    virtual void SetStatusText(const QString& text) = 0;
};
