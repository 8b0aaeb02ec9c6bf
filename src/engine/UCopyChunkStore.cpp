/*
 * Keeps a chunk's COPY bytes as one stream whose first FSpilled bytes are in a temporary file and
 * the rest in FBuffer. Append and the Extend/Commit pair add bytes, and Read gathers any range
 * across both parts. Spilling happens only at the start of Append or Extend, so the view Commit
 * returns stays valid until the next of those calls, Clear or Release.
 */
#include "engine/UCopyChunkStore.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "platform/UAppPaths.h"
#include "platform/UProcessSignals.h"

#include <QTemporaryFile>
#include <algorithm>

TCopyChunkStore::TCopyChunkStore() = default;
TCopyChunkStore::~TCopyChunkStore() = default;

void TCopyChunkStore::Append(QByteArrayView data) {
    SpillIfFull();
    FBuffer.append(data);
}

char* TCopyChunkStore::Extend(qsizetype bytes) {
    SpillIfFull();
    // Example: a 100-byte buffer and Extend(50) give a pointer at offset 100; Commit(30) truncates
    // to 130 bytes and returns bytes 100 to 129.
    FExtended = FBuffer.size();
    FBuffer.resize(FExtended + bytes);
    return FBuffer.data() + FExtended;
}

QByteArrayView TCopyChunkStore::Commit(qsizetype used) {
    FBuffer.truncate(FExtended + used);
    return QByteArrayView(FBuffer).sliced(FExtended);
}

// Without a usable temporary file the chunk stays in memory: a replay needs every byte.
void TCopyChunkStore::SpillIfFull() {
    if (FMemoryOnly || FBuffer.size() < FMemoryBytes)
        return;
    try {
        SpillToFile();
    } catch (const TException& error) {
        // Clear and Release never reset this flag, so the store stays in memory for the rest of
        // its life.
        FMemoryOnly = true;
        TLog::GetLogger().Info(error.Message() + QStringLiteral("; COPY data stays in memory"));
    }
}

void TCopyChunkStore::SpillToFile() {
    if (!FFile) {
        IgnoreFileSizeSignal(); // a file-size limit then fails the write instead
        const QString folder = TempFolder();
        auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/rowferry_copy_XXXXXX"));
        if (!file->open())
            throw TException(QStringLiteral("Can not create a temporary file for COPY data in %1: %2")
                                 .arg(folder, file->errorString()));
        FFile = std::move(file);
    }
    // Seeking to FSpilled puts each spill right after the previous one.
    if (!FFile->seek(FSpilled) || FFile->write(FBuffer) != FBuffer.size() || !FFile->flush())
        throw TException(QStringLiteral("Can not write COPY data to %1: %2")
                             .arg(FFile->fileName(), FFile->errorString()));
    FSpilled += FBuffer.size();
    FBuffer.resize(0);
}

QByteArray TCopyChunkStore::Read(qsizetype from, qsizetype length) {
    if (from < 0 || length < 0 || from + length > Size())
        throw TException(QStringLiteral("COPY data from %1, %2 bytes, outside the chunk of %3")
                             .arg(from)
                             .arg(length)
                             .arg(Size()));
    QByteArray bytes;
    // Example: with FSpilled 100, Read(90, 20) takes 10 bytes from the file and the first 10 of
    // FBuffer.
    if (from < FSpilled) {
        const qsizetype part = std::min(length, FSpilled - from);
        if (FFile->seek(from))
            bytes = FFile->read(part);
        if (bytes.size() != part)
            throw TException(QStringLiteral("Can not read COPY data back from %1: %2")
                                 .arg(FFile->fileName(), FFile->errorString()));
        from += part;
        length -= part;
    }
    if (length > 0)
        bytes.append(QByteArrayView(FBuffer).sliced(from - FSpilled, length));
    return bytes;
}

QString TCopyChunkStore::FileName() const {
    return FFile ? FFile->fileName() : QString();
}

void TCopyChunkStore::Clear() {
    FBuffer.resize(0);
    FSpilled = 0;
    // The file is kept but truncated, so the next spill writes from offset 0.
    if (FFile)
        FFile->resize(0);
}

void TCopyChunkStore::Release() {
    FBuffer = QByteArray();
    FSpilled = 0;
    FFile.reset();
}
