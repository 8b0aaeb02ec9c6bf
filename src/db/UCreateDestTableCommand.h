#pragma once

#include "db/UNameValueList.h"
#include "db/UTableDefinition.h"
#include "db/UTableInfoMapper.h"

#include <QList>
#include <QStringList>

#include <QString>
#include <functional>
#include <memory>

class TDBDictionary;
class TDBObjectFactory;
class TTableCreator;
class TTableInfo;

// Creates the target tables of a many-to-many copy: from a source table's definition
// mapped to the target, or from a list of names and types. A table made from a
// source gets its indexes and its counters set after its rows are in (CreateIndexes).
class TCreateDestTableCommand {
public:
    // Tables go through the target factory's executor; source tables are read
    // through sourceDictionary, or the application's source database when null.
    explicit TCreateDestTableCommand(TDBObjectFactory& targetFactory,
                                     TDBDictionary* sourceDictionary = nullptr);
    ~TCreateDestTableCommand();
    TCreateDestTableCommand(const TCreateDestTableCommand&) = delete;
    TCreateDestTableCommand& operator=(const TCreateDestTableCommand&) = delete;

    // The name of the created table: the target name cleaned as the creator cleans it.
    QString CreateFromSourceTable(const QString& sourceProvider, const QString& sourceSchema,
                                  const QString& targetTable, const QString& targetSchema,
                                  const QString& targetProvider, const QString& sourceTable);
    // Runs what the last table made from a source still waits for, once.
    void CreateIndexes();
    QString CreateFromFieldTypes(const QString& schema, const QString& table,
                                 const TNameValueList& fieldTypes);
    QString CleanTableName(const QString& name) const;
    // The target column that a source table's column goes into; empty for none.
    using TColumnOf = std::function<QString(const QString& sourceTable, const QString& column)>;
    // The foreign keys of the tables made since the last call, for those that refer to a
    // table of sourceSchema among tables (source table -> target table), on the target
    // columns their source columns go into; a key that refers elsewhere or to a column
    // that goes nowhere is reported as not made. Answers the failures.
    QList<TForeignKeyFailure> CreateForeignKeys(const QString& sourceSchema,
                                                const TNameValueList& tables,
                                                const TColumnOf& columnOf);
    TTableCreator& Creator() const { return *FCreator; }

private:
    std::unique_ptr<TTableCreator> FCreator;
    std::unique_ptr<TTableInfo> FTableInfo;
    TTableInfoMapper FMapper;
    bool FPending = false;
    struct TPendingKey {
        QString Schema;
        QString Table;
        QString SourceTable;
        TDefinedForeignKey Key;
    };
    QList<TPendingKey> FPendingKeys;
};
