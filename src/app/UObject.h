#pragma once

#include "app/UClassName.h"
#include "app/UException.h"

#include <QString>

// "Cast Error: <general> to <wanted>, Real type: <real>", the message of every failed
// checked conversion.
QString CastErrorMessage(const QString& generalType, const QString& wantedType,
                         const QString& realType);

// The common base of every class that is made by name through the class registry.
class TObject {
public:
    virtual ~TObject() = default;
    // The name of the most derived class.
    QString ClassName() const { return ClassNameOf(typeid(*this)); }
};

// Takes an object as the more specific class T, raising the cast error when it is not one.
template <class T, class TBase> T& CheckedCast(TBase& object) {
    if (auto* typed = dynamic_cast<T*>(&object))
        return *typed;
    throw TException(CastErrorMessage(ClassNameOf(typeid(TBase)), ClassNameOf(typeid(T)),
                                      ClassNameOf(typeid(object))));
}
