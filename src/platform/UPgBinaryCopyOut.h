#pragma once

#include "platform/UPgCopy.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

// Reads the rows of "COPY (query) TO STDOUT (FORMAT binary)" one at a time: each
// value the bytes of its type's binary form, as a cursor's binary results give
// them, without a result set built around them. Like TPgCopyOut it owns the
// connection until the rows end, and one left before then cancels the rest.
class TPgBinaryCopyOut {
public:
    // Raises the server's message when it refuses the statement.
    TPgBinaryCopyOut(TPgConnection& connection, const QString& copySql)
        : FCopy(connection, copySql) {}

    // Moves to the next row; false once there is none. Raises when the statement
    // fails on the way or the data is not whole rows.
    bool Next();
    const std::vector<std::optional<QByteArrayView>>& Fields() const { return FFields; }
    bool IsNull(int column) const { return !FFields[size_t(column)]; }
    QByteArrayView Raw(int column) const { return FFields[size_t(column)].value_or(QByteArrayView()); }

private:
    TPgCopyOut FCopy;
    QByteArrayView FRow;
    bool FHeaderRead = false;
    std::vector<std::optional<QByteArrayView>> FFields;
};
