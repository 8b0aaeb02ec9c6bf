#pragma once

#include "db/UFieldType.h"
#include "platform/UPgParams.h"
#include "platform/UPgResult.h"

#include <QByteArray>
#include <QString>
#include <libpq-fe.h>
#include <optional>
#include <vector>

class TPgConnection;

// A result column.
struct TPgField {
    QString Name;
    Oid Type = 0;
    int Modifier = -1; // the type modifier (length, precision), -1 when none
    TFieldType Kind = TFieldType::ftUnknown;
};

// Runs one statement and walks its rows forward. A query (SELECT, VALUES,
// TABLE, WITH) is read through a server-side cursor, FetchRows rows at a time,
// so a result of any size is never held whole; any other statement runs once
// and keeps its complete result.
//
// Outside a transaction block the cursor gets its own REPEATABLE READ
// transaction, committed when the rows are exhausted or the query is closed,
// so RecordCount and the rows read come from one snapshot. Inside a caller's
// transaction the cursor lives in it. While the cursor's own transaction is
// open, other statements on the same connection run inside it.
class TPgQuery {
public:
    explicit TPgQuery(TPgConnection* connection = nullptr) : FConnection(connection) {}
    ~TPgQuery();
    TPgQuery(const TPgQuery&) = delete;
    TPgQuery& operator=(const TPgQuery&) = delete;

    TPgConnection* Connection() const { return FConnection; }
    void SetConnection(TPgConnection* connection); // closes the query
    int FetchRows() const { return FFetchRows; }
    void SetFetchRows(int rows) { FFetchRows = rows > 0 ? rows : 1; }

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

    bool Eof() const { return FRow >= FBlock.RowCount(); }
    void Next();
    // Position of the current row, from 1; 0 before the first.
    qint64 RecNo() const { return Eof() ? 0 : FRowsBefore + FRow + 1; }

    // Total rows of the result: exact once the rows are exhausted, else counted
    // by the server with the same statement and parameters. Raises when counting fails.
    qint64 RecordCount();

    int FieldCount() const { return static_cast<int>(FFields.size()); }
    const std::vector<TPgField>& Fields() const { return FFields; }
    const TPgField& Field(int column) const { return FFields.at(column); }
    int FieldIndex(const QString& name) const; // -1 when there is no such column

    // Values of the current row, in the server's text form (bytea as \x + hex).
    bool IsNull(int column) const { return FBlock.IsNull(FRow, column); }
    QString Value(int column) const { return FBlock.Value(FRow, column); } // empty for NULL
    QByteArrayView RawValue(int column) const { return FBlock.Raw(FRow, column); }

    // The command tag and row count of a statement that is not a query.
    QString CommandTag() const { return FCommandTag; }
    qint64 RowsAffected() const { return FRowsAffected; }

private:
    TPgConnection& Conn() const;
    bool OpenCursor(const QString& sql, const TPgParams& params);
    void FetchBlock();
    void TakeFields();
    void EndCursor();
    void Reset();

    TPgConnection* FConnection;
    int FFetchRows = 50;
    bool FActive = false;
    bool FReturnsRows = false;
    TPgResult FBlock;
    int FRow = 0;
    qint64 FRowsBefore = 0;
    bool FMoreBlocks = false;
    bool FStreaming = false;
    bool FOwnTransaction = false;
    int FBlockSize = 0;
    QByteArray FCursor;
    QByteArray FFetchSql;
    QString FSql;
    TPgParams FParams;
    std::optional<qint64> FRecordCount;
    std::vector<TPgField> FFields;
    QString FCommandTag;
    qint64 FRowsAffected = -1;
};
