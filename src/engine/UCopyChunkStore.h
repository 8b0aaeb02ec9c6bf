#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

class QTemporaryFile;

// The COPY data of one chunk, kept in case the chunk has to be copied again. The
// first few megabytes stay in memory; a larger chunk goes on into a temporary file,
// so that the chunk's size costs disk space rather than memory. When no temporary
// file can be written, the chunk stays in memory.
class TCopyChunkStore {
public:
    static constexpr qsizetype DefaultMemoryBytes = 8 * 1024 * 1024;

    TCopyChunkStore();
    ~TCopyChunkStore();
    TCopyChunkStore(const TCopyChunkStore&) = delete;
    TCopyChunkStore& operator=(const TCopyChunkStore&) = delete;

    // Takes effect at the next Append.
    void SetMemoryBytes(qsizetype bytes) { FMemoryBytes = bytes; }
    void Append(QByteArrayView data);
    qsizetype Size() const { return FSpilled + FBuffer.size(); }
    // A copy of the bytes from `from`, `length` of them.
    QByteArray Read(qsizetype from, qsizetype length);
    // Empties the store and keeps its memory for the next chunk.
    void Clear();
    // Empties the store and gives back its memory and file.
    void Release();

private:
    void Spill();
    void SpillToFile();

    qsizetype FMemoryBytes = DefaultMemoryBytes;
    // The bytes after the first FSpilled, which are in FFile.
    QByteArray FBuffer;
    std::unique_ptr<QTemporaryFile> FFile;
    qsizetype FSpilled = 0;
    bool FMemoryOnly = false;
};
