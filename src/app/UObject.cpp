/*
 * Builds the message text raised when a checked cast finds an object of another class.
 */
#include "app/UObject.h"

QString CastErrorMessage(const QString& generalType, const QString& wantedType,
                         const QString& realType) {
    return QStringLiteral("Cast Error: ") + generalType + QStringLiteral(" to ") + wantedType +
           QStringLiteral(", Real type: ") + realType;
}
