#pragma once

#include "db/UDBDictionary.h"
#include "platform/UPgParams.h"

class TPgQuery;

// Table and view lists, the connection's name and the database list, read
// through the access layer's catalog queries.
class TUniDBDictionary : public TDBDictionary {
public:
    QString GetConnectionName() const override;
    QStringList GetTableNames(const QString& schema) override;
    QStringList GetViewNames(const QString& schema) override;

    // A new query on the connection; the caller owns it.
    std::unique_ptr<TPgQuery> NewQuery() const;
    QStringList GetDatabaseNames();

protected:
    // The first column of every row, in row order.
    QStringList ReadNames(const QString& sql, const TPgParams& params = {});

private:
    QStringList GetRelationNames(const QString& schema, const QString& kinds);
};
