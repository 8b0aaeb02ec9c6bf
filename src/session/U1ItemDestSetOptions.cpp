/*
 * Stores, compares and describes a one-destination set by handing each call to its single
 * destination options. A load ends with a refresh of those options, which comes after the load so
 * that it works on the values just read.
 */
#include "session/U1ItemDestSetOptions.h"

#include "session/UDestOptions.h"
#include "session/USessionRefresh.h"

void T1ItemDestSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    DestOptions().SaveToFile(fileName, section);
}

void T1ItemDestSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    DestOptions().LoadFromFile(fileName, section);
    RefreshAfterLoad(DestOptions());
}

bool T1ItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
    return DestOptions().SameAs(CheckedCast<const T1ItemDestSetOptions>(other).DestOptions());
}

QString T1ItemDestSetOptions::GetDescription() const {
    return DestOptions().GetLongName();
}
