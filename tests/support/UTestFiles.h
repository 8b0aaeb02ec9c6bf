#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// Makes bytes the whole content of the file; false when it cannot be written.
inline bool WriteWholeFile(const QString& fileName, QByteArrayView bytes) {
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), bytes.size()) == bytes.size();
}

// The file's content; empty when it cannot be read.
inline QByteArray ReadWholeBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's content as UTF-8 text; empty when it cannot be read.
inline QString ReadWholeFile(const QString& fileName) {
    return QString::fromUtf8(ReadWholeBytes(fileName));
}
