#include "db/UDBConvertObjectFactory.h"

#include "app/UException.h"
#include "db/URttiUtil.h"

QString TDBConvertObjectFactory::GetTypePrefix() const {
    if (!FConnection)
        throw TException(QStringLiteral("The convert object factory has no connection."));
    // Every connection of this system is a PostgreSQL one.
    return GetClassPrefix(QStringLiteral("PostgreSQL"));
}
