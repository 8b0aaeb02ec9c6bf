/*
 * Fills a table structure from the target database through the factory's dictionary. FillStruct
 * takes the field types from the dictionary, then names and kinds from an empty select's result
 * columns, then the generated columns. Every dictionary lookup raises when no factory or
 * dictionary is set, so SetFactory must come first.
 */
#include "engine/UDBTableStruct.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "platform/UPgQuery.h"
#include "platform/UPgScript.h"

void TDBTableStruct::SetFactory(TDBObjectFactory* factory) {
    FFactory = factory;
    SetDBType(factory ? factory->GetDBTypeText() : QString());
}

TDBDictionary& TDBTableStruct::Dictionary() const {
    TDBDictionary* dictionary = FFactory ? FFactory->GetDictionary() : nullptr;
    if (!dictionary)
        throw TException(QStringLiteral("TDBTableStruct: no database dictionary to read the table from."));
    return *dictionary;
}

void TDBTableStruct::FillStruct() {
    TLogger& log = TLog::GetLogger();
    log.Info(QStringLiteral("TDBTableStruct.FillStruct, DBType: ") + DBType());
    TDBDictionary& dictionary = Dictionary();
    DBFieldTypes = dictionary.GetDBFieldTypes(Schema, TableName);
    log.Info(QStringLiteral("TDBTableStruct.FillStruct, GetFieldDBTypes: ") + Schema +
             QLatin1Char('.') + TableName);
    // The where 1=0 condition makes the select return no rows, so only its column names and kinds
    // are read.
    const QString sql = dictionary.GetSelectAllSql(Schema, TableName) + QStringLiteral(" where 1=0");
    FetchFieldNamesAndTypes(sql);
    GeneratedFieldNames = dictionary.GetGeneratedColumns(Schema, TableName);
    log.Info(QStringLiteral("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: ") + sql);
}

void TDBTableStruct::FetchFieldNamesAndTypes(const QString& sql) {
    AllFieldNames.clear();
    FieldNames.clear();
    FieldTypes.clear();
    TPgConnection* connection = Dictionary().Connection();
    TPgQuery query(connection);
    query.SetFetchRows(1);
    TPgScript script(connection);
    script.SetRowsQuery(&query);
    script.Execute(sql);
    // AllFieldNames and FieldNames both get every result column in order; FieldTypes is keyed by
    // name, so a repeated column name keeps the kind of its last occurrence.
    for (const TPgField& field : query.Fields()) {
        AllFieldNames.append(field.Name);
        FieldNames.append(field.Name);
        FieldTypes.insert(field.Name, field.Kind);
    }
    query.Close();
}
