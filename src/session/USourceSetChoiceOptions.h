#pragma once

#include "session/UDataConvertModel.h"

#include <QStringList>

class TSourceOptions;

// Which source items a many-item session takes, and how the current source options
// are pointed at one of them.
class TSourceSetChoiceOptions : public TDataConvertModel {
public:
    // The name of an item as the source options know it, and back.
    virtual QString SourceNameOf(const QString& itemName) const { return itemName; }
    virtual QString ItemNameOf(const QString& sourceName) const { return sourceName; }
    virtual QString GetFirstItem() const = 0;
    virtual int ItemCount() const = 0;
    virtual void ConfigureSource(TSourceOptions& source, int index) const = 0;
    // -1 when the name is not chosen.
    virtual int IndexOfItem(const QString& name) const = 0;
    virtual QStringList GetItems() const = 0;
    virtual QString GetDescription() const = 0;
    virtual QString ProposeDestName(const QString& sourceName) const { return sourceName; }
    virtual void AfterConvert(const QStringList&) {}
};
