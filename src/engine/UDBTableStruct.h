#pragma once

#include "engine/UTableStruct.h"

class TDBDictionary;
class TDBObjectFactory;

// A table structure filled from a database: field names and kinds from a
// statement's result columns, database types from the dictionary.
class TDBTableStruct : public TTableStruct {
public:
    TDBObjectFactory* Factory() const { return FFactory; }
    // Keeps the factory (not owned) and takes its database type.
    void SetFactory(TDBObjectFactory* factory);

    // Fills the fields of the table named by Schema and TableName, and its generated
    // columns.
    void FillStruct();
    // Fills the field names and kinds from the result columns of any statement or
    // script; a query fetches at most one row. Failures raise the server's message.
    void FetchFieldNamesAndTypes(const QString& sql);

    // Columns of the table whose values the database computes (FillStruct).
    QStringList GeneratedFieldNames;

private:
    TDBDictionary& Dictionary() const;

    TDBObjectFactory* FFactory = nullptr;
};
