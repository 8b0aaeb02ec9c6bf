#pragma once

#include "session/UDataConvertModel.h"

// Which rows a copy takes: all of them, or with "LoadRowsType" "Part" LoadRows rows
// after skipping SkipRows.
class TConvertRowsSelectOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // "LoadRowsType" is "Part" without regard to case.
    bool IsPart() const;

    QString LoadRowsType;
    int LoadRows = 0;
    int SkipRows = 0;
};
