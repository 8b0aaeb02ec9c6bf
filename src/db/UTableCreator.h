#pragma once

#include "app/UObject.h"
#include "db/UFieldInfo.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDBHelper;
class TSqlExecutor;
class TTableInfo;

// Turns a table description into one CREATE TABLE statement, one statement per index
// and the statements that finish a table once its rows are in; cleans and checks
// table, field and index names, and runs the statements through an SQL executor.
// Every name in a statement is quoted by the dialect helper.
class TTableCreator : public TObject {
public:
    ~TTableCreator() override;
    TTableCreator(const TTableCreator&) = delete;
    TTableCreator& operator=(const TTableCreator&) = delete;

    virtual void BeforeExecute();
    virtual void AfterExecute();
    virtual std::unique_ptr<TDBHelper> CreateHelper() const = 0;
    virtual QString GetFullTableName() const;
    virtual QString GetColumnType(const QString& type) const;
    virtual QString GetDefaultClause() const = 0;
    virtual QString GetAutoIncrementClause() const = 0;
    virtual QString GetTableSuffix() const;
    virtual bool IndexNamesPerTable() const;
    virtual void FillDataTypes() = 0;
    virtual void FillNoKeyTypes() = 0;
    virtual void SetExecutor(TSqlExecutor* executor);
    virtual int GetMaxTableNameLength() const;
    virtual int GetMaxFieldNameLength() const;
    virtual QString NormalizeName(const QString& name) const;
    virtual bool SupportsAutoIncrement() const;
    virtual bool SupportsDefault() const;
    virtual bool SupportsNotNull() const;
    virtual bool SupportsIndexes() const;
    // A statement that fails when the target can not take the default expression,
    // without running it; empty text when the dialect has no such check.
    virtual QString GetDefaultCheckSql(const QString& defaultValue) const;
    // Statements for CurrentField that must wait until the rows are in (counters
    // that continue after the copied values, for example).
    virtual QStringList GetAfterLoadSqls() const;
    // Makes in the target what the table's definition needs before the table itself
    // (types, sequences), and points the description at them.
    virtual void CreatePrerequisites();
    // Builds the statements from the description's Definition, when the creator reads
    // one; false leaves them to the column description.
    virtual bool BuildDefinedSql();
    // Runs the statements of a definition that wait for the rows; raises the failures,
    // one line each, after trying every one.
    virtual void CreateDefinedIndexes();

    void SetTableInfo(TTableInfo* tableInfo) { FTableInfo = tableInfo; }
    TTableInfo* TableInfo() const { return FTableInfo; }
    TSqlExecutor* Executor() const { return FExecutor; }
    const TDBHelper& Helper() const { return *FHelper; }

    void BuildSql();
    // The table, then (when it was made) its indexes and the after-load statements.
    bool Execute();
    // The table (with TableSqls) alone; CreateIndexes and RunAfterLoadSqls finish it after
    // the rows are in.
    bool CreateTable();
    void CreateIndexes();
    void RunAfterLoadSqls();
    // Removes, with a log line, every default of the description that the target
    // database can not take. Needs the executor.
    void DropDefaultsTargetLacks();
    QString GetSql() const;

    QString CleanTableName(const QString& name) const;
    QString CleanFieldName(const QString& name) const;
    // Empty text when the name is acceptable, otherwise what is wrong with it.
    QString CheckTableName(const QString& name) const;
    QString CheckFieldName(const QString& name) const;
    QString CheckIndexName(const QString& name) const;

    QString Sql;
    QStringList IndexSqls;
    // What completes the table as soon as it is made: partitions, comments.
    QStringList TableSqls;
    QStringList AfterLoadSqls;
    QStringList QuoteChars;
    QStringList ForbiddenChars;
    QStringList SeparatorChars;
    QStringList WideBrackets;
    TFieldInfo CurrentField;
    QStringList UniqueFieldNames;
    QString DefaultType;
    QStringList DataTypes;
    QStringList FieldTypeModes;
    QStringList NoKeyTypes;

protected:
    TTableCreator();
    // The construction steps that ask the dialect; each concrete creator calls it
    // at the end of its constructor, when the dialect's operations answer.
    void Initialize();
    // The column's line of the CREATE TABLE statement, ending in "," and a line break.
    QString ColumnLine(qsizetype index, QStringList& keyFields, bool& keyDeclared);
    QString IndexName(const QString& index, const QStringList& usedNames) const;
    // "pk_" and the table's name.
    QString KeyName() const;
    bool RunStatements(const QStringList& statements);

private:
    void MakeUniqueFieldNames();
    QString CleanName(const QString& name, int maxLength, bool isField) const;
    QString CheckName(const QString& name, int maxLength, const QString& what) const;

    TTableInfo* FTableInfo = nullptr;
    TSqlExecutor* FExecutor = nullptr;
    std::unique_ptr<TDBHelper> FHelper;
};
