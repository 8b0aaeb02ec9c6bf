/*
 * Returns a fixed subfolder of the user's Documents location and tries to create it on every call.
 */
#include "engine/UDocumentsFolder.h"

#include <QDir>
#include <QStandardPaths>

QString DocumentsFolder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Rowferry");
    QDir().mkpath(folder);
    return folder;
}
