/*
 * Writes and reads the column map of one table: entries joined by "|" and the parts of an entry by
 * ";". ColumnMapText quotes each name through MapPart. ParseColumnMap reverses this by first
 * splitting entries with SplitMap keeping quotes, then splitting parts with unquote, so a
 * separator inside a quoted name survives both passes. WithSemicolons lets a map written with "#"
 * in place of ";" read the same way.
 */
#include "session/UColumnMap.h"

#include "app/UException.h"
#include "platform/UBoolText.h"

#include <QStringList>

QString ColumnMapText(const QList<TColumnMapEntry>& entries) {
    QStringList texts;
    for (const TColumnMapEntry& entry : entries)
        texts << QStringList{BoolToText(entry.Included), MapPart(entry.SourceName),
                             entry.Included ? MapPart(entry.DestName) : QString(),
                             entry.Included ? MapPart(entry.Format) : QString(),
                             BoolToText(entry.Flag)}
                     .join(QLatin1Char(';'));
    return texts.join(QLatin1Char('|'));
}

QList<TColumnMapEntry> ParseColumnMap(const QString& text, const QString& table) {
    QList<TColumnMapEntry> entries;
    if (text.isEmpty())
        return entries;
    // Quotes are kept in this first pass so that the second split still sees which ";" lie inside
    // names.
    for (const QString& entryText : SplitMap(WithSemicolons(text), QLatin1Char('|'), false)) {
        const QStringList parts = SplitMap(entryText, QLatin1Char(';'), true);
        const std::optional<bool> included = TextToBool(parts.value(0));
        // The first part must read as a bool; a shape error names the table and the raw entry
        // text.
        if (parts.size() < 3 || parts.size() > 5 || !included)
            throw TException(QStringLiteral("Session key \"FieldsMaps\": the column map of \"") +
                             table + QStringLiteral("\" has the entry \"") + entryText +
                             QStringLiteral("\", not included;source;destination[;format[;flag]]."));
        TColumnMapEntry entry;
        entry.Included = *included;
        entry.SourceName = parts[1];
        entry.DestName = parts[2];
        // A missing format reads as empty, and a missing or unreadable flag counts as false.
        entry.Format = parts.value(3);
        entry.Flag = TextToBool(parts.value(4)).value_or(false);
        entries << entry;
    }
    return entries;
}

QString WithSemicolons(const QString& value) {
    // Any ";" means the text already uses semicolons, so a "#" in it is kept as a plain character.
    if (value.contains(QLatin1Char(';')))
        return value;
    QString replaced = value;
    return replaced.replace(QLatin1Char('#'), QLatin1Char(';'));
}

QString MapPart(const QString& name) {
    // For example a;b becomes "a;b", and a name "x starting with a quote becomes """x".
    if (!name.contains(QLatin1Char(';')) && !name.contains(QLatin1Char('|')) &&
        !name.startsWith(QLatin1Char('"')))
        return name;
    QString inner = name;
    return QLatin1Char('"') + inner.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QStringList SplitMap(const QString& text, QChar separator, bool unquote) {
    QStringList parts;
    QString current;
    // A quote opens a quoted name where a name starts: after either separator.
    bool atStart = true;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one literal quote; without unquote it is
            // copied doubled, so a later split sees the same text.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                current += unquote ? QString(c) : QStringLiteral("\"\"");
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
                if (!unquote)
                    current += c;
            } else {
                current += c;
            }
        } else if (c == separator) {
            parts << current;
            current.clear();
            atStart = true;
            continue;
        } else if (c == QLatin1Char('"') && atStart) {
            quoted = true;
            if (!unquote)
                current += c;
        } else {
            current += c;
        }
        // Only a ";" or "|" just before lets the next quote open a name. Splitting 1;"a|b";x at
        // "|" keeps one part, because the quote after ";" opens a name holding the "|".
        atStart = c == QLatin1Char(';') || c == QLatin1Char('|');
    }
    // The last part is always added: a trailing separator gives an empty last part.
    parts << current;
    return parts;
}
