#pragma once

#include "support/UTestFiles.h"

#include <QString>
#include <QTemporaryDir>

// Writes a session file as a user would: the given lines, CR LF line ends.
inline QString WriteSessionFile(const QTemporaryDir& dir, const QString& name,
                                const QString& text) {
    const QString fileName = dir.filePath(name);
    QString content = text;
    if (!WriteWholeFile(fileName,
                        content.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8()))
        return {};
    return fileName;
}
