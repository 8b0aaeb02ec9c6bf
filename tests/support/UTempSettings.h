#pragma once

#include "platform/URegistryKey.h"

#include <QTemporaryDir>

// Points the settings store at a fresh file for the life of the object.
class TTempSettingsStore {
public:
    TTempSettingsStore() { TRegistryKey::SetStoreFile(FDir.filePath("Rowferry.conf")); }
    ~TTempSettingsStore() { TRegistryKey::SetStoreFile(QString()); }
    TTempSettingsStore(const TTempSettingsStore&) = delete;
    TTempSettingsStore& operator=(const TTempSettingsStore&) = delete;

    QString FileName() const { return FDir.filePath("Rowferry.conf"); }

private:
    QTemporaryDir FDir;
};
