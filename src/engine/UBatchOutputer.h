#pragma once

#include <QString>

// Reports the items of a many-item run: one result per item and a closing total.
class TBatchOutputer {
public:
    virtual ~TBatchOutputer() = default;

    // The item whose results follow.
    virtual void ItemStart(const QString& name) = 0;
    // "Success", "Partly" or "Failed".
    virtual void ItemResult(const QString& result) = 0;
    // Records copied for the item; not called for a failed item.
    virtual void ItemRecords(int records) = 0;
    virtual void ItemTarget(const QString& text) = 0;
    virtual void Reset() = 0;
    // The number of items.
    virtual void SetTotal(int items) = 0;
    virtual void AllDone(int records) = 0;
    virtual void Message(const QString& text) = 0;
};
