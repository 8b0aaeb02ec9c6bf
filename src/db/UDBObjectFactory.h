#pragma once

#include "db/URttiUtil.h"

#include <QString>
#include <memory>

class TDBDictionary;
class TDBHelper;
class TDBLogon;
class TPgConnection;
class TUniSqlExecutor;

// Everything one database needs, made for its type text ("Postgres"). The logon
// (connection owner), the metadata dictionary and the SQL executor are created here
// with the factory as their classes are built; until then the getters answer null.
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
    // The logon's connection; null while there is no logon.
    TPgConnection* GetConnection() const;

    // A new, closed connection for the type text.
    static std::unique_ptr<TPgConnection> NewConnection(const QString& dbTypeText);
    // The class of the given suffix for a type text or provider name, e.g. "DBHelper".
    template <class T>
    static std::unique_ptr<T> NewDBClass(const QString& text, const QString& suffix) {
        return TRttiUtil::CreateObjectAs<T>(GetQualifiedClassName(text, suffix));
    }
    static std::unique_ptr<TDBHelper> NewDBHelper(const QString& text);
    // The dictionary of the connection's provider, given the connection (not owned).
    static std::unique_ptr<TDBDictionary> NewDictionary(TPgConnection* connection);
    // An SQL executor on the connection (not owned).
    static std::unique_ptr<TUniSqlExecutor> NewSqlExecutor(TPgConnection* connection);

private:
    QString FDBTypeText;
};
