#pragma once

#include "session/UItemMapColumnOptions.h"

// Rebuilds the item list from the chosen source tables ("SelectedItems", else
// "SelectedTables", else "Tables"): one chosen item per table, no destination yet.
class TTableItemMapSourceColumnOptions : public TItemMapColumnOptions {
public:
    void SaveToFile(const QString&, const QString&) override {}
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel&) const override { return true; }
};
