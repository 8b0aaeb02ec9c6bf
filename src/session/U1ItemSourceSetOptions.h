#pragma once

#include "session/USourceSetOptions.h"

// The source set of a one-item session: its one source options.
class T1ItemSourceSetOptions : public TSourceSetOptions {
public:
    using TSourceSetOptions::TSourceSetOptions;

    void SaveToFile(const QString& fileName, const QString& section) override;
    // Loads the source options, then samples them when the source can be reached.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void SelectItem(int) override {}
    int ItemCount() const override { return 1; }
    QString GetDescription() const override;
};
