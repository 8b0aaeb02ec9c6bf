/*
 * Reads session INI values through TIniFile, refusing strings longer than MaxValueLength and
 * numbers that do not parse or lie outside a range. Both refusals raise TException naming the key.
 */
#include "app/UMyIniFile.h"

#include "app/UException.h"

QString TMyIniFile::ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    QString value = TIniFile::ReadString(section, key, defaultValue);
    // Checked after the default is applied, so an overlong default is refused too.
    if (value.size() > MaxValueLength)
        throw TException(QStringLiteral("Session key \"%1\" of [%2] holds %3 characters, more "
                                        "than the %4 a session value may hold.")
                             .arg(key, section)
                             .arg(value.size())
                             .arg(MaxValueLength));
    return value;
}

int TMyIniFile::ReadNumber(const QString& section, const QString& key, int defaultValue, int min,
                           int max) const {
    // Goes through ReadString, so the length check applies to numbers as well.
    const QString text = ReadString(section, key, {});
    if (text.isEmpty())
        return defaultValue;
    const std::optional<int> value = ParseInteger(text);
    // E.g. with min 1 and max 100, "0" and "abc" both raise, while an empty value returns
    // defaultValue unchecked.
    if (!value || *value < min || *value > max)
        throw TException(
            QStringLiteral("Session key \"%1\": \"%2\" is not a whole number from %3 to %4.")
                .arg(key, text)
                .arg(min)
                .arg(max));
    return *value;
}
