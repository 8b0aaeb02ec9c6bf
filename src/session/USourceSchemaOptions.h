#pragma once

#include "session/UDataConvertModel.h"

#include <QStringList>

// The source schema and whether views are offered beside its tables.
class TSourceSchemaOptions : public TDataConvertModel {
public:
    // Starts with the source's current schema, else its default one.
    TSourceSchemaOptions();

    void SaveToFile(const QString& fileName, const QString& section) override;
    // An empty "SourceSchema" falls back to "Schema", then to the start schema.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    QString Schema;
    bool ShowViews = false;
};
