#pragma once

#include "session/UDataConvertModel.h"

#include <QStringList>
#include <memory>

class TSourceOptions;

// Which source items a session has and which one is current.
class TSourceSetOptions : public TDataConvertModel {
public:
    TSourceSetOptions(QString itemType, std::unique_ptr<TSourceOptions> sourceOptions);
    ~TSourceSetOptions() override;

    // The names of the items that converted without a fault.
    virtual void AfterConvert(const QStringList& succeeded) {}
    virtual void SelectItem(int index) = 0;
    virtual int ItemCount() const = 0;
    virtual QString GetDescription() const = 0;

    const QString& ItemType() const { return FItemType; }
    TSourceOptions& SourceOptions() const { return *FSourceOptions; }

private:
    QString FItemType;
    std::unique_ptr<TSourceOptions> FSourceOptions;
};
