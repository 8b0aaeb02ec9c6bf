#pragma once

#include "db/UNameValueList.h"
#include "db/UTableDefinition.h"

#include <QString>
#include <QStringList>
#include <memory>

// A table's structure as it travels between the dictionary, the type mapping, the
// table creator and the create-table dialog. Flags are "-1" (true) and "0" (false).
class TTableInfo {
public:
    QString Schema;
    QString TableName;
    QStringList FieldNames;        // in column order
    TNameValueList FieldTypes;     // field -> type text, e.g. "numeric(10,2)"
    TNameValueList NotNulls;       // field -> "-1" when NOT NULL
    TNameValueList PrimaryKeys;    // field -> "-1" when part of the primary key
    TNameValueList AutoIncrements; // field -> "-1" when auto-incrementing
    TNameValueList DefaultValues;  // field -> default expression as the catalog gives it
    TNameValueList IndexColumns;   // index -> its columns joined by ","
    TNameValueList IndexTypes;     // index -> "UNIQUE" or "NON_UNIQUE"; fields -> "No"
    // Read only for a copy between databases of one type; null otherwise.
    std::shared_ptr<TTableDefinition> Definition;
};
