#pragma once

#include <QString>

// A duration in milliseconds as "hh:mm:ss", rounded to the nearest second.
QString TimeText(double milliseconds);
// The time still to go when current of total records took elapsed milliseconds;
// 0 while either count is 0 or the total is unknown.
double RemainingTime(double elapsed, int total, int current);
