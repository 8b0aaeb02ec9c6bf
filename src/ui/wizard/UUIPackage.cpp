/*
 * Finds a form's control by object name among all of its descendants, and raises an error naming
 * the control and the form when the control is missing.
 */
#include "ui/wizard/UUIPackage.h"

QObject* FindNamedControl(const QWidget& form, const QString& name) {
    return form.findChild<QObject*>(name);
}

void RaiseMissingControl(const QWidget& form, const QString& name) {
    throw TException(QStringLiteral("Can not find '") + name + QStringLiteral("' in '") +
                     form.objectName() + QLatin1Char('\''));
}
