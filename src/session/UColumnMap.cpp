#include "session/UColumnMap.h"

#include "app/UException.h"
#include "platform/UBoolText.h"

#include <QStringList>

QString ColumnMapText(const QList<TColumnMapEntry>& entries) {
    QStringList texts;
    for (const TColumnMapEntry& entry : entries)
        texts << QStringList{BoolToText(entry.Included), entry.SourceName,
                             entry.Included ? entry.DestName : QString(),
                             entry.Included ? entry.Format : QString(), BoolToText(entry.Flag)}
                     .join(QLatin1Char(';'));
    return texts.join(QLatin1Char('|'));
}

QList<TColumnMapEntry> ParseColumnMap(const QString& text, const QString& table) {
    QList<TColumnMapEntry> entries;
    if (text.isEmpty())
        return entries;
    for (const QString& entryText : WithSemicolons(text).split(QLatin1Char('|'))) {
        const QStringList parts = entryText.split(QLatin1Char(';'));
        const std::optional<bool> included = TextToBool(parts.value(0));
        if (parts.size() < 3 || parts.size() > 5 || !included)
            throw TException(QStringLiteral("Session key \"FieldsMaps\": the column map of \"") +
                             table + QStringLiteral("\" has the entry \"") + entryText +
                             QStringLiteral("\", not included;source;destination[;format[;flag]]."));
        TColumnMapEntry entry;
        entry.Included = *included;
        entry.SourceName = parts[1];
        entry.DestName = parts[2];
        entry.Format = parts.value(3);
        entry.Flag = TextToBool(parts.value(4)).value_or(false);
        entries << entry;
    }
    return entries;
}

QString WithSemicolons(const QString& value) {
    if (value.contains(QLatin1Char(';')))
        return value;
    QString replaced = value;
    return replaced.replace(QLatin1Char('#'), QLatin1Char(';'));
}
