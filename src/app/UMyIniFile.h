#pragma once

#include "platform/UIniFile.h"

// The INI reader for session files. Long SQL texts and column lists come back whole
// up to MaxValueLength characters; a longer value is refused rather than cut, since a
// cut query or column list would run something else. Numbers are read strictly: one
// that does not parse or is out of range is refused with its key and value.
class TMyIniFile : public TIniFile {
public:
    static constexpr qsizetype MaxValueLength = 307200;

    using TIniFile::TIniFile;

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const override;
    // A whole number from min to max (decimal, or hexadecimal after "$" or "0x");
    // an absent or empty value gives the default.
    int ReadNumber(const QString& section, const QString& key, int defaultValue, int min,
                   int max) const;
};
