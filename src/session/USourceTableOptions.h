#pragma once

#include "session/UDataConvertModel.h"

// The source table (or view), with the schema it lives in.
class TSourceTableOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    // An empty "SourceTable" falls back to "Table".
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    QString Schema;
    bool ShowViews = false;
    QString TableName;
};
