#pragma once

#include "app/UObject.h"

#include <QWidget>

// Finds a control that a form holds by its object name. A missing control raises
// "Can not find '<name>' in '<form>'"; a control of another kind raises the cast error.
QObject* FindNamedControl(const QWidget& form, const QString& name);
[[noreturn]] void RaiseMissingControl(const QWidget& form, const QString& name);

template <class T> T* FindControl(const QWidget& form, const QString& name) {
    QObject* found = FindNamedControl(form, name);
    return found ? &CheckedCast<T>(*found) : nullptr;
}
template <class T> T& GetControl(const QWidget& form, const QString& name) {
    if (T* control = FindControl<T>(form, name))
        return *control;
    RaiseMissingControl(form, name);
}

// Finds a part's controls on a page form and keeps them.
class TUIPackage : public TObject {
public:
    virtual void BindControls(QWidget& form) {}
};

// The package of a part; a bare one stands for a part without controls.
class TPartUIPackage : public TUIPackage {};

// Takes a package as the class a controller needs, raising the cast error otherwise.
template <class T> T& CastUIPackage(TUIPackage* package) {
    if (auto* typed = dynamic_cast<T*>(package))
        return *typed;
    throw TException(CastErrorMessage(QStringLiteral("TPartUIPackage"), ClassNameOf(typeid(T)),
                                      package ? package->ClassName() : QStringLiteral("nil")));
}
