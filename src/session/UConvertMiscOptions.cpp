/*
 * Saves, loads and compares the error limit and the log file name under one section of a session
 * INI file.
 */
#include "session/UConvertMiscOptions.h"

#include "app/UMyIniFile.h"

#include <climits>

void TConvertMiscOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteInteger(section, QStringLiteral("ErrorsToAllow"), ErrorsToAllow);
    ini.WriteString(section, QStringLiteral("LogFile"), LogFile);
    ini.EndUpdate();
}

void TConvertMiscOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    // A missing key gives DefaultErrorsToAllow (50), and the value is read within 0 to INT_MAX.
    ErrorsToAllow = ini.ReadNumber(section, QStringLiteral("ErrorsToAllow"), DefaultErrorsToAllow,
                                   0, INT_MAX);
    LogFile = ini.ReadString(section, QStringLiteral("LogFile"), {});
}

bool TConvertMiscOptions::SameAs(const TDataConvertModel& other) const {
    // CheckedCast expects another TConvertMiscOptions; both fields must match.
    const auto& that = CheckedCast<const TConvertMiscOptions>(other);
    return ErrorsToAllow == that.ErrorsToAllow && LogFile == that.LogFile;
}
