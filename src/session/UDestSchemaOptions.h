#pragma once

#include "session/UDataConvertModel.h"

// The target schema.
class TDestSchemaOptions : public TDataConvertModel {
public:
    // Starts with the target's default schema.
    TDestSchemaOptions();

    void SaveToFile(const QString& fileName, const QString& section) override;
    // An empty "DestSchema" falls back to "Schema", then to the target's default schema.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    QString Schema;
};
