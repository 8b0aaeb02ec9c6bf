/*
 * Maps registry-style keys onto one QSettings file: each key object opens its own QSettings on
 * StoreFile() and enters the group built from the key path, so value names are relative to that
 * key. Names go through EncodeName on the way in and DecodeName on the way out. Every write runs
 * RequireWritable, changes the settings in memory, then calls Sync, which writes the file unless a
 * BeginUpdate is open and raises TException with a file-system reason when writing fails.
 */
#include "platform/URegistryKey.h"

#include "app/UException.h"
#include "platform/UIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString& StoreFileOverride() {
    static QString fileName;
    return fileName;
}

// QSettings reads '/' and '\' in a name as group separators; these three
// replacements keep every name one name, and '%' keeps the mapping reversible.
QString EncodeName(const QString& name) {
    QString encoded;
    encoded.reserve(name.size());
    // '%' is escaped too, so a name that already holds a code round-trips: "a/b%2F" becomes
    // "a%2Fb%252F" and decodes back to "a/b%2F".
    for (const QChar c : name) {
        if (c == QLatin1Char('%'))
            encoded += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            encoded += QLatin1String("%2F");
        else if (c == QLatin1Char('\\'))
            encoded += QLatin1String("%5C");
        else
            encoded += c;
    }
    return encoded;
}

QString DecodeName(const QString& encoded) {
    QString name;
    name.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QStringView code = QStringView(encoded).mid(i, 3);
        // Codes match in either case, so "%2f" also gives '/'; a '%' that starts no known code, or
        // a view cut short near the end, is copied as it is.
        if (code.compare(QLatin1String("%25"), Qt::CaseInsensitive) == 0)
            name += QLatin1Char('%');
        else if (code.compare(QLatin1String("%2F"), Qt::CaseInsensitive) == 0)
            name += QLatin1Char('/');
        else if (code.compare(QLatin1String("%5C"), Qt::CaseInsensitive) == 0)
            name += QLatin1Char('\\');
        else {
            name += encoded[i];
            continue;
        }
        // Together with the loop's ++i this steps over all three characters of the code.
        i += 2;
    }
    return name;
}

QString GroupOf(const QString& keyPath) {
    // Empty elements are dropped, so "\A\\B\" gives the group "A/B"; a '/' inside an element is
    // encoded and stays part of its name.
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = EncodeName(part);
    return parts.join(QLatin1Char('/'));
}

// The file system's reason why the settings file cannot be written.
QString WriteFailureReason(const QString& fileName) {
    // Checks run from the folder down to the file so the first step that fails names the reason;
    // the probe file only tests whether the folder takes new files.
    const QString folder = QFileInfo(fileName).absolutePath();
    QFile probe(folder + QLatin1String("/.rowferry-write-probe"));
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder");
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.remove();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    return QStringLiteral("access error");
}

// Saved logons hold scrambled passwords: the settings file is made its owner's alone
// before the first write, and keeps that through every rewrite.
void CreateOwnerOnly(const QString& fileName) {
    // Runs only for a file not yet there; a folder that cannot be made is left for Sync's failure
    // report.
    if (QFile::exists(fileName) || !QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return;
    QFile file(fileName);
    // NewOnly makes the open fail instead of touching a file created in the meantime.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        file.close();
}

} // namespace

QString TRegistryKey::StoreFile() {
    if (!StoreFileOverride().isEmpty())
        return StoreFileOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/Nordwick/Rowferry.conf");
}

void TRegistryKey::SetStoreFile(const QString& fileName) {
    StoreFileOverride() = fileName;
}

TRegistryKey::TRegistryKey(const QString& keyPath)
    : FSettings(std::make_unique<QSettings>(StoreFile(), QSettings::NativeFormat)) {
    const QString group = GroupOf(keyPath);
    if (!group.isEmpty())
        FSettings->beginGroup(group);
}

TRegistryKey::~TRegistryKey() = default;

void TRegistryKey::EndUpdate() {
    // The depth check makes an unmatched EndUpdate do nothing; only the outermost one writes, so
    // nested updates save once.
    if (FUpdateDepth > 0 && --FUpdateDepth == 0)
        Sync();
}

void TRegistryKey::Sync() {
    // Inside an update the changes stay in the QSettings object until EndUpdate calls Sync again.
    if (FUpdateDepth > 0)
        return;
    CreateOwnerOnly(FSettings->fileName());
    FSettings->sync();
    // QSettings gives only a status, so the reason comes from probing the file system.
    if (FSettings->status() != QSettings::NoError)
        throw TException(
            QStringLiteral("Cannot write the settings file \"%1\": %2")
                .arg(FSettings->fileName(), WriteFailureReason(FSettings->fileName())));
}

bool TRegistryKey::ValueExists(const QString& name) const {
    return FSettings->contains(EncodeName(name));
}

QString TRegistryKey::ReadString(const QString& name) const {
    return FSettings->value(EncodeName(name)).toString();
}

int TRegistryKey::ReadInteger(const QString& name) const {
    const QString text = ReadString(name);
    const std::optional<int> value = TIniFile::ParseInteger(text);
    // An absent value and text that ParseInteger rejects raise the same error.
    if (!ValueExists(name) || !value)
        throw TException(QStringLiteral("Failed to get data for '%1'").arg(name));
    return *value;
}

bool TRegistryKey::ReadBool(const QString& name) const {
    return ReadInteger(name) != 0;
}

// A settings file that is no settings file is the user's to look at: Qt would write
// what little it understood over it, so nothing is written.
void TRegistryKey::RequireWritable() const {
    // Qt tells a file it cannot parse only once every key has been asked for.
    QSettings whole(FSettings->fileName(), QSettings::NativeFormat);
    (void)whole.allKeys();
    // Only a format error stops the write; an unwritable file is left for Sync to report.
    if (whole.status() == QSettings::FormatError)
        throw TException(QStringLiteral("The settings file \"%1\" is not in the settings format; "
                                        "it is left as it is and nothing is saved to it.")
                             .arg(FSettings->fileName()));
}

void TRegistryKey::WriteString(const QString& name, const QString& value) {
    RequireWritable();
    FSettings->setValue(EncodeName(name), value);
    Sync();
}

void TRegistryKey::WriteInteger(const QString& name, int value) {
    WriteString(name, QString::number(value));
}

void TRegistryKey::WriteBool(const QString& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistryKey::DeleteValue(const QString& name) {
    RequireWritable();
    FSettings->remove(EncodeName(name));
    Sync();
}

void TRegistryKey::ReplaceValues(const QList<std::pair<QString, QString>>& values) {
    RequireWritable();
    // childKeys lists only the values directly under this key, so subkeys survive; removals and
    // new values reach the file in one Sync.
    for (const QString& name : FSettings->childKeys())
        FSettings->remove(name);
    for (const auto& [name, value] : values)
        FSettings->setValue(EncodeName(name), value);
    Sync();
}

QStringList TRegistryKey::GetKeyNames() const {
    QStringList names = FSettings->childGroups();
    for (QString& name : names)
        name = DecodeName(name);
    return names;
}

QStringList TRegistryKey::GetValueNames() const {
    QStringList names = FSettings->childKeys();
    for (QString& name : names)
        name = DecodeName(name);
    return names;
}

void TRegistryKey::DeleteKey(const QString& subkey) {
    RequireWritable();
    // Removing a group name drops the subkey with all its values and subkeys; the encoding keeps a
    // backslash in subkey from naming a deeper path.
    FSettings->remove(EncodeName(subkey));
    Sync();
}

QString ReadRegString(const QString& keyPath, const QString& valueName) {
    TRegistryKey key(keyPath);
    if (key.ValueExists(valueName))
        return key.ReadString(valueName);
    // The missing value is written as empty text; a store that cannot be written only loses that
    // write.
    try {
        key.WriteString(valueName, QString());
    } catch (const TException&) {
        // A store that cannot be written still reads: the value is simply empty.
    }
    return QString();
}

void WriteRegString(const QString& keyPath, const QString& valueName, const QString& value) {
    TRegistryKey key(keyPath);
    // Unlike ReadRegString, a failed write raises TException to the caller.
    key.WriteString(valueName, value);
}
