/*
 * Stores the source table name under "SourceTable" and compares two options by that name only.
 * Schema and ShowViews are neither saved nor compared here.
 */
#include "session/USourceTableOptions.h"

#include "app/UMyIniFile.h"
#include "session/USessionText.h"

void TSourceTableOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile(fileName).WriteString(section, QStringLiteral("SourceTable"), TableName);
}

void TSourceTableOptions::LoadFromFile(const QString& fileName, const QString& section) {
    // ReadWithFallback turns to the older "Table" key when "SourceTable" is empty.
    TableName = ReadWithFallback(TMyIniFile(fileName), section, QStringLiteral("SourceTable"),
                                 QStringLiteral("Table"));
}

bool TSourceTableOptions::SameAs(const TDataConvertModel& other) const {
    return TableName == CheckedCast<const TSourceTableOptions>(other).TableName;
}
