/*
 * Writes and reads list values of the session file. JoinDelimited quotes only the entries that
 * need it and joins them with commas. Split is a small state machine shared by both readers: it
 * reports through clean whether the quoting was well formed. SplitDelimitedIniValue first splits
 * the value as given. When that reading is not clean, it tries again with the value wrapped in one
 * more pair of quotes, which undoes the INI reader stripping the outer quotes.
 */
#include "session/UDelimitedList.h"

namespace {
bool NeedsQuotes(const QString& entry) {
    // Any one of these characters makes the entry quoted. An empty entry is written bare.
    for (QChar c : entry)
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"') ||
            c.unicode() < 0x20)
            return true;
    return false;
}

// Clean is cleared when a quote stands inside an unquoted entry, a closing quote is
// not followed by a separator, or a quote is left open.
QStringList Split(const QString& value, bool splitAtBlanks, bool& clean) {
    QStringList entries;
    QString current;
    bool quoted = false;
    bool started = false;
    bool closed = false;
    clean = true;
    // finish emits an entry only when one was started. A comma marks the entry as started first,
    // so "a,,b" gives "a", "" and "b" and ",a" gives "" and "a". After a comma started is reset,
    // so a trailing comma adds no entry and repeated blanks give none. A quoted "" still yields
    // one empty entry.
    const auto finish = [&] {
        if (started)
            entries << current;
        current.clear();
        started = false;
        closed = false;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const bool separator =
            c == QLatin1Char(',') || (splitAtBlanks && c == QLatin1Char(' '));
        if (quoted) {
            if (c != QLatin1Char('"')) {
                current += c;
            } else if (i + 1 < value.size() && value[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else {
                quoted = false;
                closed = true;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote after unquoted text, as in a"b", marks the value unclean but still opens
            // quoting.
            if (started)
                clean = false;
            quoted = true;
            started = true;
        } else if (separator) {
            if (c == QLatin1Char(','))
                started = true;
            finish();
        } else {
            // Text after a closing quote, as in "a"b, joins the same entry but marks the value
            // unclean.
            if (closed)
                clean = false;
            current += c;
            started = true;
        }
    }
    if (quoted)
        clean = false;
    finish();
    return entries;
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
    bool clean = true;
    return Split(value, splitAtBlanks, clean);
}

QString DelimitedIniValue(const QStringList& entries) {
    const QString text = JoinDelimited(entries);
    // Only a joined text that both starts and ends with the same quote character gets the extra
    // pair. Entries "a b" and "c d" join to "a b","c d" and are wrapped; "a b" and "c" join to "a
    // b",c and are not.
    if (text.size() >= 2 && text.front() == text.back() &&
        (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

QStringList SplitDelimitedIniValue(const QString& value, bool splitAtBlanks) {
    bool clean = true;
    QStringList entries = Split(value, splitAtBlanks, clean);
    if (clean)
        return entries;
    bool wrappedClean = true;
    // Example: the reader turns "a b","c" into a b","c. The first split is unclean and gives the
    // single entry "a b,c". Wrapped in quotes, the value splits cleanly into "a b" and "c".
    QStringList wrapped =
        Split(QLatin1Char('"') + value + QLatin1Char('"'), splitAtBlanks, wrappedClean);
    // When the wrapped reading is unclean too, the first reading is kept.
    return wrappedClean ? wrapped : entries;
}
