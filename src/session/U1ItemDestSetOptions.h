#pragma once

#include "session/UDestSetOptions.h"

// The destination set of a session with one destination: its one destination options.
class T1ItemDestSetOptions : public TDestSetOptions {
public:
    using TDestSetOptions::TDestSetOptions;

    void SaveToFile(const QString& fileName, const QString& section) override;
    // Loads the destination options, then reads the target table when it can be reached.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void ConfigureItem(const TReferableItems&) override {}
    QString GetDescription() const override;
};
