#pragma once

#include "session/UItemMapItem.h"
#include "session/UItemMapOptions.h"

#include <memory>

class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TItemMapColumnOptions;
class TItemMapDestColumnOptions;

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
    void AfterConvertOne(int index) override;

    TItemMapItems& Items() { return FItems; }
    const TItemMapItems& Items() const { return FItems; }
    TItemMapDestColumnOptions& DestColumnOptions() const { return *FDestColumns; }

private:
    // The position in the list of the index-th chosen item.
    int GetOriginIndex(int index) const;

    TItemMapItems FItems;
    std::unique_ptr<TItemMapColumnOptions> FSourceColumns;
    std::unique_ptr<TItemMapDestColumnOptions> FDestColumns;
};
