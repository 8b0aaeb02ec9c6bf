#pragma once

#include "session/UItemMapItem.h"
#include "session/UItemMapOptions.h"

#include <QStringList>
#include <memory>
#include <vector>

class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TItemMapColumnOptions;
class TItemMapDestColumnOptions;
class TSchemaContainOptions;

// "Tables To Tables": each chosen source table goes into its own destination table,
// made when missing, with its own column map.
class TNToNItemMapOptions : public TItemMapOptions {
public:
    TNToNItemMapOptions(TConvertSessionObjectFactory& factory, const TConvertTypeOptions& options);
    ~TNToNItemMapOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void SetSourceSet(TSourceSetOptions* sourceSet) override;
    void SetDestSet(TDestSetOptions* destSet) override;
    // The number of chosen items.
    int ItemCount() const override;
    void ConfigOne(int index) override;
    QString ItemName(int index) const override;
    void AfterConvertOne(int index) override;
    // Orders the items so that a table comes after the tables it depends on (in the
    // target: its foreign keys; in the source: a partition's table), empties linked
    // tables of a Replace together, and keeps partitions whose table is copied too from
    // copying their rows twice.
    void BeforeConvertAll() override;
    // Foreign keys of the tables made in the run.
    QList<TRunFailure> AfterConvertAll() override;

    TItemMapItems& Items() { return FItems; }
    const TItemMapItems& Items() const { return FItems; }
    TItemMapDestColumnOptions& DestColumnOptions() const { return *FDestColumns; }

private:
    // The position in the list of the index-th chosen item.
    int GetOriginIndex(int index) const;
    void EmptyLinkedTables(TSchemaContainOptions& container, const QStringList& tables);

    // Positions in the list of the chosen items in the order of a run; empty outside one.
    std::vector<int> FOrder;

    TItemMapItems FItems;
    std::unique_ptr<TItemMapColumnOptions> FSourceColumns;
    std::unique_ptr<TItemMapDestColumnOptions> FDestColumns;
};
