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
