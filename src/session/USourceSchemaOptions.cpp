/*
 * Stores the source schema and the views flag in one INI section and compares both. A load reads
 * "SourceSchema" with "Schema" as the older key. An empty result is replaced by the start schema
 * for the source side, so Schema does not stay empty after the fallback.
 */
#include "session/USourceSchemaOptions.h"

#include "app/UMyIniFile.h"
#include "session/USessionDB.h"
#include "session/USessionText.h"

// Starts from StartSchemaOf with true, while a load with no schema uses false.
TSourceSchemaOptions::TSourceSchemaOptions() : Schema(StartSchemaOf(TSessionSide::Source, true)) {}

void TSourceSchemaOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("SourceSchema"), Schema);
    ini.WriteBool(section, QStringLiteral("ShowViews"), ShowViews);
    ini.EndUpdate();
}

void TSourceSchemaOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    Schema =
        ReadWithFallback(ini, section, QStringLiteral("SourceSchema"), QStringLiteral("Schema"));
    // Applied after both keys were read.
    if (Schema.isEmpty())
        Schema = StartSchemaOf(TSessionSide::Source, false);
    ShowViews = ini.ReadBool(section, QStringLiteral("ShowViews"), false);
}

bool TSourceSchemaOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TSourceSchemaOptions>(other);
    return Schema == that.Schema && ShowViews == that.ShowViews;
}
