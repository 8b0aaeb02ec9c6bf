#pragma once

#include <QList>
#include <QString>

// One source column of a table's column map in a many-to-many session.
struct TColumnMapEntry {
    bool Included = false;
    QString SourceName;
    QString DestName;
    QString Format;
    bool Flag = false;
};

// Entries "included;source;destination;format;flag" joined by "|".
QString ColumnMapText(const QList<TColumnMapEntry>& entries);
// Reads three, four or five parts per entry; raises a message naming the session
// key, the table and the entry when one has another shape.
QList<TColumnMapEntry> ParseColumnMap(const QString& text, const QString& table);
// A value of "TableMaps" or "FieldsMaps" without ";" uses "#" in its place.
QString WithSemicolons(const QString& value);
