#pragma once

#include "session/UDataConvertModel.h"

#include <memory>

class TDestOptions;

// Where an item goes: the destination name and a second text carried along.
struct TReferableItems {
    QString DestName;
    QString Second;
};

// Which destination the current item goes to.
class TDestSetOptions : public TDataConvertModel {
public:
    TDestSetOptions(QString itemType, std::unique_ptr<TDestOptions> destOptions);
    ~TDestSetOptions() override;

    virtual void ConfigureItem(const TReferableItems& reference) = 0;
    virtual QString GetDescription() const = 0;

    const QString& ItemType() const { return FItemType; }
    TDestOptions& DestOptions() const { return *FDestOptions; }

private:
    QString FItemType;
    std::unique_ptr<TDestOptions> FDestOptions;
};
