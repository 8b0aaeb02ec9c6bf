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

// A name as one part of those maps: in double quotes (inner ones doubled) when it
// holds ";" or "|" or starts with a quote, so that every name reads back as it was.
QString MapPart(const QString& name);
// Splits a map text at the separator where it stands outside a part in quotes; with
// unquote the parts lose their quotes. Names written by older versions, never quoted,
// read as before.
QStringList SplitMap(const QString& text, QChar separator, bool unquote);
