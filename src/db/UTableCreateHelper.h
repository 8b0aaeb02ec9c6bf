#pragma once

#include "db/UFieldKindTypeMap.h"
#include "db/UNameValueList.h"

#include <QString>

// Column types for a table made from a query, whose columns have field kinds but
// no catalog types.
class TTableCreateHelper {
public:
    // name=field kind list -> name=type list of the target type, kept in FieldTypes.
    void MapFieldKinds(const TNameValueList& fieldKinds, const QString& destDBType);

    QString Schema;
    QString TableName;
    TNameValueList FieldTypes;

private:
    TFieldKindTypeMap FTypeMap;
};
