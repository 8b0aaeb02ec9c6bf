#pragma once

#include "engine/UProgressMonitor.h"

// A monitor that shows nothing, where one is required but there is no window.
class TMockProgressMonitor : public TProgressMonitor {
public:
    void SetTotal(int) override {}
    void Progress(int) override {}
    void Finish(int) override {}
    void Reset() override {}
    void SetErrorText(const QString&) override {}
    void SetStatusText(const QString&) override {}
};
