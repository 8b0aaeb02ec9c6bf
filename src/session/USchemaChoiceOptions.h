#pragma once

#include "session/USourceItemsOptions.h"
#include "session/USourceSchemaOptions.h"
#include "session/USourceSetChoiceOptions.h"

// Tables chosen from one source schema.
class TSchemaChoiceOptions : public TSourceSetChoiceOptions {
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    QString GetFirstItem() const override;
    int ItemCount() const override;
    // The table source reads the index-th chosen table of the schema.
    void ConfigureSource(TSourceOptions& source, int index) const override;
    int IndexOfItem(const QString& name) const override;
    QStringList GetItems() const override;
    // The schema, or the source database's name when the schema is empty.
    QString GetDescription() const override;

    TSourceSchemaOptions SchemaOptions;
    TSourceItemsOptions ItemsOptions;
};
