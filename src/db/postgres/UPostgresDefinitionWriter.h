#pragma once

#include "db/UTableDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDBHelper;
class TSqlExecutor;
class TTableInfo;

// A statement that names a new index or constraint: Head + the quoted name + Tail. The
// name is changed when the target already has a relation of that name.
struct TNamedStatement {
    QString Name;
    QString Head;
    QString Tail;
    // Run after the statement when set: CommentHead + the quoted name + CommentTail.
    QString CommentHead;
    QString CommentTail;
};

// Writes the statements that make a PostgreSQL table as the source's definition says,
// for the target schema and table of the description.
class TPostgresDefinitionWriter {
public:
    TPostgresDefinitionWriter(const TDBHelper& helper, TTableInfo& info);

    // Types and sequences the table needs, made when the target lacks them; the
    // description's types, defaults and expressions then name them as the target does.
    void CreatePrerequisites(TSqlExecutor& executor);
    // COLLATE and GENERATED clauses that follow the column's type.
    QString ColumnClauses(const QString& field) const;
    QString CreateTableSql(const QString& columnLines) const;
    // Partitions and comments.
    QStringList TableSqls() const;
    // Keys, unique and exclusion constraints, checks and indexes; keyName and
    // indexName give the names the table's other indexes would get.
    QList<TNamedStatement>
    IndexStatements(const QString& keyName,
                    const std::function<QString(const QString&)>& indexName) const;
    // Sequences drawn from by defaults, set to where the source's stand.
    QStringList AfterLoadSqls() const;
    // Runs the statements, renaming on a clash of names; raises every failure at the end.
    static void RunNamed(TSqlExecutor& executor, const TDBHelper& helper,
                         const QList<TNamedStatement>& statements);

private:
    QString Full(const QString& name) const;
    void CreateType(TSqlExecutor& executor, TDefinedType& type);
    QString CreateTypeSql(const TDefinedType& type, const QString& schema) const;
    // Replaces a cast to the source's name of a type by the target's, in every expression.
    void RenameInExpressions(const QString& from, const QString& to);

    const TDBHelper& FHelper;
    TTableInfo& FInfo;
    TTableDefinition& FDefinition;
};
