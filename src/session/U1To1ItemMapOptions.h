#pragma once

#include "session/UItemMapOptions.h"

// The item map of a one-item session: nothing to map, nothing to store.
class T1To1ItemMapOptions : public TItemMapOptions {
public:
    void SaveToFile(const QString&, const QString&) override {}
    void LoadFromFile(const QString&, const QString&) override {}
    bool SameAs(const TDataConvertModel&) const override { return true; }
    void ConfigOne(int) override {}
};
