#pragma once

#include <QString>
#include <QStringList>

// Lists written into one session-file value: entries joined by ","; an entry holding
// a blank, a control character, a comma or a double quote is put in double quotes,
// inner double quotes doubled.
QString JoinDelimited(const QStringList& entries);
// Splits at commas outside double quotes, and also at blanks outside them when
// splitAtBlanks is set, removing the quoting. No entry comes from an empty value.
QStringList SplitDelimited(const QString& value, bool splitAtBlanks);

// The INI reader takes one pair of quotes off a value that starts and ends with
// them, so such a list is written inside one more pair.
QString DelimitedIniValue(const QStringList& entries);
// Reads a list value as the INI reader gives it, also when the reader took the
// quotes of its first and last entries off.
QStringList SplitDelimitedIniValue(const QString& value, bool splitAtBlanks);
