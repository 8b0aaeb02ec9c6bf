/*
 * Stores, compares and describes a one-source set through its single source options. A load ends
 * with a refresh of those options, which must follow the load so that it works on the values just
 * read.
 */
#include "session/U1ItemSourceSetOptions.h"

#include "session/USessionRefresh.h"
#include "session/USourceOptions.h"

void T1ItemSourceSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    SourceOptions().SaveToFile(fileName, section);
}

void T1ItemSourceSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    SourceOptions().LoadFromFile(fileName, section);
    RefreshAfterLoad(SourceOptions());
}

bool T1ItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
    return SourceOptions().SameAs(CheckedCast<const T1ItemSourceSetOptions>(other).SourceOptions());
}

QString T1ItemSourceSetOptions::GetDescription() const {
    return SourceOptions().GetLongName();
}
