#pragma once

#include "session/UDataConvertModel.h"

// The error limit of each item and the log file of window runs.
class TConvertMiscOptions : public TDataConvertModel {
public:
    static constexpr int DefaultErrorsToAllow = 50;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // Rows that may fail before the item stops.
    int ErrorsToAllow = DefaultErrorsToAllow;
    QString LogFile;
};
