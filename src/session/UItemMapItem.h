#pragma once

#include <QList>
#include <QString>

// One item of a many-to-many session: a source table and the table it goes to.
struct TItemMapItem {
    bool Selected = false;
    QString SourceName;
    QString DestName;

    bool operator==(const TItemMapItem&) const = default;
};

using TItemMapItems = QList<TItemMapItem>;

// The destination name that asks for a table made like the source.
inline QString ToBeCreated() {
    return QStringLiteral("To Be Created");
}

// "TableMaps": entries "flag;source;destination" joined by "|". Reading keeps the
// chosen entries only and raises a message naming the key for a malformed entry.
QString WriteTableMaps(const TItemMapItems& items);
TItemMapItems ReadTableMaps(const QString& value);
