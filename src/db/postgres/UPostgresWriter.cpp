/*
 * Picks how rows reach a PostgreSQL target for the current load type, asking the server about the
 * target table or the role's rights only when the COPY road is still open. SelectWriteMode
 * prepares the SQL creator first, because the later checks read its date conversions, key field
 * and binary large-object flag. Each of the two helper queries returns at most one boolean row.
 */
#include "db/postgres/UPostgresWriter.h"

#include "app/UConfigSettings.h"
#include "db/USqlCreator.h"
#include "engine/UKeyedCopyExecutor.h"
#include "platform/UPgConnection.h"

void TPostgresWriter::SelectWriteMode() {
    SqlCreator().Prepare();
    const QString loadType = LoadType().toLower();
    const bool inserts =
        loadType == QLatin1String("append") || loadType == QLatin1String("replace");
    const bool keyed = loadType == QLatin1String("update") || loadType == QLatin1String("upsert");
    // COPY is ruled out when the setting is off or when any value needs a server-side date
    // conversion.
    const bool copy = TConfigSettings::UseCopy() && !SqlCreator().HasDateConversions();
    // The checks run in order and the first that holds wins. A binary large-object column
    // therefore sends Append and Replace that miss COPY to one statement per record instead of
    // multi-row inserts, and a load type other than the four also ends in one_by_one.
    if (inserts && copy && TargetTakesCopy())
        SetWriteMode(QStringLiteral("copy"));
    else if (keyed && copy && TKeyedCopyExecutor::KeyField(SqlCreator()) >= 0 &&
             MayCreateTempTables())
        SetWriteMode(QStringLiteral("keyed_copy"));
    else if (SqlCreator().HasBinaryLob())
        SetWriteMode(QStringLiteral("one_by_one"));
    else if (inserts)
        SetWriteMode(QStringLiteral("values_array"));
    else
        SetWriteMode(QStringLiteral("one_by_one"));
}

// COPY skips rewrite rules and takes no views without INSTEAD OF triggers, so only
// plain and partitioned tables without rules get it.
bool TPostgresWriter::TargetTakesCopy() {
    // to_regclass gives NULL for a name that does not resolve, so no row matches and the result is
    // false.
    const TPgResult result = Connection()->Exec(
        QStringLiteral("select c.relkind in ('r', 'p') and not c.relhasrules from pg_class c "
                       "where c.oid = to_regclass($1)"),
        {SqlCreator().GetFullTableName()});
    return result.RowCount() == 1 && result.Value(0, 0) == QLatin1String("t");
}

bool TPostgresWriter::MayCreateTempTables() {
    const TPgResult result = Connection()->Exec(
        QStringLiteral("select has_database_privilege(current_database(), 'TEMPORARY')"));
    return result.RowCount() == 1 && result.Value(0, 0) == QLatin1String("t");
}
