/*
 * Reads the steady clock as fractional milliseconds; only differences between two readings mean
 * anything.
 */
#include "engine/UTickCount.h"

#include <chrono>

double TickCount() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
