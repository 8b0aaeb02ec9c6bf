#pragma once

#include <QString>
#include <QStringList>

class TIniFile;

// How session files write texts that a one-line INI value cannot hold as they are.

// A query text as one line: every line break (CR LF, or a lone CR or LF) becomes "{<br>}".
QString EscapeLineBreaks(const QString& text);
// Every "{<br>}" becomes CR LF again.
QString UnescapeLineBreaks(const QString& text);
// Entries joined by "|"; SplitList gives no entry for an empty value.
QString JoinList(const QStringList& entries);
QStringList SplitList(const QString& value);
// A string list of 0-based positions from the 1-based decimal entries of "Columns";
// raises a message naming the key and the entry when one is not a whole number.
QStringList ReadColumnPositions(const QString& value);
// The 1-based "Columns" value of 0-based positions.
QString WriteColumnPositions(const QStringList& positions);
// A key's value, or the fallback key's when the first is empty.
QString ReadWithFallback(const TIniFile& ini, const QString& section, const QString& key,
                         const QString& fallbackKey);
// The first of the keys' values that is not empty; empty when all are.
QString ReadFirstOf(const TIniFile& ini, const QString& section, const QStringList& keys);
