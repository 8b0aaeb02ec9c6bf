/*
 * Finds the class of a type text through the class registry, by a name built from the text and a
 * suffix. It also owns the objects of one database. The constructor makes the logon first, because
 * the dictionary and the executor both take its connection. This works only because FLogon is
 * declared before FDictionary and FSqlExecutor.
 */
#include "db/UDBObjectFactory.h"

#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UUniSqlExecutor.h"
#include "db/UTableCreator.h"
#include "platform/UPgConnection.h"

TDBObjectFactory::TDBObjectFactory(QString dbTypeText)
    : FDBTypeText(std::move(dbTypeText)), FLogon(NewLogon(FDBTypeText)),
      FDictionary(NewDictionary(GetConnection())), FSqlExecutor(NewSqlExecutor(GetConnection())) {}

TDBObjectFactory::~TDBObjectFactory() = default;

QString TDBObjectFactory::GetDBTypeText() const {
    return FDBTypeText;
}

TDBDictionary* TDBObjectFactory::GetDictionary() const {
    return FDictionary.get();
}

TDBLogon* TDBObjectFactory::GetLogon() const {
    return FLogon.get();
}

TUniSqlExecutor* TDBObjectFactory::GetSqlExecutor() const {
    return FSqlExecutor.get();
}

TPgConnection* TDBObjectFactory::GetConnection() const {
    return FLogon->GetConnection();
}

std::unique_ptr<TDBHelper> TDBObjectFactory::NewDBHelper(const QString& text) {
    // The class is looked up by the name GetQualifiedClassName builds from the text and
    // "DBHelper"; the caller owns the object.
    return NewDBClass<TDBHelper>(text, QStringLiteral("DBHelper"));
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::NewDictionary(TPgConnection* connection) {
    // The PostgreSQL dictionary class is used for every type text, with only the connection
    // changing.
    auto dictionary =
        NewDBClass<TDBDictionary>(QStringLiteral("PostgreSQL"), QStringLiteral("DBDictionary"));
    dictionary->SetConnection(connection);
    return dictionary;
}

std::unique_ptr<TUniSqlExecutor> TDBObjectFactory::NewSqlExecutor(TPgConnection* connection) {
    // The executor is the same class for every database, with no registry lookup.
    auto executor = std::make_unique<TUniSqlExecutor>();
    executor->SetConnection(connection);
    return executor;
}

std::unique_ptr<TTableCreator> TDBObjectFactory::NewTableCreator(const QString& text) {
    return NewDBClass<TTableCreator>(text, QStringLiteral("TableCreator"));
}

std::unique_ptr<TPgConnection> TDBObjectFactory::NewConnection(const QString& dbTypeText) {
    // Every database of this system is reached through the PostgreSQL client library.
    return std::make_unique<TPgConnection>();
}

std::unique_ptr<TDBLogon> TDBObjectFactory::NewLogon(const QString& dbTypeText) {
    // The logon makes its own logon option and connection from the same type text.
    return std::make_unique<TDBLogon>(dbTypeText);
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::NewLogonOption(const QString& dbTypeText) {
    return NewDBClass<TDBLogonOption>(dbTypeText, QStringLiteral("DBLogonOption"));
}
