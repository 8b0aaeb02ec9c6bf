#pragma once

#include "app/UObject.h"

#include <QString>
#include <QStringList>

// What it takes to log on somewhere, kept plain in memory and scrambled wherever
// it is stored: as a named saved logon in the settings store, in an INI section,
// or read from command-line parameters. Each store operation of a derived class
// runs its base's first, so a stored entry holds the base values first.
class TLogonOption : public TObject {
public:
    QString Password;
    bool SavePassword = false;
    bool PasswordEncrypted = false;
    QString ErrorMessage; // of the last failed Validate
    // "source" or "target": LoadFromCmdLine takes that side's own parameters
    // ("source_database", ...) before the shared ones; empty for the shared alone.
    QString CmdLineSide;

    virtual QString GetRegistryKey() const = 0;
    virtual bool Validate() = 0;
    virtual void LoadFromRegistry(const QString& name);
    virtual void SaveToRegistry(const QString& name);
    virtual void LoadFromIni(const QString& fileName, const QString& section);
    virtual void SaveToIni(const QString& fileName, const QString& section);
    virtual QString GetLogonTypeName() const = 0;
    virtual void LoadFromCmdLine(const QStringList& params) = 0;
    virtual QString GetCmdLineText() const = 0;
    virtual QString GetDescription() const { return {}; }

    // The settings-store key of a saved logon: the list key and the encoded name.
    QString GetKeyPath(const QString& name) const;
    // Names of the saved logons, decoded; "LastTime" is never among them.
    void GetSavedLogonNames(QStringList& names) const;
    // The logon last used in a role ("Source", "Dest" or empty); empty when none.
    QString ReadLastLogonName(const QString& role) const;
    void WriteLastLogonName(const QString& name, const QString& role) const;
    // A saved logon's name as one key name: "\" becomes "//".
    static QString EncodeKeyName(const QString& name);
    // "//" and the older "_$slash$_" become "\".
    static QString DecodeKeyName(const QString& keyName);
};
