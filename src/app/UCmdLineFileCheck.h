#pragma once

#include <QString>

// Raises, with a message that starts "<what>: <file>", when the file is no text
// file to read: missing, not a regular file (a FIFO or a device would be read for
// ever), unreadable, empty, or holding bytes that are no UTF-8 or UTF-16 text.
void CheckTextFile(const QString& fileName, const QString& what);

// Raises when a session file holds a number that does not parse or is out of range
// (LoadRows, SkipRows, ErrorsToAllow), so that a run stops before it logs on.
void CheckSessionNumbers(const QString& fileName);
