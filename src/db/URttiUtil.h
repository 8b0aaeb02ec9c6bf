#pragma once

#include "app/UException.h"
#include "app/UObject.h"

#include <QString>
#include <concepts>
#include <functional>
#include <memory>

// Database type naming: the same code serves every database type, and the classes
// that differ by type are found by a qualified name built from the type's prefix.
QString GetClassPrefix(const QString& text);
QString GetProviderName(const QString& prefix);
QString GetTypeFromCode(const QString& code);
// "U" + prefix + suffix + "." + "T" + prefix + suffix, e.g. UPostgresDBHelper.TPostgresDBHelper.
QString GetQualifiedClassName(const QString& text, const QString& suffix);
// The qualified name of a class named T + name: its module U + name, a point, the class.
QString QualifiedNameOfClass(const QString& className);

// The process-wide class registry: qualified class name -> constructor.
class TRttiUtil {
public:
    using TCreator = std::function<std::unique_ptr<TObject>()>;

    // Makes T findable under its qualified name ("UTName.TName" for class TName).
    template <std::derived_from<TObject> T> static void RegisterType() {
        RegisterCreator(QualifiedNameOfClass(ClassNameOf(typeid(T))), false,
                        [] { return std::unique_ptr<TObject>(std::make_unique<T>()); });
    }
    // Components are window classes, always made without an owner here.
    template <std::derived_from<TObject> T> static void RegisterComponent() {
        RegisterCreator(QualifiedNameOfClass(ClassNameOf(typeid(T))), true,
                        [] { return std::unique_ptr<TObject>(std::make_unique<T>()); });
    }

    // Raise "Can not find class type: " + name (logged at error level) for unknown names.
    static std::unique_ptr<TObject> CreateObject(const QString& qualifiedName);
    static std::unique_ptr<TObject> CreateComponent(const QString& qualifiedName);

    // Typed forms: raise "Cast Error: TObject to <T>, Real type: <class>" when the
    // class made does not derive from T ("TComponent" for components).
    template <class T> static std::unique_ptr<T> CreateObjectAs(const QString& qualifiedName) {
        return CastTo<T>(CreateObject(qualifiedName), QStringLiteral("TObject"));
    }
    template <class T> static std::unique_ptr<T> CreateComponentAs(const QString& qualifiedName) {
        return CastTo<T>(CreateComponent(qualifiedName), QStringLiteral("TComponent"));
    }

    static bool IsRegistered(const QString& qualifiedName);

private:
    static void RegisterCreator(const QString& qualifiedName, bool isComponent, TCreator creator);

    template <class T>
    static std::unique_ptr<T> CastTo(std::unique_ptr<TObject> object, const QString& generalType) {
        if (auto* typed = dynamic_cast<T*>(object.get())) {
            object.release();
            return std::unique_ptr<T>(typed);
        }
        throw TException(
            CastErrorMessage(generalType, ClassNameOf(typeid(T)), object->ClassName()));
    }
};
