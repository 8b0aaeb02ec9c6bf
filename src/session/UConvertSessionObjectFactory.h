#pragma once

#include "session/USessionFileSetting.h"

#include <QMap>
#include <QString>
#include <memory>

class TConvertSession;
class TConvertSessionExecutor;
class TConvertTypeOptions;
class TDataConvertModel;
class TDestOptions;
class TDestSetOptions;
class TItemMapOptions;
class TLogConvertOutputer;
class TSourceOptions;
class TSourceSetOptions;

// Chooses everything that differs between session kinds: extensions, recent lists and
// sections, and the options that make up a session of each kind, found by name through
// the class registry. A derived factory fills the tables and calls Register.
class TConvertSessionObjectFactory {
public:
    TConvertSessionObjectFactory();
    virtual ~TConvertSessionObjectFactory();
    TConvertSessionObjectFactory(const TConvertSessionObjectFactory&) = delete;
    TConvertSessionObjectFactory& operator=(const TConvertSessionObjectFactory&) = delete;

    // Whether the file's extension, compared case-sensitively, belongs to a session kind.
    virtual bool IsSessionFile(const QString& fileName) const;
    // The kind from the file's options section (or its extension), then the whole session.
    virtual std::unique_ptr<TConvertSession> LoadSession(const QString& fileName);
    virtual std::unique_ptr<TConvertSessionExecutor> NewExecutor(const QString& fileName);
    // A log outputer appending to the log file (nothing for an empty name).
    virtual std::unique_ptr<TLogConvertOutputer> NewCmdOutputer(const QString& fileName,
                                                                const QString& logFileName);
    virtual void RegisterExtensions() = 0;
    virtual void RegisterSessionSettings() = 0;
    virtual void RegisterForms() = 0;
    virtual void RegisterClasses() = 0;
    virtual std::unique_ptr<TDataConvertModel>
    NewItemMapSourceColumnOptions(const QString& sourceType) = 0;
    virtual std::unique_ptr<TDataConvertModel>
    NewItemMapDestColumnOptions(const QString& destType) = 0;
    virtual bool ShowNullIfColumn() const { return true; }

    void RegisterSourceClass(const QString& type, const QString& role, const QString& className);
    void RegisterDestClass(const QString& type, const QString& role, const QString& className);
    QString GetSourceTypeClass(const QString& type, const QString& role) const;
    QString GetDestTypeClass(const QString& type, const QString& role) const;
    // "U" + name + ".T" + name, as the class registry knows the class.
    static QString QualifiedClassName(const QString& name);
    static QString OriginType(const QString& type) { return type + QStringLiteral("_Origin"); }

    std::unique_ptr<TSourceOptions> NewSourceOptions(const QString& type) const;
    std::unique_ptr<TDataConvertModel> NewSourceSetChoiceOptions(const QString& type) const;
    std::unique_ptr<TDestOptions> NewDestOptions(const QString& type) const;
    std::unique_ptr<TDataConvertModel> NewDestSetContainOptions(const QString& type) const;

    // Null when the kind is not registered.
    const TSessionFileSetting* GetSessionFileSetting(const QString& convertType) const;
    // Empty when the extension (with its dot) is no session kind's.
    QString GetConvertTypeByExtension(const QString& extension) const;
    // The extensions with their convert types, in registration order.
    const QList<std::pair<QString, QString>>& Extensions() const { return FExtensions; }
    // A session of the kind that has taken the kind's file setting.
    std::unique_ptr<TConvertSession> NewSession(std::unique_ptr<TConvertTypeOptions> options);

    std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& options);
    std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& options);
    std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& options);

protected:
    // Fills the tables through the four registration operations, in order.
    void Register();
    void RegisterExtension(const QString& extension, const QString& convertType);
    void RegisterSessionSetting(const QString& convertType, const TSessionFileSetting& setting);

    // The parts of the many-item kinds.
    virtual std::unique_ptr<TSourceSetOptions>
    NewNItemSourceSetOptions(const QString& itemType, const QString& setType,
                             const TConvertTypeOptions& options);
    virtual std::unique_ptr<TDestSetOptions>
    NewNItemDestSetOptions(const QString& itemType, const TConvertTypeOptions& options);
    virtual std::unique_ptr<TItemMapOptions>
    NewNTo1ItemMapOptions(const TConvertTypeOptions& options);
    virtual std::unique_ptr<TItemMapOptions>
    NewNToNItemMapOptions(const TConvertTypeOptions& options);
    // "TConvertSessionObjectFactory." operation " Error ConvertTypeOptions: " description.
    [[noreturn]] static void RaiseKindError(const QString& operation,
                                            const TConvertTypeOptions& options);

private:
    using TClassTable = QMap<QString, QMap<QString, QString>>;
    static QString LookUp(const TClassTable& table, const QString& type, const QString& role,
                          const QString& side);

    QList<std::pair<QString, QString>> FExtensions;
    QMap<QString, TSessionFileSetting> FSessionFileSettings;
    TClassTable FSourceClasses;
    TClassTable FDestClasses;
};
