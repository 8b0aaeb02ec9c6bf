/*
 * Gives its own class name, then the inner reader's description on a new line after a space.
 */
#include "engine/UFilterDataReader.h"

QString TFilterDataReader::Describe() const {
    return QStringLiteral("FilterDataReader class ") + ClassName() + QStringLiteral("\r\n") +
           QLatin1Char(' ') + FInner->Describe();
}
