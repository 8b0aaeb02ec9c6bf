#pragma once

#include "engine/UCopyExecutor.h"

#include <QStringList>
#include <memory>

class TDBHelper;

// Update and Upsert through COPY: each chunk of records is copied into a temporary table
// with the target's column types, then set statements write it into the target in the
// chunk's transaction. The result is that of one statement per record in order: every
// record passes the target's checks (a key repeated in the chunk is written in rounds,
// its n-th record in round n), the last record of a key wins, an upsert inserts the
// first record of a new key and every record with a NULL key, and a refused chunk, or
// one whose key repeats more often than rounds pay for, is written again one statement
// per record.
class TKeyedCopyExecutor : public TCopyExecutor {
public:
    // Rounds that plain scans of the temporary table serve; more get an index.
    static constexpr int PlainRounds = 8;

    TKeyedCopyExecutor();
    ~TKeyedCopyExecutor() override;

    // The written field that the load type matches rows on: -1 unless the update key
    // names exactly one of them and another field is left to set.
    static int KeyField(const TSqlCreator& creator);

    void Start() override;
    void Finish() override;

protected:
    QString CopySql() override;
    // Its statements run unguarded: a failure rolls the whole chunk back.
    void ChunkCopied() override;
    std::unique_ptr<TDBWriteExecutor> NewReplayExecutor() override;

private:
    TDBHelper& Helper() const;
    void CreateTempTable();
    void DropTempTable();
    // Raises the statement with the server's message; guarded keeps a caller's
    // transaction usable after a failure.
    TPgResult Run(const QString& sql, bool guarded);
    int Rounds();
    QString NumberRounds(int rounds);
    QString WriteSql(const QString& roundFilter) const;

    bool FUpsert = false;
    QString FTemp;
    QStringList FFields;
    QString FKey;
    QString FSeq;
    QString FRound;
};
