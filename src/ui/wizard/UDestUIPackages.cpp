/*
 * Building the many-item destination package throws for any item type but "Table".
 */
#include "ui/wizard/UDestUIPackages.h"

TNItemDestSetUIPackage::TNItemDestSetUIPackage(const QString& itemType) {
    if (itemType != QLatin1String("Table"))
        throw TException(QStringLiteral("TNItemDestSetUIPackage Error ItemType: ") + itemType);
}
