#pragma once

#include <QByteArrayView>
#include <QFileDevice>

// Writes every byte or fails. A short write (a full disk, a file-size limit) only
// gets its reason from the file when the rest is tried, so the rest is tried. Meant
// for files opened Unbuffered, where every write reaches the file system at once.
inline bool WriteWhole(QFileDevice& file, QByteArrayView bytes) {
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}
