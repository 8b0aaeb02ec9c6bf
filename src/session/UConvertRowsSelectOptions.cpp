/*
 * Saves, loads and compares the row range of a copy: the load type, the count of rows to load and
 * the count to skip, under one section of a session INI file. IsPart tells whether the range
 * applies, and TConvertItem reads LoadRows and SkipRows only when it does.
 */
#include "session/UConvertRowsSelectOptions.h"

#include "app/UMyIniFile.h"

#include <climits>

void TConvertRowsSelectOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("LoadRowsType"), LoadRowsType);
    ini.WriteInteger(section, QStringLiteral("LoadRows"), LoadRows);
    ini.WriteInteger(section, QStringLiteral("SkipRows"), SkipRows);
    ini.EndUpdate();
}

void TConvertRowsSelectOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    LoadRowsType = ini.ReadString(section, QStringLiteral("LoadRowsType"), {});
    // Missing counts read as 0, and both are read within 0 to INT_MAX.
    LoadRows = ini.ReadNumber(section, QStringLiteral("LoadRows"), 0, 0, INT_MAX);
    SkipRows = ini.ReadNumber(section, QStringLiteral("SkipRows"), 0, 0, INT_MAX);
}

bool TConvertRowsSelectOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TConvertRowsSelectOptions>(other);
    // LoadRowsType is compared with its case, so "part" and "Part" differ here although IsPart
    // treats them alike.
    return LoadRowsType == that.LoadRowsType && LoadRows == that.LoadRows &&
           SkipRows == that.SkipRows;
}

bool TConvertRowsSelectOptions::IsPart() const {
    // "PART", "Part" and "part" all select a range, while an empty or other type loads every row.
    return LoadRowsType.toLower() == QLatin1String("part");
}
