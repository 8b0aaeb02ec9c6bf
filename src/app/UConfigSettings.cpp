/*
 * Keeps the config.ini values in one function-local static record. Each getter calls Load, which
 * reads the file only while the record is not yet marked loaded. LoadFrom builds a new record from
 * the defaults and replaces the stored one whole, so calling it again overrides earlier values.
 * Keys that are absent keep their defaults.
 */
#include "app/UConfigSettings.h"

#include "platform/UAppPaths.h"
#include "platform/UIniFile.h"

namespace {

// These defaults hold until the file is read, and afterwards for any key the file lacks.
struct TConfigValues {
    bool Loaded = false;
    QString DefaultFieldType;
    int ReadBuffer = TConfigSettings::DefaultReadBuffer;
    QString PassPhrase = TConfigSettings::DefaultPassPhrase;
    bool UseCopy = true;
    int LockTimeout = TConfigSettings::DefaultLockTimeout;
};

TConfigValues& Values() {
    static TConfigValues values;
    return values;
}

// The values, read first when they were not yet.
const TConfigValues& Loaded() {
    TConfigSettings::Load();
    return Values();
}

} // namespace

void TConfigSettings::Load() {
    if (!Values().Loaded)
        // Only read: a data folder that is missing or cannot be made has no config.ini,
        // and a command-line run goes on with the defaults.
        LoadFrom(AppDataPath() + QLatin1String("/config.ini"));
}

void TConfigSettings::LoadFrom(const QString& fileName) {
    const TIniFile ini(fileName);
    TConfigValues values;
    values.DefaultFieldType = ini.ReadString("DBImport", "DefaultFieldType", QString());
    values.ReadBuffer = ini.ReadInteger("DBRead", "ReadBuffer", DefaultReadBuffer);
    // A DBRead value equal to the default can't be told apart from an absent one, so the Unload
    // key is read as well. An explicit DBRead of 50 can therefore still be replaced by Unload.
    if (values.ReadBuffer == DefaultReadBuffer)
        values.ReadBuffer = ini.ReadInteger("Unload", "ReadBuffer", DefaultReadBuffer);
    const QString passPhrase = ini.ReadString("Security", "PassPhrase", QString());
    // An empty phrase keeps the default.
    if (!passPhrase.isEmpty())
        values.PassPhrase = passPhrase;
    // Any nonzero integer turns COPY on; only 0 turns it off.
    values.UseCopy = ini.ReadInteger("DBWrite", "UseCopy", 1) != 0;
    values.LockTimeout = ini.ReadInteger("DBWrite", "LockTimeout", DefaultLockTimeout);
    // A timeout of zero or below falls back to the default.
    if (values.LockTimeout <= 0)
        values.LockTimeout = DefaultLockTimeout;
    values.Loaded = true;
    Values() = values;
}

QString TConfigSettings::DefaultFieldType() {
    return Loaded().DefaultFieldType;
}

int TConfigSettings::ReadBuffer() {
    return Loaded().ReadBuffer;
}

QString TConfigSettings::PassPhrase() {
    return Loaded().PassPhrase;
}

bool TConfigSettings::UseCopy() {
    return Loaded().UseCopy;
}

int TConfigSettings::LockTimeout() {
    return Loaded().LockTimeout;
}

int TConfigSettings::FetchRows() {
    const int rows = ReadBuffer();
    // For example, 0 or 70000 gives 50, while 200 stays 200.
    return rows < 1 || rows > 65535 ? DefaultReadBuffer : rows;
}
