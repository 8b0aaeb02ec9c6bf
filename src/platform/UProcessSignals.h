#pragma once

// A write past the process's file-size limit (ulimit -f) fails with an error the
// writer reports or works around, instead of the signal ending the process.
// Safe to call more than once.
void IgnoreFileSizeSignal();
