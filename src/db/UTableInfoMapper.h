#pragma once

#include "db/UDBFieldTypeMap.h"

#include <QString>
#include <memory>

class TDBDictionary;
class TTableInfo;

// Describes a target table made from a source table: the source's columns, keys,
// indexes and defaults with the types and defaults the target database takes.
class TTableInfoMapper {
public:
    // Reads source tables through the given dictionary, or through the dictionary
    // of the application's source database when none is given.
    explicit TTableInfoMapper(TDBDictionary* sourceDictionary = nullptr);

    // Raises when the source table can not be read or has no columns.
    std::unique_ptr<TTableInfo> Map(const QString& sourceType, const QString& sourceSchema,
                                    const QString& targetTable, const QString& targetSchema,
                                    const QString& targetType, const QString& sourceTable);

    // The literal or name inside a default expression of another database type:
    // nextval('orders_id_seq'::regclass) gives nothing, 'abc'::character varying abc.
    static QString SimplifyDefaultValue(const QString& text);

private:
    void ConvertDefaultValuesBySourceDBType(TTableInfo& info) const;
    void ConvertDefaultValuesByDestDBType(TTableInfo& info) const;
    void RemoveIndexesTargetRefuses(TTableInfo& info) const;

    TDBDictionary* FSourceDictionary;
    QString FSourceType;
    QString FTargetType;
    QString FSourcePrefix;
    QString FTargetPrefix;
    TDBFieldTypeMap FTypeMap;
};
