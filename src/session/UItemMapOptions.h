#pragma once

#include "session/UDataConvertModel.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDestSetOptions;
class TSourceSetOptions;

// What failed once every item was in: the item (by its place in the run) it leaves
// partly done, -1 when it concerns none.
struct TRunFailure {
    int Item = -1;
    QString Message;
};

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
    // After the last item: what still fails.
    virtual QList<TRunFailure> AfterConvertAll() { return {}; }
    // The source item's own name (a table), for reports; empty when it has none.
    virtual QString ItemName(int index) const { return {}; }

    TSourceSetOptions* SourceSet() const { return FSourceSet; }
    TDestSetOptions* DestSet() const { return FDestSet; }

private:
    TSourceSetOptions* FSourceSet = nullptr;
    TDestSetOptions* FDestSet = nullptr;
};
