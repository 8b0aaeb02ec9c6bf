#include "session/UDelimitedList.h"

namespace {
bool NeedsQuotes(const QString& entry) {
    for (QChar c : entry)
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"') ||
            c.unicode() < 0x20)
            return true;
    return false;
}
} // namespace

QString JoinDelimited(const QStringList& entries) {
    QStringList written;
    for (const QString& entry : entries) {
        if (!NeedsQuotes(entry)) {
            written << entry;
            continue;
        }
        QString inner = entry;
        inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
        written << QLatin1Char('"') + inner + QLatin1Char('"');
    }
    return written.join(QLatin1Char(','));
}

QStringList SplitDelimited(const QString& value, bool splitAtBlanks) {
    QStringList entries;
    QString current;
    bool quoted = false;
    bool started = false;
    const auto finish = [&] {
        if (started)
            entries << current;
        current.clear();
        started = false;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted) {
            if (c != QLatin1Char('"')) {
                current += c;
            } else if (i + 1 < value.size() && value[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            started = true;
        } else if (c == QLatin1Char(',')) {
            started = true;
            finish();
        } else if (splitAtBlanks && c == QLatin1Char(' ')) {
            finish();
        } else {
            current += c;
            started = true;
        }
    }
    finish();
    return entries;
}
