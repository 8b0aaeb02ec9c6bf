/*
 * Stores the source query in one INI key, with line breaks escaped on save and restored on load.
 * It compares two queries by their text.
 */
#include "session/USourceQueryOptions.h"

#include "app/UMyIniFile.h"
#include "session/USessionText.h"

void TSourceQueryOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile(fileName).WriteString(section, QStringLiteral("Sql"), EscapeLineBreaks(Sql));
}

void TSourceQueryOptions::LoadFromFile(const QString& fileName, const QString& section) {
    Sql = UnescapeLineBreaks(TMyIniFile(fileName).ReadString(section, QStringLiteral("Sql"), {}));
}

bool TSourceQueryOptions::SameAs(const TDataConvertModel& other) const {
    // Whitespace at either end is ignored, so a query differing only by a trailing newline counts
    // as the same.
    return Sql.trimmed() == CheckedCast<const TSourceQueryOptions>(other).Sql.trimmed();
}
