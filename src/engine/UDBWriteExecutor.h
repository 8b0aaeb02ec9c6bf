#pragma once

#include "engine/UDataWriter.h"
#include "platform/UPgResult.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TException;
class TPgConnection;
class TSqlCreator;

// Runs a statement on the connection; inside a caller's transaction block a savepoint
// keeps a failure from spoiling the block. Raises TException with the server's message.
TPgResult ExecuteStatement(TPgConnection& connection, const std::function<TPgResult()>& statement);

// Turns the records a database writer receives into statements on the target
// connection. The writer sets the builder, the field names and the connection, then
// calls Start; per record SetValue for each column and Write; finally Finish.
class TDBWriteExecutor {
public:
    virtual ~TDBWriteExecutor() = default;

    virtual void Start() = 0;
    virtual void Finish() = 0;
    virtual void Write(int row) = 0;
    virtual void SetValue(int row, int column, const QString& text) = 0;
    // The target connection, not owned.
    virtual void SetConnection(TPgConnection* connection) { FConnection = connection; }

    // True when the column's value may come as a database source's own UTF-8 text.
    virtual bool TakesRawValue(int) const { return false; }
    virtual void SetRawValue(int row, int column, QByteArrayView text, bool isNull) {
        SetValue(row, column, TextOfRawValue(text, isNull));
    }
    // Records whose every value comes in its type's binary form: see TDataWriter.
    virtual bool TakesBinaryRows(const std::vector<quint32>&) { return false; }
    virtual bool WantsBinaryRows() const { return false; }
    virtual void SetBinaryRow(int row, const std::vector<std::optional<QByteArrayView>>& values);
    // Forgets the values set for a record that is not going to be written.
    virtual void ClearRecord() = 0;
    // Records refused since the last call, each with its values and the database's message.
    virtual std::vector<TRejectedRow> TakeRejectedRows() { return {}; }

    void SetSqlCreator(TSqlCreator* creator) { FSqlCreator = creator; }
    void SetFieldNames(const QStringList& names) { FFieldNames = names; }
    // The text that describes the last failed write.
    const QString& FailureText() const { return FFailureText; }
    // Records stored by statements that succeeded: committed, or inside the caller's
    // transaction when there is one.
    int StoredRows() const { return FStoredRows; }
    // Target rows that Update and Upsert statements updated and inserted, counted as
    // StoredRows is; a row updated by two records counts twice.
    int UpdatedRows() const { return FUpdatedRows; }
    int InsertedRows() const { return FInsertedRows; }

protected:
    TPgConnection& Connection() const;
    // True once the connection is gone: a failure then says nothing about the records,
    // so it is raised as it is instead of being retried or reported as refused records.
    bool ConnectionLost() const;
    // The same for a lock wait that timed out: a retry would wait as long again.
    bool EndsTheWork(const TException& error) const;

public:
    // The server gave up waiting for a lock (its lock timeout).
    static bool IsLockTimeout(const TException& error);

protected:
    TSqlCreator& SqlCreator() const;
    TPgResult Execute(const std::function<TPgResult()>& statement);

    QString FFailureText;
    int FStoredRows = 0;
    int FUpdatedRows = 0;
    int FInsertedRows = 0;
    TPgConnection* FConnection = nullptr;
    int FBatchSize = 0;
    QStringList FFieldNames;
    TSqlCreator* FSqlCreator = nullptr;
};
