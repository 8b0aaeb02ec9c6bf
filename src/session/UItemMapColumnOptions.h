#pragma once

#include "db/UNameValueList.h"
#include "db/UTableDefinition.h"
#include "session/UDataConvertModel.h"
#include "session/UItemMapItem.h"

#include <QStringList>

class TDestSetOptions;
class TSourceSetOptions;

// The source or destination column part of a many-to-many item map: both share the
// map's item list and its two sets, none of which they own.
class TItemMapColumnOptions : public TDataConvertModel {
public:
    void SetItems(TItemMapItems* items) { FItems = items; }
    void SetSets(TSourceSetOptions* sourceSet, TDestSetOptions* destSet) {
        FSourceSet = sourceSet;
        FDestSet = destSet;
    }

protected:
    TItemMapItems& Items() const { return *FItems; }
    TSourceSetOptions* SourceSet() const { return FSourceSet; }
    TDestSetOptions* DestSet() const { return FDestSet; }

private:
    TItemMapItems* FItems = nullptr;
    TSourceSetOptions* FSourceSet = nullptr;
    TDestSetOptions* FDestSet = nullptr;
};

// The destination part: it prepares each item's destination and column map.
class TItemMapDestColumnOptions : public TItemMapColumnOptions {
public:
    virtual void AfterSelect(const QString& sourceName) = 0;
    // The name of the destination to use, after creating it when it is missing.
    virtual QString PrepareDest(const QString& destName) = 0;
    virtual void AfterConvert() {}
    virtual QString GetDestName(int index) const;
    // Once every item is in: the foreign keys of the tables made, among the run's tables
    // (source table -> destination table); what fails.
    virtual QList<TForeignKeyFailure> CreateForeignKeys(const QString& /*sourceSchema*/,
                                                        const TNameValueList& /*tables*/) {
        return {};
    }
};
