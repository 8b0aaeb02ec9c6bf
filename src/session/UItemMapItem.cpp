/*
 * Writes and reads the "TableMaps" session value. Reading rejects malformed entries and keeps only
 * the chosen ones.
 */
#include "session/UItemMapItem.h"

#include "app/UException.h"
#include "platform/UBoolText.h"
#include "session/UColumnMap.h"

#include <QStringList>

// Unselected items are written as well, though reading drops them again. MapPart is applied to
// both names.
QString WriteTableMaps(const TItemMapItems& items) {
    QStringList entries;
    for (const TItemMapItem& item : items)
        entries << BoolToText(item.Selected) + QLatin1Char(';') + MapPart(item.SourceName) +
                       QLatin1Char(';') + MapPart(item.DestName);
    return entries.join(QLatin1Char('|'));
}

TItemMapItems ReadTableMaps(const QString& value) {
    TItemMapItems items;
    if (value.trimmed().isEmpty())
        return items;
    for (const QString& entry : SplitMap(WithSemicolons(value), QLatin1Char('|'), false)) {
        const QStringList parts = SplitMap(entry, QLatin1Char(';'), true);
        const std::optional<bool> selected = TextToBool(parts.value(0));
        // An entry must split into exactly three parts, with a readable flag and a non-empty
        // source. An empty destination is accepted.
        if (parts.size() != 3 || !selected || parts[1].isEmpty())
            throw TException(QStringLiteral("Session key \"TableMaps\": the entry \"") + entry +
                             QStringLiteral("\" is not flag;source table;destination table."));
        // A well-formed entry whose flag reads false is skipped without error.
        if (*selected)
            items << TItemMapItem{true, parts[1], parts[2]};
    }
    return items;
}
