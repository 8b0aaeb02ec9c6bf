#pragma once

#include "app/UClassInit.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniSqlExecutor.h"
#include "support/UPgTestConnection.h"

#include <memory>

// A database object factory on an open connection to a test database, with the
// dictionary and the SQL executor the real factory makes once logged on.
class TTestDBFactory : public TDBObjectFactory {
public:
    explicit TTestDBFactory(const TTestDatabase& db)
        : TDBObjectFactory(QStringLiteral("Postgres")), Connection(OpenTestConnection(db)) {
        RegisterCoreClasses();
        Dictionary = NewDictionary(Connection.get());
        Executor = NewSqlExecutor(Connection.get());
    }
    TDBDictionary* GetDictionary() const override { return Dictionary.get(); }
    TUniSqlExecutor* GetSqlExecutor() const override { return Executor.get(); }

    std::unique_ptr<TPgConnection> Connection;
    std::unique_ptr<TDBDictionary> Dictionary;
    std::unique_ptr<TUniSqlExecutor> Executor;
};
