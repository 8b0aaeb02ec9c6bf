#pragma once

#include "engine/UDataReader.h"

#include <QStringList>

// What every database source has: the kind ("Table" or "Query"), the statement, the
// table it reads and the names of its fields. The source options fill these before Open.
class TDBReader : public TDataReader {
public:
    int RecordCount() const override { return FRecordCount; }
    int ColumnCount() const override { return int(FFieldNames.size()); }
    QString Desc() const override;
    QString BadFileName() const override;
    virtual void SetFetchRows(int count) = 0;
    virtual int GetFetchRows() const = 0;

    const QString& SourceKind() const { return FSourceKind; }
    void SetSourceKind(const QString& kind) { FSourceKind = kind; }
    const QString& Sql() const { return FSql; }
    void SetSql(const QString& sql) { FSql = sql; }
    const QString& Schema() const { return FSchema; }
    void SetSchema(const QString& schema) { FSchema = schema; }
    const QString& TableName() const { return FTableName; }
    void SetTableName(const QString& tableName) { FTableName = tableName; }
    const QStringList& FieldNames() const { return FFieldNames; }

protected:
    void SetRecordCount(int count) { FRecordCount = count; }
    QStringList& MutableFieldNames() { return FFieldNames; }

private:
    QString FSourceKind;
    QString FSql;
    QString FSchema;
    QString FTableName;
    int FRecordCount = 0;
    QStringList FFieldNames;
};

// A statement shortened for one-line display: longer than 256 characters, it keeps its
// first 40 and last 20 characters around "   ......   ".
QString ShortenSqlForDisplay(const QString& sql);
