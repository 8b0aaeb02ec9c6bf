#pragma once

#include "engine/UUniDBWriter.h"

// Multi-row inserts for Append and Replace; one statement per record for Update and
// Upsert and for tables with binary large-object columns.
class TPostgresWriter : public TUniDBWriter {
public:
    void SelectWriteMode() override;
};
