/*
 * Formats durations as hh:mm:ss and estimates the remaining time by linear extrapolation.
 */
#include "engine/UTimeText.h"

#include <algorithm>
#include <cmath>

QString TimeText(double milliseconds) {
    // Rounding the whole first keeps "00:00:60" from appearing.
    const long long seconds = std::llround(std::max(0.0, milliseconds) / 1000.0);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double RemainingTime(double elapsed, int total, int current) {
    if (current == 0 || total <= 0)
        return 0;
    // For example, 10,000 ms for 25 of 100 records gives 40,000 - 10,000 = 30,000 ms.
    return std::max(0.0, elapsed * total / current - elapsed);
}
