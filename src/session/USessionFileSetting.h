#pragma once

#include <QString>

// How the sessions of one kind are stored: the recent list's key under the product key,
// the file dialog filter, the extension without its dot and the options section.
struct TSessionFileSetting {
    QString RegistryKey;
    QString FileFilter;
    QString DefaultExt;
    QString SectionName;
};
