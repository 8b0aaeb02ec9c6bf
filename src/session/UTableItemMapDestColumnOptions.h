#pragma once

#include "db/UNameValueList.h"
#include "db/UTableCreateHelper.h"
#include "session/UColumnMap.h"
#include "session/UItemMapColumnOptions.h"

#include <memory>

class TCreateDestTableCommand;
class TSchemaContainOptions;

// The destinations and column maps of "Tables To Tables": "TableMaps" (the items)
// and "FieldsMaps" (source table -> column map). A missing destination table is
// created from its source table; a table made so gets a column map of all columns.
class TTableItemMapDestColumnOptions : public TItemMapDestColumnOptions {
public:
    TTableItemMapDestColumnOptions();
    ~TTableItemMapDestColumnOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    // Raises a message naming the key for a malformed "TableMaps" or "FieldsMaps".
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    void AfterSelect(const QString& sourceName) override;
    QString PrepareDest(const QString& destName) override;
    // Indexes and counters of a table created for the item, now that its rows are in.
    void AfterConvert() override;
    QList<TForeignKeyFailure> CreateForeignKeys(const QString& sourceSchema,
                                                const TNameValueList& tables) override;

    // The name a destination gets when creating it makes it.
    QString CreatedName(const QString& destName);
    // The destination's table among the target's tables as last read: under its own
    // name or under the name an earlier run made it with; empty when under neither.
    QString FindInTarget(const QString& destName);

    TNameValueList FieldsMaps;

private:
    TSchemaContainOptions& Container() const;
    TCreateDestTableCommand& Command();
    QString CreateTable(const QString& destName);
    QList<TColumnMapEntry> MapByName(const QString& sourceName);

    bool FNewTable = false;
    TTableCreateHelper FCreateHelper;
    std::unique_ptr<TCreateDestTableCommand> FCommand;
};
