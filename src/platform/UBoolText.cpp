/*
 * Reads a boolean from trimmed text, "true" or "false" in any case first, else an integer as
 * ParseInteger reads it, so "$0" is false and "-1" true.
 */
#include "platform/UBoolText.h"

#include "platform/UIniFile.h"

std::optional<bool> TextToBool(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<int> number = TIniFile::ParseInteger(trimmed))
        return *number != 0;
    return std::nullopt;
}
