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
    // Room for `bytes` more at the end, written in place and ended by Commit, which
    // keeps the first `used` of them and gives them back until the store next changes.
    char* Extend(qsizetype bytes);
    QByteArrayView Commit(qsizetype used);
    qsizetype Size() const { return FSpilled + FBuffer.size(); }
    // A copy of the bytes from `from`, `length` of them.
    QByteArray Read(qsizetype from, qsizetype length);
    // The temporary file, empty while there is none.
    QString FileName() const;
    // Empties the store and keeps its memory for the next chunk.
    void Clear();
    // Empties the store and gives back its memory and file.
    void Release();

private:
    // Moves a full memory part to the file; only before the store grows, so that
    // what Commit gave stays valid meanwhile.
    void SpillIfFull();
    void SpillToFile();

    qsizetype FMemoryBytes = DefaultMemoryBytes;
    // The bytes after the first FSpilled, which are in FFile.
    QByteArray FBuffer;
    std::unique_ptr<QTemporaryFile> FFile;
    qsizetype FSpilled = 0;
    // Where the bytes of the last Extend start in FBuffer.
    qsizetype FExtended = 0;
    bool FMemoryOnly = false;
};
