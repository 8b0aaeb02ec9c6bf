/*
 * Keeps the password part of a logon in the settings store or in an INI section. It also manages
 * the saved logon names and the last-used names under the key from GetRegistryKey. Passwords pass
 * through StoredPasswordToPlain and PlainPasswordToStored, guided by the PasswordEncrypted flag.
 * Every save sets that flag true, so on loading the flag tells how the stored text is to be read.
 * Entries without the flag are read with it false.
 */
#include "db/ULogonOption.h"

#include "app/UMyIniFile.h"
#include "db/UCryptUtil.h"
#include "platform/URegistryKey.h"

#include <QFileInfo>

void TLogonOption::LoadFromRegistry(const QString& name) {
    const TRegistryKey key(GetKeyPath(name));
    // A missing value reads as false.
    SavePassword = key.ValueExists("Save Password") && key.ReadBool("Save Password");
    PasswordEncrypted = key.ValueExists("PasswordEncrypted") && key.ReadBool("PasswordEncrypted");
    Password = StoredPasswordToPlain(key.ReadString("Password"), PasswordEncrypted);
}

void TLogonOption::SaveToRegistry(const QString& name) {
    TRegistryKey key(GetKeyPath(name));
    key.BeginUpdate();
    key.WriteBool("Save Password", SavePassword);
    key.WriteBool("PasswordEncrypted", true);
    // A logon saved without its password keeps an empty stored password.
    key.WriteString("Password", SavePassword ? PlainPasswordToStored(Password) : QString());
    key.EndUpdate();
}

void TLogonOption::LoadFromIni(const QString& fileName, const QString& section) {
    // A relative file name is resolved against the current directory, while SaveToIni uses the
    // name as given.
    const TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    SavePassword = ini.ReadBool(section, "SavePassword", false);
    PasswordEncrypted = ini.ReadBool(section, "PasswordEncrypted", false);
    Password =
        StoredPasswordToPlain(ini.ReadString(section, "Password", QString()), PasswordEncrypted);
}

void TLogonOption::SaveToIni(const QString& fileName, const QString& section) {
    TIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteBool(section, "SavePassword", SavePassword);
    ini.WriteBool(section, "PasswordEncrypted", true);
    // Batch runs need the password whatever SavePassword says.
    ini.WriteString(section, "Password", PlainPasswordToStored(Password));
    ini.EndUpdate();
}

QString TLogonOption::GetKeyPath(const QString& name) const {
    // e.g. a logon named "dev\main" lives under the subkey "dev//main", so it stays one key name
    // rather than a nested path.
    return GetRegistryKey() + QLatin1Char('\\') + EncodeKeyName(name);
}

void TLogonOption::GetSavedLogonNames(QStringList& names) const {
    names.clear();
    QStringList keyNames = TRegistryKey(GetRegistryKey()).GetKeyNames();
    // Names are sorted without regard to case; "LastTime" is dropped only in that exact spelling.
    keyNames.sort(Qt::CaseInsensitive);
    for (const QString& keyName : keyNames)
        if (keyName != QLatin1String("LastTime"))
            names << DecodeKeyName(keyName);
}

QString TLogonOption::ReadLastLogonName(const QString& role) const {
    // Role "Source" reads the value "LastSourceServer"; an empty role reads "LastServer".
    return TRegistryKey(GetRegistryKey()).ReadString("Last" + role + "Server");
}

void TLogonOption::WriteLastLogonName(const QString& name, const QString& role) const {
    TRegistryKey(GetRegistryKey()).WriteString("Last" + role + "Server", name);
}

QString TLogonOption::EncodeKeyName(const QString& name) {
    return QString(name).replace(QLatin1Char('\\'), QLatin1String("//"));
}

QString TLogonOption::DecodeKeyName(const QString& keyName) {
    // Both spellings decode, so keys written either way list under the same name.
    return QString(keyName)
        .replace(QLatin1String("//"), QLatin1String("\\"))
        .replace(QLatin1String("_$slash$_"), QLatin1String("\\"));
}
