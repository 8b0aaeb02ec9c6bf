/*
 * Answers catalog questions for the dictionary through the PostgreSQL connection that
 * RequireConnection returns. GetTableNames and GetViewNames share one parameterised query and pass
 * different relkind letters, and ReadNames runs each list query and collects its first column.
 */
#include "db/UUniDBDictionary.h"

#include "platform/UPgConnection.h"
#include "platform/UPgQuery.h"

namespace {
// Relations of the kinds in $2 ("rp" tables, "vm" views) in the schema $1, or in
// every schema when $1 is empty.
const QString RelationNamesSql =
    QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                   " WHERE ($1 = '' OR n.nspname = $1) AND strpos($2, c.relkind::text) > 0"
                   " ORDER BY c.relname");

const QString DatabaseNamesSql =
    QStringLiteral("SELECT datname FROM pg_database WHERE datistemplate = false");
} // namespace

// user@server:port:database, each part only when set, without a trailing ":".
QString TUniDBDictionary::GetConnectionName() const {
    // User "app", host "db", port 0 and an empty database give "app@db:", which the trailing-colon
    // chop turns into "app@db".
    const TPgConnectParams& params = RequireConnection().Params();
    QString name;
    if (!params.User.isEmpty())
        name += params.User + QLatin1Char('@');
    if (!params.Host.isEmpty())
        name += params.Host + QLatin1Char(':');
    if (params.Port > 0)
        name += QString::number(params.Port) + QLatin1Char(':');
    name += params.Database;
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

QStringList TUniDBDictionary::GetTableNames(const QString& schema) {
    return GetRelationNames(schema, QStringLiteral("rp"));
}

QStringList TUniDBDictionary::GetViewNames(const QString& schema) {
    return GetRelationNames(schema, QStringLiteral("vm"));
}

std::unique_ptr<TPgQuery> TUniDBDictionary::NewQuery() const {
    return std::make_unique<TPgQuery>(&RequireConnection());
}

QStringList TUniDBDictionary::GetDatabaseNames() {
    return ReadNames(DatabaseNamesSql);
}

QStringList TUniDBDictionary::ReadNames(const QString& sql, const TPgParams& params) {
    TPgResult result = RequireConnection().Exec(sql, params);
    QStringList names;
    // Reserves room for one name per row before filling.
    names.reserve(result.RowCount());
    for (int row = 0; row < result.RowCount(); ++row)
        names << result.Value(row, 0);
    return names;
}

// "kinds" is a string of relkind letters; the query keeps a relation whose kind appears anywhere
// in it.
QStringList TUniDBDictionary::GetRelationNames(const QString& schema, const QString& kinds) {
    return ReadNames(RelationNamesSql, {schema, kinds});
}
