#pragma once

#include "db/UNameValueList.h"

#include <QHash>
#include <QString>

// Maps the field kinds of a query's columns ("ftString", "ftInteger", ...) to column
// types of a target database type, for tables made from a query.
class TFieldKindTypeMap {
public:
    TFieldKindTypeMap();

    void SelectDBType(const QString& typeText);
    // Empty text while no table is selected; a kind not in the table takes the
    // type of "unknown"; text kinds take the "DefaultFieldType" setting when set.
    QString GetDBTypeForKind(const QString& kindName) const;

private:
    QHash<QString, TNameValueList> FTables;
    const TNameValueList* FTable = nullptr;
    QString FDBType;
};
