/*
 * Keeps the target schema under "DestSchema", starting from the target's default schema and
 * falling back to it when the loaded value is empty.
 */
#include "session/UDestSchemaOptions.h"

#include "app/UMyIniFile.h"
#include "session/USessionDB.h"
#include "session/USessionText.h"

TDestSchemaOptions::TDestSchemaOptions() : Schema(StartSchemaOf(TSessionSide::Target, false)) {}

void TDestSchemaOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile(fileName).WriteString(section, QStringLiteral("DestSchema"), Schema);
}

void TDestSchemaOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    Schema = ReadWithFallback(ini, section, QStringLiteral("DestSchema"), QStringLiteral("Schema"));
    // An empty result from both keys is replaced by the same default the constructor uses.
    if (Schema.isEmpty())
        Schema = StartSchemaOf(TSessionSide::Target, false);
}

bool TDestSchemaOptions::SameAs(const TDataConvertModel& other) const {
    // Only the schema text is compared.
    return Schema == CheckedCast<const TDestSchemaOptions>(other).Schema;
}
