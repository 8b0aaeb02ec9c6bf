#pragma once

#include "db/UFieldType.h"
#include "platform/UPgParams.h"
#include "platform/UPgResult.h"

#include <QByteArray>
#include <QString>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <vector>

class TPgConnection;
class TPgBinaryCopyOut;

// A result column.
struct TPgField {
    QString Name;
    Oid Type = 0;
    int Modifier = -1; // the type modifier (length, precision), -1 when none
    TFieldType Kind = TFieldType::ftUnknown;
    Oid Table = 0;       // the table the column was read from; 0 for a computed column
    int TableColumn = 0; // its column number in that table, from 1
};

// Runs one statement and walks its rows forward. A query (SELECT, VALUES,
// TABLE, WITH) is read through a server-side cursor in blocks of FetchRows rows,
// so a result of any size is never held whole; any other statement runs once
// and keeps its complete result.
//
// With bulk reading on (SetBulkRead) the first block is FetchRows rows and each
// next one up to twice the last, as far as about BulkBlockBytes of result
// (estimated from the rows seen) or BulkBlockRows rows, never below FetchRows.
// Once the caller moves in a block (Next), the next block is asked for at once
// and arrives while the caller walks this one; a failure in it is raised when
// reading reaches it. Any other use of the connection first collects that block,
// and Close waits for it (one block at most) so the session stays usable.
//
// Outside a transaction block the cursor gets its own REPEATABLE READ
// transaction, committed when the rows are exhausted or the query is closed,
// so RecordCount and the rows read come from one snapshot. With bulk reading on
// and more rows than the first block, the rows are counted meanwhile on the
// connection's row counter, in the cursor's exported snapshot; when that cannot
// be done the count runs on this connection when asked for. Inside a caller's
// transaction the cursor lives in it; Close raises when a block read ahead
// failed there, since the caller's transaction is then aborted. While the
// cursor's own transaction is open, other statements on the same connection
// run inside it.
class TPgQuery {
public:
    explicit TPgQuery(TPgConnection* connection = nullptr);
    ~TPgQuery();
    TPgQuery(const TPgQuery&) = delete;
    TPgQuery& operator=(const TPgQuery&) = delete;

    TPgConnection* Connection() const { return FConnection; }
    void SetConnection(TPgConnection* connection); // closes the query
    int FetchRows() const { return FFetchRows; }
    void SetFetchRows(int rows) { FFetchRows = rows > 0 ? rows : 1; }
    static constexpr qsizetype BulkBlockBytes = 2 * 1024 * 1024;
    static constexpr int BulkBlockRows = 100000;
    bool BulkRead() const { return FBulkRead; }
    // Takes effect at the next Open.
    void SetBulkRead(bool on) { FBulkRead = on; }
    // Blocks asked for from now on come in the types' binary form (RawValue gives
    // those bytes), until Close. Blocks already asked for stay text.
    void SetBinaryResults(bool on) { FBinaryResults = on; }
    // True when the values of the block in hand are in binary form.
    bool BinaryBlock() const { return FBlockBinary; }
    // Reads all the rows again from the first, in binary form, through "COPY (query)
    // TO STDOUT" in the cursor's own transaction, so the same snapshot gives the same
    // rows and the count beside stays right; libpq then builds no result set around
    // them. Only while the cursor stands on its first row, in a transaction of its
    // own, without parameters; false otherwise, or when the server will not copy the
    // query, and the cursor goes on. Another statement on the session before the rows
    // end cuts them off: reading on then raises.
    bool StartBinaryCopy();

    // Runs the statement and stands on its first row (Eof when there is none).
    void Open(const QString& sql, const TPgParams& params = {});
    // Takes rows that were already read in full (a script's earlier statement).
    void OpenResult(TPgResult result);
    // Ends the cursor and its own transaction; committing may fail and raise.
    void Close();
    bool IsActive() const { return FActive; }
    // True when the statement returned a row set (possibly empty).
    bool ReturnsRows() const { return FReturnsRows; }
    // True while rows are read through a cursor.
    bool IsStreaming() const { return FStreaming; }

    bool Eof() const { return FRow >= FBlockRows; }
    void Next() {
        if (Eof())
            return;
        if (FCopying) {
            NextCopyRow();
            return;
        }
        if (++FRow >= FBlockRows && FMoreBlocks)
            FetchBlock();
        if (FRow == FReadAheadAt)
            ReadAhead();
    }
    // Rows of the block in hand.
    int BlockRows() const { return FBlockRows; }
    // Position of the current row, from 1; 0 before the first.
    qint64 RecNo() const { return Eof() ? 0 : FRowsBefore + FRow + 1; }

    // Total rows of the result: exact once the rows are exhausted, else counted
    // by the server with the same statement and parameters. Raises when counting fails.
    qint64 RecordCount();
    // True while the rows are being counted beside the cursor, so that RecordCount
    // would wait for that count. Never blocks.
    bool RecordCountPending() const;

    int FieldCount() const { return static_cast<int>(FFields.size()); }
    const std::vector<TPgField>& Fields() const { return FFields; }
    const TPgField& Field(int column) const { return FFields.at(column); }
    int FieldIndex(const QString& name) const; // -1 when there is no such column

    // Values of the current row, in the server's text form (bytea as \x + hex); a
    // binary block's values are turned into text by the server, one statement each.
    bool IsNull(int column) const {
        return FCopying ? CopyIsNull(column) : FBlock.IsNull(FRow, column);
    }
    QString Value(int column) const; // empty for NULL
    QByteArrayView RawValue(int column) const {
        return FCopying ? CopyRaw(column) : FBlock.Raw(FRow, column);
    }
    // Every value of the current row as RawValue gives it, NULL as std::nullopt.
    void RawValues(std::vector<std::optional<QByteArrayView>>& values) const;
    // NULL as a null QString, empty text as an empty non-null one. Short ASCII text
    // is widened into the column's own buffer, which is reused while the caller
    // holds no copy of the column's last value, so a walk allocates little.
    QString Text(int column) const;

    // Rows of the block in hand from the current one on (none while copying), and the
    // text of a value further on in it, so rows can be looked at without moving.
    int RowsInHand() const { return FCopying ? 0 : FBlockRows - FRow; }
    QString TextAhead(int ahead, int column) const;
    // The command tag and row count of a statement that is not a query.
    QString CommandTag() const { return FCommandTag; }
    qint64 RowsAffected() const { return FRowsAffected; }

private:
    TPgConnection& Conn() const;
    bool OpenCursor(const QString& sql, const TPgParams& params, bool countBeside);
    bool StartCountBeside(const QString& sql, const TPgParams& params);
    std::optional<qint64> TakeCountBeside();
    void EndCountBeside();
    void FetchBlock();
    void SendFetch();
    void CollectFetch();
    TPgResult TakeFetch();
    void ReadAhead();
    int NextBlockRows() const;
    void TakeFields();
    QString BinaryText(int column) const;
    void EndCursor();
    void Reset();
    void NextCopyRow();
    [[noreturn]] void RaiseCopyCut() const;
    bool CopyIsNull(int column) const;
    QByteArrayView CopyRaw(int column) const;

    TPgConnection* FConnection;
    int FFetchRows = 50;
    bool FBulkRead = false;
    bool FBinaryResults = false;
    bool FBlockBinary = false;
    bool FActive = false;
    bool FReturnsRows = false;
    TPgResult FBlock;
    int FBlockRows = 0; // rows of FBlock
    int FRow = 0;
    qint64 FRowsBefore = 0;
    bool FMoreBlocks = false;
    bool FStreaming = false;
    bool FOwnTransaction = false;
    QByteArray FCursor;
    // The FETCH sent and not yet taken: its row count, its form, and its result once collected.
    int FNextRows = 0;
    bool FFetchBinary = false;
    bool FFetchSent = false;
    bool FFetchCollected = false;
    TPgResult FFetched;
    // Row of the block at which Next asks for the next block or reads what has come of it.
    int FReadAheadAt = -1;
    int FPollRows = 0;
    mutable std::vector<QString> FTexts; // per column, for Text
    QString FSql;
    TPgParams FParams;
    std::optional<qint64> FRecordCount;
    quint64 FCountTicket = 0; // of the count running beside the cursor; 0 when none
    std::vector<TPgField> FFields;
    // The rows read through COPY once StartBinaryCopy took over from the cursor;
    // FCopy goes when another statement on the session cuts them off.
    std::unique_ptr<TPgBinaryCopyOut> FCopy;
    bool FCopying = false;
    QString FCommandTag;
    qint64 FRowsAffected = -1;
};
