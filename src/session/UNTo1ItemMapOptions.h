#pragma once

#include "session/UItemMapOptions.h"

// "Similar Tables To 1 Table": every source table goes into the one destination,
// which is prepared on the first item and finished after the last.
class TNTo1ItemMapOptions : public TItemMapOptions {
public:
    void SaveToFile(const QString&, const QString&) override {}
    void LoadFromFile(const QString&, const QString&) override {}
    bool SameAs(const TDataConvertModel&) const override { return true; }
    void ConfigOne(int index) override;
    QString ItemName(int index) const override;
};
