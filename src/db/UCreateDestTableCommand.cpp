#include "db/UCreateDestTableCommand.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableCreator.h"
#include "db/UTableInfo.h"
#include "db/UUniSqlExecutor.h"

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
        CreateIndexes();
    } catch (const TException& e) {
        TLog::GetLogger().Error(e.Message());
    }
    FTableInfo = FMapper.Map(sourceProvider, sourceSchema, CleanTableName(targetTable),
                             targetSchema, targetProvider, sourceTable);
    FCreator->SetTableInfo(FTableInfo.get());
    FCreator->CreatePrerequisites();
    FCreator->DropDefaultsTargetLacks();
    FCreator->CreateTable();
    FPending = true;
    TLog::GetLogger().Info(QLatin1String("Created table ") + FCreator->GetFullTableName());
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
    FPending = false;
    FCreator->CreateIndexes();
    FCreator->RunAfterLoadSqls();
}

QString TCreateDestTableCommand::CreateFromFieldTypes(const QString& schema, const QString& table,
                                                      const TNameValueList& fieldTypes) {
    FPending = false;
    FTableInfo = std::make_unique<TTableInfo>();
    FTableInfo->Schema = schema;
    FTableInfo->TableName = CleanTableName(table);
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
    FCreator->Execute();
    return FTableInfo->TableName;
}

QString TCreateDestTableCommand::CleanTableName(const QString& name) const {
    return FCreator->CleanTableName(name);
}

QStringList TCreateDestTableCommand::GeneratedFields() const {
    QStringList fields;
    if (FTableInfo && FTableInfo->Definition)
        for (qsizetype i = 0; i < FTableInfo->Definition->Generated.Count(); ++i)
            fields << FTableInfo->Definition->Generated.Name(i);
    return fields;
}
