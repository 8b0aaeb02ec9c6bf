#pragma once

#include "session/UDataConvertModel.h"

// The query whose result is the source; one line in the file, line breaks as "{<br>}".
class TSourceQueryOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    // Texts compared after trimming.
    bool SameAs(const TDataConvertModel& other) const override;

    QString Sql;
};
