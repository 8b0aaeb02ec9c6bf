/*
 * Prefers a TException's own Message; any other exception's what() is decoded as UTF-8.
 */
#include "engine/UExceptionMessage.h"

#include "app/UException.h"

QString ExceptionMessage(const std::exception& error) {
    if (const auto* own = dynamic_cast<const TException*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}
