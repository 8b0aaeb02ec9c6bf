/*
 * Decides whether the cells of a query result can be written back, and writes one cell at a time.
 * Find checks the result's column descriptions, then asks the PostgreSQL catalog about the single
 * source table and its primary key. It either fills Schema, Table, ColumnNames and KeyColumns, or
 * sets ReadOnlyReason at the first check that fails. Update relies on that state: it matches the
 * row by the key values taken from the given result row, sets one column through a parameter, and
 * reads back the stored value with RETURNING.
 */
#include "db/USqlEditTarget.h"

#include "app/UException.h"
#include "platform/UPgConnection.h"
#include "platform/UPgQuery.h"

#include <map>
#include <set>

namespace {
// Every read-only reason carries the same prefix, and Editable only tests whether a reason is set.
QString ReadOnly(const QString& why) {
    return QStringLiteral("Read-only: ") + why;
}
} // namespace

TSqlEditTarget TSqlEditTarget::Find(TPgConnection& connection, const std::vector<TPgField>& fields) {
    TSqlEditTarget target;
    if (fields.empty()) {
        target.ReadOnlyReason = ReadOnly(QStringLiteral("the result has no columns."));
        return target;
    }
    std::set<Oid> tables;
    for (const TPgField& field : fields) {
        // A column with no table oid, or with a column number below 1, is not treated as a table
        // column, and one such column makes the whole result read-only.
        if (field.Table == 0 || field.TableColumn <= 0) {
            target.ReadOnlyReason = ReadOnly(
                QStringLiteral("column \"%1\" is not a column of a table.").arg(field.Name));
            return target;
        }
        tables.insert(field.Table);
    }
    if (tables.size() > 1) {
        target.ReadOnlyReason = ReadOnly(QStringLiteral("the rows come from more than one table."));
        return target;
    }
    // Here tables holds exactly one oid: fields is not empty, every field added its oid, and more
    // than one oid returned above.
    const QString oid = QString::number(*tables.begin());
    const TPgResult relation = connection.Exec(
        QStringLiteral("SELECT n.nspname, c.relname, c.relkind FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = $1"),
        {oid});
    // Only relkind 'r' (ordinary table) and 'p' (partitioned table) pass. Views, other relations,
    // and an oid the catalog no longer lists (zero rows) make the result read-only.
    if (relation.RowCount() != 1 ||
        !QStringList{QStringLiteral("r"), QStringLiteral("p")}.contains(relation.Value(0, 2))) {
        target.ReadOnlyReason = ReadOnly(QStringLiteral("the rows do not come from a table."));
        return target;
    }
    target.Schema = relation.Value(0, 0);
    target.Table = relation.Value(0, 1);
    // Used only in the messages below.
    const QString table = target.Schema + QLatin1Char('.') + target.Table;

    // Returns one row per live user column (attnum above 0, not dropped). The third value is true
    // when the column number appears in the primary key index's indkey; without a primary key the
    // LEFT JOIN gives NULL, which COALESCE turns into false.
    const TPgResult columns = connection.Exec(
        QStringLiteral("SELECT a.attnum, a.attname, "
                       "COALESCE(a.attnum = ANY (i.indkey::pg_catalog.int2[]), false) "
                       "FROM pg_catalog.pg_attribute a LEFT JOIN pg_catalog.pg_index i "
                       "ON i.indrelid = a.attrelid AND i.indisprimary "
                       "WHERE a.attrelid = $1 AND a.attnum > 0 AND NOT a.attisdropped"),
        {oid});
    // Keyed by column number, so keys are visited in ascending attnum order, and that order fixes
    // both KeyColumns and the $2, $3, … parameters in Update.
    std::map<int, QString> names;
    std::map<int, QString> keys;
    for (int row = 0; row < columns.RowCount(); ++row) {
        const int number = columns.Value(row, 0).toInt();
        names[number] = columns.Value(row, 1);
        // PostgreSQL sends booleans in text form as "t" or "f".
        if (columns.Value(row, 2) == QLatin1String("t"))
            keys[number] = columns.Value(row, 1);
    }
    if (keys.empty()) {
        target.ReadOnlyReason = ReadOnly(QStringLiteral("table %1 has no primary key.").arg(table));
        return target;
    }
    // Holds one name per result column, in result order, so an index into ColumnNames is the
    // column argument of Update.
    for (const TPgField& field : fields)
        target.ColumnNames << names[field.TableColumn];
    // Each key column must be present among the result columns, and the first result column with
    // that number is taken. Example: key columns 1 and 3 with result columns reading table columns
    // 3, 1, 2 give KeyColumns {1, 0}.
    for (const auto& [number, name] : keys) {
        int found = -1;
        for (size_t column = 0; column < fields.size() && found < 0; ++column)
            if (fields[column].TableColumn == number)
                found = int(column);
        if (found < 0) {
            target.ReadOnlyReason = ReadOnly(
                QStringLiteral("the primary key column \"%1\" of %2 is not in the result.")
                    .arg(name, table));
            return target;
        }
        target.KeyColumns.push_back(found);
    }
    return target;
}

std::optional<QString> TSqlEditTarget::Update(TPgConnection& connection,
                                              const std::vector<QString>& row, int column,
                                              const std::optional<QString>& value) const {
    // Updating a read-only target raises with the reason that Find recorded.
    if (!Editable())
        throw TException(ReadOnlyReason);
    const QString name = connection.EscapeIdentifier(ColumnNames.at(column));
    // $1 is the new value and the key values take $2 onward. Every value travels as a parameter
    // and only the escaped identifiers enter the SQL text.
    QString sql = QStringLiteral("UPDATE %1.%2 SET %3 = $1 WHERE ")
                      .arg(connection.EscapeIdentifier(Schema), connection.EscapeIdentifier(Table), name);
    TPgParams params{value};
    // Example: with two key columns the statement ends "k1 = $2 AND k2 = $3 RETURNING col", and
    // params hold the value followed by the row's two key values.
    for (size_t i = 0; i < KeyColumns.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(" AND ");
        sql += connection.EscapeIdentifier(ColumnNames.at(KeyColumns[i])) +
               QStringLiteral(" = $%1").arg(i + 2);
        params.Add(row.at(KeyColumns[i]));
    }
    // RETURNING gives back the value as the column's type stored it, which can differ from the
    // text that was sent.
    sql += QStringLiteral(" RETURNING ") + name;
    const TPgResult result = connection.Exec(sql, params);
    // No row comes back when no row still has the key values read earlier.
    if (result.RowCount() != 1)
        throw TException(QStringLiteral("The row is no longer in %1.%2: it was changed or deleted "
                                        "since it was read.")
                             .arg(Schema, Table));
    // A NULL stored value is answered as std::nullopt.
    if (result.IsNull(0, 0))
        return std::nullopt;
    const QString stored = result.Value(0, 0);
    // Empty text stays apart from NULL for the grid.
    return stored.isEmpty() ? QString(QLatin1String("")) : stored;
}
