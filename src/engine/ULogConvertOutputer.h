#pragma once

#include "engine/UConvertOutputer.h"

// The outputer of command-line runs: errors, the stop reason and each item's summary
// go to the run's log file (and so, in a command-line run, to standard error).
class TLogConvertOutputer : public TConvertOutputer {
public:
    void HandleError(const TConvertStatus& status) override;
    void HandleStop(const TConvertStatus& status) override;
    void HandleStart(const TConvertStatus&) override {}
    void HandleEnd(const TConvertStatus& status) override;
    void HandleProgress(const TConvertStatus&) override {}
};
