#pragma once

#include "app/UFerrybase.h"

// This product: copies rows from one PostgreSQL database into another.
class TRowferry : public TFerrybase {
public:
    // Creates the instance on the first call (raising the silent abort when creating
    // its shared objects fails), then answers it.
    static TRowferry& GetInstance();

private:
    TRowferry() = default;
};
