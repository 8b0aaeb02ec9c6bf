/*
 * Builds the two error texts that GetControl raises: one for a control missing from its form, and
 * one for a control of the wrong class.
 */
#include "ui/main/UControls.h"

QString ControlNotFoundMessage(const QObject* form, const QString& name) {
    // A null form gives an empty form name in the message.
    const QString formName = form ? form->objectName() : QString();
    return QStringLiteral("Can not find '") + name + QStringLiteral("' in '") + formName +
           QStringLiteral("'");
}

QString ControlCastMessage(const QObject* control, const char* wantedClass) {
    return CastErrorMessage(QStringLiteral("QObject"), QString::fromLatin1(wantedClass),
                            QString::fromLatin1(control->metaObject()->className()));
}
