#pragma once

#include <QString>
#include <optional>

// A boolean written as text: "True"/"False" in any case, or an integer, any
// value other than 0 being true. nullopt when the text is neither.
std::optional<bool> TextToBool(const QString& text);
// The stored form of a boolean in name=value lists and settings: "-1" or "0".
inline QString BoolToText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}
