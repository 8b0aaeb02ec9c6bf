#pragma once

// Milliseconds of a monotonic clock, for measuring how long a run takes.
double TickCount();
