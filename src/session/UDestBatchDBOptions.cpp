/*
 * Stores the load type of a many-to-many session under the single key "LoadType": it is written as
 * a name, and read back either as that name or as one of the numbers 0 to 2.
 */
#include "session/UDestBatchDBOptions.h"

#include "app/UException.h"
#include "app/UMyIniFile.h"

void TDestBatchDBOptions::SaveToFile(const QString& fileName, const QString& section) {
    // The name is written, not a number, so a file saved here reads back through the name branch.
    TMyIniFile(fileName).WriteString(section, QStringLiteral("LoadType"), LoadType);
}

void TDestBatchDBOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const QString value =
        TMyIniFile(fileName).ReadString(section, QStringLiteral("LoadType"), {}).trimmed();
    // A missing or blank value reads as Append, matching the member's default. Names match
    // case-sensitively, so "append" reaches the throw.
    if (value.isEmpty())
        LoadType = QStringLiteral("Append");
    else if (value == QLatin1String("0"))
        LoadType = QStringLiteral("Replace");
    else if (value == QLatin1String("1"))
        LoadType = QStringLiteral("Append");
    else if (value == QLatin1String("2"))
        LoadType = QStringLiteral("Struct Only");
    else if (value == QLatin1String("Replace") || value == QLatin1String("Append") ||
             value == QLatin1String("Struct Only"))
        LoadType = value;
    else
        throw TException(QStringLiteral("Session key \"LoadType\": \"") + value +
                         QStringLiteral("\" is none of 0 Replace, 1 Append, 2 Struct Only."));
}

bool TDestBatchDBOptions::SameAs(const TDataConvertModel& other) const {
    return LoadType == CheckedCast<const TDestBatchDBOptions>(other).LoadType;
}
