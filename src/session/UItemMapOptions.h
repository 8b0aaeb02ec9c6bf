#pragma once

#include "session/UDataConvertModel.h"

#include <QStringList>

class TDestSetOptions;
class TSourceSetOptions;

// Which source item goes to which destination, and in which order.
class TItemMapOptions : public TDataConvertModel {
public:
    virtual void SetSourceSet(TSourceSetOptions* sourceSet) { FSourceSet = sourceSet; }
    virtual void SetDestSet(TDestSetOptions* destSet) { FDestSet = destSet; }
    virtual int ItemCount() const;
    // Points the two sets at item index.
    virtual void ConfigOne(int index) = 0;
    virtual void AfterConvertOne(int index) {}
    // Before the first item of a run: may order the items and prepare their destinations.
    virtual void BeforeConvertAll() {}
    // After the last item: what still fails, one message each.
    virtual QStringList AfterConvertAll() { return {}; }
    // The source item's own name (a table), for reports; empty when it has none.
    virtual QString ItemName(int index) const { return {}; }

    TSourceSetOptions* SourceSet() const { return FSourceSet; }
    TDestSetOptions* DestSet() const { return FDestSet; }

private:
    TSourceSetOptions* FSourceSet = nullptr;
    TDestSetOptions* FDestSet = nullptr;
};
