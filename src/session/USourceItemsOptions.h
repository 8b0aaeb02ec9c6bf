#pragma once

#include "session/UDataConvertModel.h"

#include <QStringList>

// The chosen source items, in order: "SelectedItems", a delimited list. An empty
// value falls back to "Tables", "Collections", then the chosen entries of "TableMaps".
class TSourceItemsOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    QStringList Items;
};
