#include "platform/UAppPaths.h"

#include "app/UException.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString AppDataPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Rowferry";
}

QString AppDataFolder() {
    const QString folder = AppDataPath();
    if (!QDir().mkpath(folder))
        throw TException(QStringLiteral("Cannot create \"%1\"").arg(folder));
    return folder;
}

QString TempFolder() {
    // Qt answers an empty path for a TMPDIR that does not exist, which would put
    // temporary files at the root.
    const QString folder = QDir::tempPath();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QStringLiteral("/tmp");
}
