#pragma once

#include "app/UObject.h"

#include <QString>

// The base of every options class of a session: each one writes and reads its own keys
// in the session file's options section.
class TDataConvertModel : public TObject {
public:
    virtual void SaveToFile(const QString& fileName, const QString& section) = 0;
    virtual void LoadFromFile(const QString& fileName, const QString& section) = 0;
    // The other model is of the same class; CheckedCast it.
    virtual bool SameAs(const TDataConvertModel& other) const = 0;
    // Recomputes derived state (a source's structure and sample, a destination's table).
    virtual void Refresh() {}
    virtual QString Describe() const {
        return QStringLiteral("DataConvertModel class ") + ClassName();
    }
};
