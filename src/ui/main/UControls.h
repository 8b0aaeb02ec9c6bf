#pragma once

#include "app/UException.h"
#include "app/UObject.h"

#include <QObject>
#include <QWidget>

// Finds a control of a form by its object name; null when there is none of that
// name and class.
template <class T = QWidget> T* FindControl(const QObject* form, const QString& name) {
    return form ? form->findChild<T*>(name) : nullptr;
}

QString ControlNotFoundMessage(const QObject* form, const QString& name);
QString ControlCastMessage(const QObject* control, const char* wantedClass);

// Finds a control by its object name, raising "Can not find '<name>' in '<form>'"
// when the form has none, and the cast error when it is of another class, so a
// renamed control fails loudly.
template <class T = QWidget> T* GetControl(const QObject* form, const QString& name) {
    QObject* control = form ? form->findChild<QObject*>(name) : nullptr;
    if (!control)
        throw TException(ControlNotFoundMessage(form, name));
    T* typed = qobject_cast<T*>(control);
    if (!typed)
        throw TException(ControlCastMessage(control, T::staticMetaObject.className()));
    return typed;
}
