#pragma once

#include "engine/UUniDBWriter.h"

// Append and Replace go through COPY when the target is a table that COPY fills like
// an insert and every value reaches it as the client writes it; otherwise multi-row
// inserts. Update and Upsert, and tables with binary large-object columns off the COPY
// road, take one statement per record.
class TPostgresWriter : public TUniDBWriter {
public:
    void SelectWriteMode() override;

private:
    bool TargetTakesCopy();
};
