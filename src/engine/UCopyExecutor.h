#pragma once

#include "engine/UCopyChunkStore.h"
#include "engine/UDBWriteExecutor.h"

#include <QByteArray>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <vector>

class TException;
class TPgCopyPump;

// Streams records into the table with COPY ... FROM STDIN, one COPY per chunk of records.
// Each value is the text the statement road would send for it, so the target reads it
// the same way. A chunk the target refuses stores nothing; it is copied again in halves,
// and a part of at most a hundred records that is still refused goes through the
// statement road, so the same records land and the same ones are reported refused.
// A chunk runs in a transaction of its own, or under a savepoint in the caller's.
// The first chunk, and the first after a refused one, holds as many records as a
// multi-row insert, so a copy that fails from the start (a wrong column map, an error
// limit) pays and reports no more than the statement road would before it stops. After
// it a chunk holds up to the chunk size in bytes or MaxChunkRows, as every COPY costs
// the target a fresh start and the copy a pause while the target finishes the chunk;
// once a chunk was refused, chunks start again at a hundred records and each one
// written doubles the next, as a refused chunk costs a replay of its size. A chunk's
// data is kept for that replay in a TCopyChunkStore, beyond a few megabytes on disk.
// Records whose every value comes in binary form go into chunks of COPY's binary
// format, which the target reads without parsing text; a chunk holds one form only.
// Binary records are taken from the first record on (the first chunk is as small as
// ever), so the reader can take them from the source's own COPY.
class TCopyExecutor : public TDBWriteExecutor {
public:
    static constexpr qsizetype DefaultChunkBytes = 256 * 1024 * 1024;
    static constexpr int FirstChunkRows = 100;
    static constexpr int MaxChunkRows = 1000000;
    // Source texts kept for a chunk's replay; reaching it ends the chunk.
    static constexpr size_t MaxChangedValues = 100000;

    TCopyExecutor();
    ~TCopyExecutor() override;

    void Start() override;
    void Finish() override;
    void Write(int row) override;
    void SetValue(int row, int column, const QString& text) override;
    bool TakesRawValue(int column) const override;
    void SetRawValue(int row, int column, QByteArrayView text, bool isNull) override;
    bool TakesBinaryRows(const std::vector<quint32>& types) override;
    bool WantsBinaryRows() const override;
    void SetBinaryRow(int row, const std::vector<std::optional<QByteArrayView>>& values) override;
    void ClearRecord() override;
    std::vector<TRejectedRow> TakeRejectedRows() override;

    // COPY data of one chunk; the chunk ends once it holds this much.
    void SetChunkBytes(qsizetype bytes) { FChunkBytes = bytes; }
    // COPY data of a chunk kept in memory; the rest waits in a temporary file.
    void SetChunkMemoryBytes(qsizetype bytes) { FStore.SetMemoryBytes(bytes); }
    // Chunks the target refused, which were copied again in parts.
    int ReplayedChunks() const { return FReplayedChunks; }

protected:
    // The COPY statement: into the table, the fields in write order.
    virtual QString CopySql();
    // Runs in the chunk's transaction after its COPY ended; raising replays the chunk.
    virtual void ChunkCopied() {}
    // The statement road for a refused chunk: multi-row inserts.
    virtual std::unique_ptr<TDBWriteExecutor> NewReplayExecutor();
    // The records of the COPY that ChunkCopied finishes: the chunk, or part of it.
    int ChunkRows() const { return FCopiedRows; }
    // Drops an unfinished chunk: ends its COPY and rolls it back.
    void AbandonChunk();
    // The rows ChunkCopied updated and inserted, which count once the chunk commits.
    void CountChunkRows(int updated, int inserted);

private:
    // A value whose source text differs from what was copied (a null marker, a number
    // in the user's format): the replay needs the source text.
    struct TChangedValue {
        int Row = 0;
        int Column = 0;
        QString Source;
    };

    void BeginChunk(bool binary);
    // The record's COPY data, appended to the chunk.
    QByteArrayView AppendTextRow();
    QByteArrayView AppendBinaryRow();
    QString ChunkCopySql() const;
    std::vector<std::optional<QString>> RowValues(int row, std::optional<TRejectedRow>& refused);
    void EndChunk();
    // The chunk's COPY failed with error: drops the chunk or copies it again in parts.
    void ChunkRefused(const TException& error);
    // Copies a refused chunk again in parts.
    void FailChunk();
    void DropChunk();
    void CloseChunkTransaction(bool commit);
    void BeginTransaction();
    void Replay();
    void ReplayRows(int first, int last);
    bool CopyRows(int first, int last);
    void WriteThroughStatements(int first, int last);
    void TakeChunkCounts();
    void ClearChunk();

    std::unique_ptr<TPgCopyPump> FPump;
    QString FCopySql;
    bool FOwnTransaction = false;
    qsizetype FChunkBytes = DefaultChunkBytes;
    TCopyChunkStore FStore;
    bool FBinaryChunk = false;
    // Where each record of the chunk starts, and where the last ends.
    std::vector<qsizetype> FLines;
    int FChunkRows = 0;
    int FChunksWritten = 0;
    int FChunkRowLimit = FirstChunkRows;
    int FCopiedRows = 0;
    int FChunkUpdated = 0;
    int FChunkInserted = 0;
    std::vector<TChangedValue> FChanged;
    std::vector<std::optional<QString>> FValues;
    // Values taken as the source's UTF-8 text; an empty slot uses FValues.
    std::vector<std::optional<QByteArrayView>> FRawValues;
    // The record's values in binary form, if it came so; the columns' types.
    std::vector<std::optional<QByteArrayView>> FBinaryValues;
    bool FBinaryRow = false;
    std::vector<Oid> FBinaryTypes;
    std::vector<TRejectedRow> FRejected;
    int FReplayedChunks = 0;
};
