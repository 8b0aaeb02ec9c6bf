#pragma once

#include "db/UTableDefinition.h"

#include <QString>
#include <memory>

class TPgConnection;

// Reads what a PostgreSQL table holds beyond its columns from the server's own
// definitions (pg_get_constraintdef, pg_get_indexdef, ...), for making the same table
// in another PostgreSQL database.
class TPostgresDefinitionReader {
public:
    explicit TPostgresDefinitionReader(TPgConnection& connection) : FConnection(connection) {}

    // Null when the table is not there.
    std::shared_ptr<TTableDefinition> Read(const QString& schema, const QString& table);

private:
    void ReadColumns(const QString& oid, TTableDefinition& definition);
    void ReadConstraints(const QString& oid, TTableDefinition& definition);
    void ReadForeignKeys(const QString& oid, TTableDefinition& definition);
    void ReadTypes(const QString& oid, TTableDefinition& definition);
    void ReadSequences(const QString& oid, TTableDefinition& definition);
    void ReadPartitions(const QString& oid, TTableDefinition& definition);

    TPgConnection& FConnection;
};
