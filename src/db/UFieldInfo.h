#pragma once

#include <QString>

// One field of a table being created.
class TFieldInfo {
public:
    QString FieldName;
    QString DataType;
    bool NotNull = false;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    QString DefaultValue;
};
