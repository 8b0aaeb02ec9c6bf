#pragma once

#include "db/UNameValueList.h"

#include <QHash>
#include <QString>
#include <memory>

class TDBHelper;

// Lets a dialect add type names of its own to a name=type list (PostgreSQL adds none).
void AddDialectTypeNames(const TDBHelper& helper, TNameValueList& types);

// Maps the catalog type texts of one database type to those of another, through a
// generic type in the middle. Source and target of the same type text keep their
// types, with a few corrections of texts the target would not take.
class TDBFieldTypeMap {
public:
    TDBFieldTypeMap();
    ~TDBFieldTypeMap();
    TDBFieldTypeMap(const TDBFieldTypeMap&) = delete;
    TDBFieldTypeMap& operator=(const TDBFieldTypeMap&) = delete;

    void SetSourceDBType(const QString& typeText);
    void SetDestDBType(const QString& typeText);
    // name=type list of the source -> name=type list of the target.
    TNameValueList ConvertTypes(const TNameValueList& types) const;
    // Empty text when either side has no table.
    QString ConvertType(const QString& typeText) const;
    // 12 without a target database; otherwise the major version of the target server.
    int GetSqlServerVersion() const;

private:
    struct TTables {
        TNameValueList ToGeneric;
        TNameValueList FromGeneric;
    };
    QString GenericType(const QString& typeText, const QString& base, QString& suffix) const;
    QString CorrectSize(const QString& typeText) const;
    QString OldSqlServerType(const QString& typeText) const;

    QHash<QString, TTables> FTables;
    const TNameValueList* FSourceTable = nullptr;
    const TNameValueList* FDestTable = nullptr;
    QString FSourceDBType;
    QString FDestDBType;
    QString FSourcePrefix;
    QString FDestPrefix;
    std::unique_ptr<TDBHelper> FDestHelper;
};
