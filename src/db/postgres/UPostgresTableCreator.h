#pragma once

#include "db/UTableCreator.h"
#include "db/postgres/UPostgresDefinitionWriter.h"

// PostgreSQL tables: lower-case names of at most 63 characters, defaults kept as the
// expressions they are, and serial and identity columns that continue after the
// copied values. A description read with its definition from another PostgreSQL
// database is made as that definition says.
class TPostgresTableCreator : public TTableCreator {
public:
    TPostgresTableCreator();

    std::unique_ptr<TDBHelper> CreateHelper() const override;
    QString GetColumnType(const QString& type) const override;
    QString GetDefaultClause() const override;
    QString GetAutoIncrementClause() const override;
    bool IndexNamesPerTable() const override;
    void FillDataTypes() override;
    void FillNoKeyTypes() override;
    // The server cuts longer names to 63 bytes without an error.
    int GetMaxTableNameLength() const override;
    int GetMaxFieldNameLength() const override;
    QString NormalizeName(const QString& name) const override;
    QString GetDefaultCheckSql(const QString& defaultValue) const override;
    QStringList GetAfterLoadSqls() const override;
    void CreatePrerequisites() override;
    bool BuildDefinedSql() override;
    void CreateDefinedIndexes() override;

    // A default that is an SQL expression (a literal, a number, a call, a cast, a
    // keyword) rather than bare text to be written as a literal.
    static bool IsExpression(const QString& defaultValue);

private:
    QList<TNamedStatement> FDefinedIndexes;
};
