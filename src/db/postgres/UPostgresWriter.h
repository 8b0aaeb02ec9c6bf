#pragma once

#include "engine/UUniDBWriter.h"

// Append and Replace go through COPY when the target is a table that COPY fills like
// an insert and every value reaches it as the client writes it; otherwise multi-row
// inserts. Update and Upsert go through COPY into a temporary table when the values
// reach it as the client writes them, the key is a written field and the role may make
// temporary tables; otherwise, like tables with binary large-object columns off the
// COPY road, they take one statement per record.
class TPostgresWriter : public TUniDBWriter {
public:
    void SelectWriteMode() override;

private:
    bool TargetTakesCopy();
    bool MayCreateTempTables();
};
