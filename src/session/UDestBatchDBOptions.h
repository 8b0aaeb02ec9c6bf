#pragma once

#include "session/UDataConvertModel.h"

// How rows go into every table of a many-to-many session: "Replace", "Append" or
// "Struct Only" under "LoadType"; "0" and "1" are read as "Replace" and "Append".
class TDestBatchDBOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    // Raises a message naming the key for any other value.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    QString LoadType = QStringLiteral("Append");
};
