#pragma once

#include "session/UDataConvertModel.h"
#include "session/UDestSetOptions.h"

class TDestOptions;

// Where the destinations of a many-to-many session live, and how the current
// destination options are pointed at one of them.
class TDestSetContainOptions : public TDataConvertModel {
public:
    virtual void ConfigureDest(TDestOptions& dest, const TReferableItems& reference) = 0;
    virtual bool IsNewTable(const QString&) const { return false; }
    virtual QString GetDescription() const = 0;
    // The name with every "\" and "/" replaced by "_".
    virtual QString MakeTableName(const QString& name) const;
};
