#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TPgConnection;
struct TPgField;

// Where edits of a result's cells can be written: the one table all its columns
// come from, matched by that table's primary key, which the result must hold
// whole. Matching a row by the values shown could change several rows.
struct TSqlEditTarget {
    QString Schema;
    QString Table;
    QStringList ColumnNames; // the table's column of each result column
    std::vector<int> KeyColumns; // result columns holding the primary key
    QString ReadOnlyReason;      // empty when the rows can be edited

    bool Editable() const { return ReadOnlyReason.isEmpty(); }

    // Asks the catalog about the result's columns.
    static TSqlEditTarget Find(TPgConnection& connection, const std::vector<TPgField>& fields);

    // Writes the value (NULL when empty) into the column of the row whose result
    // values are given, matched by its key; answers the stored value as the server
    // gives it back. Raises when the row is no longer there.
    std::optional<QString> Update(TPgConnection& connection, const std::vector<QString>& row,
                                  int column, const std::optional<QString>& value) const;
};
