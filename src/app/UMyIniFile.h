#pragma once

#include "platform/UIniFile.h"

// The INI reader for session files: long SQL texts and column lists must come
// back whole, so a value keeps up to MaxValueLength characters and is cut there.
class TMyIniFile : public TIniFile {
public:
    static constexpr qsizetype MaxValueLength = 307200;

    using TIniFile::TIniFile;

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const override {
        return TIniFile::ReadString(section, key, defaultValue).left(MaxValueLength);
    }
};
