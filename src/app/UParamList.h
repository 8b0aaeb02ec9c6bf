#pragma once

#include <QString>
#include <QStringList>

// The value of a name=value parameter list entry: the text after the first "=" of
// the first entry whose name equals the given one without regard to case; empty
// when there is none (an entry without "=" has no name).
inline QString ParamValue(const QStringList& params, const QString& name) {
    for (const QString& entry : params) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals >= 0 && entry.left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return entry.mid(equals + 1);
    }
    return {};
}
