#pragma once

#include <QString>

// The text as one POSIX sh word that the shell takes literally: in single quotes,
// each single quote inside written as '\''.
inline QString ShellQuote(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1String("'"), QLatin1String("'\\''")) +
           QLatin1Char('\'');
}
