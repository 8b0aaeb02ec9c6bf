#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Writes a session file as a user would: the given lines, CR LF line ends.
inline QString WriteSessionFile(const QTemporaryDir& dir, const QString& name,
                                const QString& text) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QString content = text;
    file.write(content.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8());
    return file.fileName();
}

inline QString ReadWholeFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
