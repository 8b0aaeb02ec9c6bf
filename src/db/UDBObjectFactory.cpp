#include "db/UDBObjectFactory.h"

#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UUniSqlExecutor.h"
#include "platform/UPgConnection.h"

TDBObjectFactory::TDBObjectFactory(QString dbTypeText) : FDBTypeText(std::move(dbTypeText)) {}

TDBObjectFactory::~TDBObjectFactory() = default;

QString TDBObjectFactory::GetDBTypeText() const {
    return FDBTypeText;
}

TDBDictionary* TDBObjectFactory::GetDictionary() const {
    return nullptr;
}

TDBLogon* TDBObjectFactory::GetLogon() const {
    return nullptr;
}

TUniSqlExecutor* TDBObjectFactory::GetSqlExecutor() const {
    return nullptr;
}

TPgConnection* TDBObjectFactory::GetConnection() const {
    return nullptr;
}

std::unique_ptr<TDBHelper> TDBObjectFactory::NewDBHelper(const QString& text) {
    return NewDBClass<TDBHelper>(text, QStringLiteral("DBHelper"));
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::NewDictionary(TPgConnection* connection) {
    auto dictionary =
        NewDBClass<TDBDictionary>(QStringLiteral("PostgreSQL"), QStringLiteral("DBDictionary"));
    dictionary->SetConnection(connection);
    return dictionary;
}

std::unique_ptr<TUniSqlExecutor> TDBObjectFactory::NewSqlExecutor(TPgConnection* connection) {
    auto executor = std::make_unique<TUniSqlExecutor>();
    executor->SetConnection(connection);
    return executor;
}

std::unique_ptr<TPgConnection> TDBObjectFactory::NewConnection(const QString& dbTypeText) {
    // Every database of this system is reached through the PostgreSQL client library.
    return std::make_unique<TPgConnection>();
}
