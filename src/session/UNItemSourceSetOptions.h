#pragma once

#include "session/USourceSetChoiceOptions.h"
#include "session/USourceSetOptions.h"

#include <memory>

// The source set of both many-item kinds: the chosen items and the current source
// options pointed at one of them. Set type "SetTypeNTo1" keeps one column selection
// for every item; "SetTypeNToN" gives each item its own.
class TNItemSourceSetOptions : public TSourceSetOptions {
public:
    TNItemSourceSetOptions(QString itemType, QString setType,
                           std::unique_ptr<TSourceOptions> sourceOptions,
                           std::unique_ptr<TSourceSetChoiceOptions> choice);
    ~TNItemSourceSetOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void Refresh() override;

    void AfterConvert(const QStringList& succeeded) override;
    // Points the source options at the index-th item and samples it; a table that
    // can not be read raises a message naming it.
    void SelectItem(int index) override;
    int ItemCount() const override;
    QString GetDescription() const override;

    const QString& SetType() const { return FSetType; }
    TSourceSetChoiceOptions& Choice() const { return *FChoice; }

private:
    bool IsNToN() const { return FSetType == QLatin1String("SetTypeNToN"); }

    QString FSetType;
    std::unique_ptr<TSourceSetChoiceOptions> FChoice;
};
