#pragma once

// SIGINT and SIGTERM ask a command-line run to stop: the first one is noted for the
// run to see between records, a second one ends the process at once.
void CatchStopSignals();
// The signal that asked to stop, 0 when none did.
int StopSignal();
