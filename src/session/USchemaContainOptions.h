#pragma once

#include "session/UDestBatchDBOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestSetContainOptions.h"

#include "db/UNameValueList.h"

#include <QStringList>

// The target schema that takes every table of a many-to-many session, the load type
// for all of them, and the tables the schema holds.
class TSchemaContainOptions : public TDestSetContainOptions {
public:
    TSchemaContainOptions();

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // Reads the schema's table names again; none while the target can't be read.
    void Refresh() override;

    // The table destination points at the named table of the schema, with the load
    // type for all items and all of its columns, and reads the table's structure.
    void ConfigureDest(TDestOptions& dest, const TReferableItems& reference) override;
    bool IsNewTable(const QString& name) const override;
    QString GetDescription() const override;

    TDestSchemaOptions SchemaOptions;
    TDestBatchDBOptions BatchOptions;
    QStringList TableNames;
    // Table -> the load type it takes in place of the one for all, during a run.
    TNameValueList RunLoadTypes;
};
