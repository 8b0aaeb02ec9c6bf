/*
 * Creates target tables for a copy and finishes them in stages. A table made from a source
 * definition is mapped through TTableInfoMapper and built by a TTableCreator. Its indexes and
 * after-load SQL wait behind FPending until CreateIndexes runs, either from the caller or at the
 * start of the next CreateFromSourceTable. Its foreign keys are queued in FPendingKeys and made
 * only by CreateForeignKeys, once the referenced tables exist and the column mapping is known.
 * Tables made from field types are built in one step.
 */
#include "db/UCreateDestTableCommand.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableCreator.h"
#include "db/UTableInfo.h"
#include "db/UUniSqlExecutor.h"

#include <utility>

TCreateDestTableCommand::TCreateDestTableCommand(TDBObjectFactory& targetFactory,
                                                 TDBDictionary* sourceDictionary)
    : FCreator(TDBObjectFactory::NewTableCreator(targetFactory.GetDBTypeText())),
      FMapper(sourceDictionary) {
    FCreator->SetExecutor(targetFactory.GetSqlExecutor());
}

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

QString TCreateDestTableCommand::CreateFromSourceTable(
    const QString& sourceProvider, const QString& sourceSchema, const QString& targetTable,
    const QString& targetSchema, const QString& targetProvider, const QString& sourceTable) {
    // The table of an item that failed before its rows were in still gets its indexes.
    try {
        // Errors here are logged, not raised, so the next table is still made. FPending is already
        // false by then, so the failed step is not retried.
        CreateIndexes();
    } catch (const TException& e) {
        TLog::GetLogger().Error(e.Message());
    }
    // The target name is cleaned first. The name answered at the end is the mapped info's
    // TableName.
    FTableInfo = FMapper.Map(sourceProvider, sourceSchema, CleanTableName(targetTable),
                             targetSchema, targetProvider, sourceTable);
    FCreator->SetTableInfo(FTableInfo.get());
    FCreator->CreatePrerequisites();
    FCreator->DropDefaultsTargetLacks();
    FCreator->CreateTable();
    // Marks the indexes and after-load SQL as waiting; they run at the next CreateIndexes call.
    FPending = true;
    TLog::GetLogger().Info(QLatin1String("Created table ") + FCreator->GetFullTableName());
    if (FTableInfo->Definition) {
        // Each key is queued with the target schema and table name. It also carries the source
        // table name that CreateForeignKeys needs to map its columns.
        for (const TDefinedForeignKey& key : FTableInfo->Definition->ForeignKeys)
            FPendingKeys << TPendingKey{FTableInfo->Schema, FTableInfo->TableName, sourceTable,
                                        key};
        // A partition is reported and made as a plain table; its parent is not made here.
        if (!FTableInfo->Definition->ParentTable.isEmpty())
            TLog::GetLogger().Log(LOG_WARN, QLatin1String("Table ") + FCreator->GetFullTableName() +
                                                QLatin1String(" is a partition of ") +
                                                FTableInfo->Definition->ParentTable +
                                                QLatin1String(", which is not copied with it:"
                                                              " made as a plain table"));
    }
    // NotRecreated names what the source definition held that the created table lacks. This is
    // only warned about.
    if (const TTableDefinition* definition = FTableInfo->Definition.get();
        definition && !definition->NotRecreated.isEmpty())
        TLog::GetLogger().Log(LOG_WARN, QLatin1String("Table ") + FCreator->GetFullTableName() +
                               QLatin1String(" was made without what its source has of: ") +
                               definition->NotRecreated.join(QLatin1String(", ")));
    return FTableInfo->TableName;
}

void TCreateDestTableCommand::CreateIndexes() {
    if (!FPending)
        return;
    // Cleared before running, so a raise from the creator leaves nothing waiting. If CreateIndexes
    // raises, RunAfterLoadSqls is skipped for that table.
    FPending = false;
    FCreator->CreateIndexes();
    FCreator->RunAfterLoadSqls();
}

QString TCreateDestTableCommand::CreateFromFieldTypes(const QString& schema, const QString& table,
                                                      const TNameValueList& fieldTypes) {
    // A table made from field types leaves nothing waiting. After this, CreateIndexes does nothing
    // until the next table is made from a source.
    FPending = false;
    FTableInfo = std::make_unique<TTableInfo>();
    FTableInfo->Schema = schema;
    FTableInfo->TableName = CleanTableName(table);
    // Every field is nullable, not a key, not auto-incremented and unindexed. Only the name,
    // cleaned by the creator, and the type come from fieldTypes.
    for (qsizetype i = 0; i < fieldTypes.Count(); ++i) {
        const QString name = FCreator->CleanFieldName(fieldTypes.Name(i));
        FTableInfo->FieldNames << name;
        FTableInfo->FieldTypes.SetValue(name, fieldTypes.ValueAt(i));
        FTableInfo->NotNulls.SetValue(name, QStringLiteral("false"));
        FTableInfo->PrimaryKeys.SetValue(name, QStringLiteral("false"));
        FTableInfo->AutoIncrements.SetValue(name, QStringLiteral("false"));
        FTableInfo->IndexTypes.SetValue(name, QStringLiteral("no"));
    }
    FCreator->SetTableInfo(FTableInfo.get());
    // Execute builds the whole table here, with no step left for CreateIndexes.
    FCreator->Execute();
    return FTableInfo->TableName;
}

QString TCreateDestTableCommand::CleanTableName(const QString& name) const {
    return FCreator->CleanTableName(name);
}

QList<TForeignKeyFailure> TCreateDestTableCommand::CreateForeignKeys(const QString& sourceSchema,
                                                                     const TNameValueList& tables,
                                                                     const TColumnOf& columnOf) {
    const TDBHelper& helper = FCreator->Helper();
    QList<TForeignKeyFailure> failures;
    // The target columns, quoted; empty when one of them goes nowhere.
    auto targetColumns = [&](const QString& sourceTable, const QStringList& columns,
                             QString& missing) {
        QStringList names;
        for (const QString& column : columns) {
            // Stops at the first unmapped column, records it as table.column in missing, and
            // answers empty.
            const QString name = columnOf(sourceTable, column);
            if (name.isEmpty()) {
                missing = sourceTable + QLatin1Char('.') + column;
                return QString();
            }
            names << helper.QuoteName(name);
        }
        return names.join(QLatin1String(", "));
    };
    // exchange empties the queue first, so each key is tried once; a key that fails is not queued
    // again.
    for (const TPendingKey& pending : std::exchange(FPendingKeys, {})) {
        const TDefinedForeignKey& key = pending.Key;
        const QString table = helper.GetFullTableName(pending.Schema, pending.Table);
        // Keys to other schemas, or to tables not in the copy, are only warned about and do not
        // count as failures.
        if (key.RefSchema != sourceSchema || !tables.Contains(key.RefTable)) {
            TLog::GetLogger().Log(LOG_WARN, QLatin1String("Foreign key ") + key.Name +
                                                QLatin1String(" of ") + table +
                                                QLatin1String(" not made: it refers to ") +
                                                key.RefSchema + QLatin1Char('.') + key.RefTable +
                                                QLatin1String(", which is not copied"));
            continue;
        }
        QString missing;
        const QString columns = targetColumns(pending.SourceTable, key.ColumnNames, missing);
        // The referenced columns are mapped only when the key's own columns all were. An empty
        // refColumns means one side failed, and missing names the column.
        const QString refColumns =
            columns.isEmpty() ? QString() : targetColumns(key.RefTable, key.RefColumnNames, missing);
        if (refColumns.isEmpty()) {
            failures << TForeignKeyFailure{pending.Table,
                                           QLatin1String("Foreign key ") + key.Name +
                                               QLatin1String(" of ") + table +
                                               QLatin1String(" not made: source column ") +
                                               missing +
                                               QLatin1String(" goes into no target column")};
            continue;
        }
        // E.g. key fk_a of orders on cid, referring to customers(id) with customers copied as
        // cust, gives "alter table <schema>.orders add constraint fk_a foreign key (cid)
        // references <schema>.cust (id)". Names are quoted by the helper and key.Options is
        // appended. The referenced table is taken from the referencing table's target schema.
        const QString sql = QLatin1String("alter table ") + table +
                            QLatin1String(" add constraint ") + helper.QuoteName(key.Name) +
                            QLatin1String(" foreign key (") + columns +
                            QLatin1String(") references ") +
                            helper.GetFullTableName(pending.Schema, tables.Value(key.RefTable)) +
                            QLatin1String(" (") + refColumns + QLatin1Char(')') + key.Options;
        try {
            FCreator->Executor()->Execute(sql);
        } catch (const TException& e) {
            failures << TForeignKeyFailure{
                pending.Table, QLatin1String("Foreign key ") + key.Name + QLatin1String(" of ") +
                                   table + QLatin1String(" not made: ") + e.Message()};
        }
    }
    return failures;
}
