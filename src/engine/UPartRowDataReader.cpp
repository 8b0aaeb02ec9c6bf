/*
 * Restricts the wrapped reader to a window of records by skipping ahead and capping the count.
 */
#include "engine/UPartRowDataReader.h"

#include <algorithm>

bool TPartRowDataReader::HasNext() {
    if (Inner().Index() < FStartIndex && Inner().HasNext())
        Inner().GotoIndex(FStartIndex);
    return Index() <= FRowCount && Inner().HasNext();
}

int TPartRowDataReader::RecordCount() const {
    const int innerCount = Inner().RecordCount();
    if (innerCount < 0)
        return -1;
    // For example, 100 records with start 91 and row count 20 give min(100 + 1 - 91, 20) = 10.
    return std::max(0, std::min(innerCount + 1 - FStartIndex, FRowCount));
}
