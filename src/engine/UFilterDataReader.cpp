#include "engine/UFilterDataReader.h"

#include "app/UClassName.h"

QString TFilterDataReader::Describe() const {
    return QStringLiteral("FilterDataReader class ") + ClassNameOf(*this) + QStringLiteral("\r\n") +
           QLatin1Char(' ') + FInner->Describe();
}
