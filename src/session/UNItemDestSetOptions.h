#pragma once

#include "session/UDestSetContainOptions.h"
#include "session/UDestSetOptions.h"

#include <memory>

// The destination set of "Tables To Tables": the schema that takes the tables and the
// current destination options pointed at one of them.
class TNItemDestSetOptions : public TDestSetOptions {
public:
    TNItemDestSetOptions(QString itemType, std::unique_ptr<TDestOptions> destOptions,
                         std::unique_ptr<TDestSetContainOptions> container);
    ~TNItemDestSetOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void Refresh() override;
    void ConfigureItem(const TReferableItems& reference) override;
    QString GetDescription() const override;

    TDestSetContainOptions& Container() const { return *FContainer; }

private:
    std::unique_ptr<TDestSetContainOptions> FContainer;
};
