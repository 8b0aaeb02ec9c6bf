#pragma once

#include "engine/UFilterDataReader.h"

// Shows a range of the wrapped reader's records: record StartIndex of the wrapped
// reader becomes record 1, and at most RowCount records are delivered.
class TPartRowDataReader : public TFilterDataReader {
public:
    TPartRowDataReader(TDataReader& inner, int rowCount, int startIndex)
        : TFilterDataReader(inner), FStartIndex(startIndex), FRowCount(rowCount) {}

    int Index() const override { return Inner().Index() - FStartIndex + 1; }
    void GotoIndex(int index) override { Inner().GotoIndex(index + FStartIndex - 1); }
    // Also skips to the first record of the range and ends after the last, so the
    // range holds when the loop cannot stop at a known total.
    bool HasNext() override;
    // -1 when the wrapped reader could not count.
    int RecordCount() const override;

    int StartIndex() const { return FStartIndex; }
    int RowCount() const { return FRowCount; }

private:
    int FStartIndex;
    int FRowCount;
};
