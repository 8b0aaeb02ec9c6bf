/*
 * Produces the PostgreSQL forms of the SQL text the generic database helper asks for: identifier
 * quoting, two kinds of upsert, the string-to-date function, row limits, blob and clob type names
 * and a test query. Both upserts are built from UpsertParts. It checks the field and placeholder
 * lists, then builds an UPDATE keyed on one field and an INSERT that runs only when the UPDATE's
 * CTE returned no row. GetUpsertSql and GetCountingUpsertSql differ only in how they wrap those
 * two halves.
 */
#include "db/postgres/UPostgresDBHelper.h"

#include "app/UException.h"

// For example, my"col becomes "my""col" and Name becomes "Name", with the case kept.
QString TPostgresDBHelper::QuoteName(const QString& name) const {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Every statement commits by itself.
bool TPostgresDBHelper::UseTransactions() const {
    return false;
}

// One statement that updates the row with the key or, when there is none, inserts
// it; the same placeholder values are bound into both halves.
QString TPostgresDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                        const QStringList& placeholders,
                                        const QStringList& fieldNames,
                                        const QString& keyField) const {
    // With fields a,b, placeholders $1,$2 and key a, this gives "WITH upsert AS (UPDATE <table>
    // SET "b"=$2 WHERE "a"=$1 RETURNING *)" and then the INSERT of $1,$2, guarded by NOT EXISTS on
    // upsert.
    const TUpsertParts parts = UpsertParts(schema, table, placeholders, fieldNames, keyField);
    return QLatin1String("WITH upsert AS (") + parts.Update + QLatin1String(" RETURNING *)") +
           QLatin1String("\r\n") + parts.Insert;
}

// The single result row holds the number of updated rows and the number of inserted rows. An
// existing key gives (1,0) and a new key gives (0,1). The first count can exceed 1 when several
// rows share the key.
QString TPostgresDBHelper::GetCountingUpsertSql(const QString& schema, const QString& table,
                                                const QStringList& placeholders,
                                                const QStringList& fieldNames,
                                                const QString& keyField) const {
    const TUpsertParts parts = UpsertParts(schema, table, placeholders, fieldNames, keyField);
    return QLatin1String("WITH upsert AS (") + parts.Update + QLatin1String(" RETURNING 1),") +
           QLatin1String("\r\ninserted AS (") + parts.Insert + QLatin1String(" RETURNING 1)") +
           QLatin1String("\r\nSELECT (SELECT count(*) FROM upsert), (SELECT count(*) FROM "
                         "inserted)");
}

TPostgresDBHelper::TUpsertParts TPostgresDBHelper::UpsertParts(const QString& schema,
                                                               const QString& table,
                                                               const QStringList& placeholders,
                                                               const QStringList& fieldNames,
                                                               const QString& keyField) const {
    // The lists are matched by position, so a mismatch (for example 3 fields and 2 placeholders)
    // raises before any SQL is built.
    if (placeholders.size() != fieldNames.size())
        throw TException(QStringLiteral("Upsert needs one placeholder per field: %1 fields, %2 "
                                        "placeholders")
                             .arg(fieldNames.size())
                             .arg(placeholders.size()));
    // The key is matched exactly and case-sensitively; if a name repeats, the first one counts.
    qsizetype keyIndex = fieldNames.indexOf(keyField);
    if (keyIndex < 0)
        throw TException(QLatin1String("Upsert key field ") + keyField +
                         QLatin1String(" is not among the fields of ") + table);

    QStringList assignments;
    for (qsizetype i = 0; i < fieldNames.size(); ++i)
        if (fieldNames[i] != keyField)
            assignments << QuoteName(fieldNames[i]) + QLatin1Char('=') + placeholders[i];
    // The key is compared with its own placeholder, found at the key's position in the field list.
    QString keyCondition = QuoteName(keyField) + QLatin1Char('=') + placeholders[keyIndex];
    QString full = GetFullTableName(schema, table);
    // InsertValuesOverride ends in a blank because SELECT follows it directly. "overriding system
    // value" lets the insert store the given value even in a column declared generated always as
    // identity.
    return {QLatin1String("UPDATE ") + full + QLatin1String(" SET ") +
                assignments.join(QLatin1Char(',')) + QLatin1String(" WHERE ") + keyCondition,
            QLatin1String("INSERT INTO ") + full + QLatin1String(" (") +
                JoinQuotedNames(fieldNames) + QLatin1String(") ") + InsertValuesOverride() +
                QLatin1String("SELECT ") + placeholders.join(QLatin1Char(',')) +
                QLatin1String(" WHERE NOT EXISTS (SELECT * FROM upsert)")};
}

bool TPostgresDBHelper::HasStringToDateFunction() const {
    return true;
}

// The field kind is ignored; every date, time and timestamp goes through to_timestamp.
QString TPostgresDBHelper::GetStringToDateFunction(TFieldType) const {
    return QStringLiteral("to_timestamp");
}

QString TPostgresDBHelper::GetTestSql() const {
    return QStringLiteral("select now()");
}

// "select * from t" with 5 gives "select * from t limit 5".
QString TPostgresDBHelper::LimitSql(const QString& sql, int rowCount) const {
    return sql + QLatin1String(" limit ") + QString::number(rowCount);
}

QString TPostgresDBHelper::GetBlobTypeName() const {
    return QStringLiteral("BYTEA");
}

QString TPostgresDBHelper::GetClobTypeName() const {
    return QStringLiteral("TEXT");
}
