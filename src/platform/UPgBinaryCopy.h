#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <libpq-fe.h>
#include <optional>
#include <vector>

class TPgConnection;

// COPY's binary format: a header, rows of length-prefixed fields in the types' own
// binary form, and a trailer. Values of built-in types travel in it exactly, and the
// server reads them without parsing text.

// The signature, flags and header extension that open a binary copy.
QByteArrayView BinaryCopyHeader();
// The field count -1 that ends one.
QByteArrayView BinaryCopyTrailer();
// "COPY ... FROM STDIN" turned into its binary form.
QString BinaryCopySql(const QString& copySql);

// A row's field count; then each field with WriteBinaryCopyField.
char* WriteBinaryCopyRowStart(char* to, int fields);
// One field: its length (-1 for NULL) and its bytes. Takes 4 bytes plus the value's.
char* WriteBinaryCopyField(char* to, std::optional<QByteArrayView> value);

// The fields of the row at pos (std::nullopt for NULL), which then moves past it.
// Raises on data that is not a whole row.
std::vector<std::optional<QByteArrayView>> ParseBinaryCopyRow(QByteArrayView data, qsizetype& pos);
// The same into fields, whose room is kept from row to row.
void ParseBinaryCopyRow(QByteArrayView data, qsizetype& pos,
                        std::vector<std::optional<QByteArrayView>>& fields);

// Types below 10000 are built in: the same ids and binary forms in every database.
inline bool IsBuiltinType(Oid type) {
    return type < 10000;
}

// The type of each named column of the table whose binary form means the same in
// another database; 0 for a column without such a type, or without the column.
std::vector<Oid> ExactBinaryColumnTypes(TPgConnection& connection, const QString& fullTableName,
                                        const QStringList& columns);

// Values in the binary form of their types, as the server writes them in text:
// NULL as std::nullopt. Runs one statement on the connection.
std::vector<std::optional<QString>>
BinaryValuesAsText(TPgConnection& connection, const std::vector<Oid>& types,
                   const std::vector<std::optional<QByteArrayView>>& values);
