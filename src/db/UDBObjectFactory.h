#pragma once

#include "db/URttiUtil.h"

#include <QString>
#include <memory>

class TDBDictionary;
class TDBHelper;
class TDBLogon;
class TDBLogonOption;
class TPgConnection;
class TTableCreator;
class TUniSqlExecutor;

// Everything one database needs, made for its type text ("Postgres"): the logon
// (connection owner), then the metadata dictionary and the SQL executor, both on
// the logon's connection.
class TDBObjectFactory {
public:
    explicit TDBObjectFactory(QString dbTypeText);
    virtual ~TDBObjectFactory();
    TDBObjectFactory(const TDBObjectFactory&) = delete;
    TDBObjectFactory& operator=(const TDBObjectFactory&) = delete;

    virtual QString GetDBTypeText() const;
    virtual TDBDictionary* GetDictionary() const;
    virtual TDBLogon* GetLogon() const;
    virtual TUniSqlExecutor* GetSqlExecutor() const;
    // The logon's connection.
    TPgConnection* GetConnection() const;

    // A new, closed connection for the type text.
    static std::unique_ptr<TPgConnection> NewConnection(const QString& dbTypeText);
    // The class of the given suffix for a type text or provider name, e.g. "DBHelper".
    template <class T>
    static std::unique_ptr<T> NewDBClass(const QString& text, const QString& suffix) {
        return TRttiUtil::CreateObjectAs<T>(GetQualifiedClassName(text, suffix));
    }
    static std::unique_ptr<TDBHelper> NewDBHelper(const QString& text);
    static std::unique_ptr<TDBLogon> NewLogon(const QString& dbTypeText);
    static std::unique_ptr<TDBLogonOption> NewLogonOption(const QString& dbTypeText);
    // The dictionary of the connection's provider, given the connection (not owned).
    static std::unique_ptr<TDBDictionary> NewDictionary(TPgConnection* connection);
    // An SQL executor on the connection (not owned).
    static std::unique_ptr<TUniSqlExecutor> NewSqlExecutor(TPgConnection* connection);
    static std::unique_ptr<TTableCreator> NewTableCreator(const QString& text);

private:
    QString FDBTypeText;
    // Freed in reverse order: the executor and the dictionary before the logon
    // whose connection they borrow.
    std::unique_ptr<TDBLogon> FLogon;
    std::unique_ptr<TDBDictionary> FDictionary;
    std::unique_ptr<TUniSqlExecutor> FSqlExecutor;
};
