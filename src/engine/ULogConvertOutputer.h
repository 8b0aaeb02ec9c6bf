#pragma once

#include "engine/UConvertOutputer.h"

#include <QElapsedTimer>

// The outputer of command-line runs: errors, the stop reason and each item's summary
// go to the run's log file (and so, in a command-line run, to standard error). On a
// terminal a progress line (rows, rows per second, and with a known count the percent
// and the time left) is redrawn in place a few times a second.
class TLogConvertOutputer : public TConvertOutputer {
public:
    static constexpr qint64 ProgressIntervalMs = 250;

    void HandleError(const TConvertStatus& status) override;
    void HandleStop(const TConvertStatus& status) override;
    void HandleStart(const TConvertStatus&) override;
    void HandleEnd(const TConvertStatus& status) override;
    void HandleProgress(const TConvertStatus& status) override;

private:
    QElapsedTimer FSinceDrawn;
};

// "12345 rows  4567 rows/s", and with a known total "  45%  00:00:12 left".
QString ProgressText(const TConvertStatus& status);
