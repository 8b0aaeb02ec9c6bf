#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class QSettings;

// One key of the user's settings store, which plays the part of the registry
// hive: a QSettings file in which a key path such as
// "Software\Nordwick\Rowferry\TableSessions" is a group per path element. Names
// are stored so that any text round-trips, backslashes and slashes included.
// Writes go to disk at once; one that fails raises TException.
class TRegistryKey {
public:
    explicit TRegistryKey(const QString& keyPath);
    ~TRegistryKey();
    TRegistryKey(const TRegistryKey&) = delete;
    TRegistryKey& operator=(const TRegistryKey&) = delete;

    bool ValueExists(const QString& name) const;
    // Empty text when the value is absent.
    QString ReadString(const QString& name) const;
    // Raise when the value is absent or not an integer.
    int ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void DeleteValue(const QString& name);
    // Replaces every value of the key with the given name/value pairs at once.
    void ReplaceValues(const QList<std::pair<QString, QString>>& values);

    // Between these, writes wait in memory and EndUpdate writes them all at once.
    void BeginUpdate() { ++FUpdateDepth; }
    void EndUpdate();

    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;
    void DeleteKey(const QString& subkey);

    // The settings file; $XDG_CONFIG_HOME/Nordwick/Rowferry.conf unless set.
    static QString StoreFile();
    // Points every key at another file (tests); empty text restores the default.
    static void SetStoreFile(const QString& fileName);

    // Raises when the settings file cannot be read as one (it is then never written).
    void RequireWritable() const;

private:
    void Sync();

    std::unique_ptr<QSettings> FSettings;
    int FUpdateDepth = 0;
};

// Reads a value of the key; a missing value is created empty and answers empty.
QString ReadRegString(const QString& keyPath, const QString& valueName);
void WriteRegString(const QString& keyPath, const QString& valueName, const QString& value);
