#include "platform/UAppPaths.h"

#include "app/UException.h"

#include <QDir>
#include <QStandardPaths>

QString AppDataFolder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Rowferry";
    if (!QDir().mkpath(folder))
        throw TException(QStringLiteral("Cannot create \"%1\"").arg(folder));
    return folder;
}
