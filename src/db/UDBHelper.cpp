/*
 * Default answers for every dialect, which a dialect class overrides where it differs. Names are
 * left as they are, strings have each single quote doubled, and transactions are on with a commit
 * every 1000 rows. Parameters are written as ":name", and SQL is returned unlimited. All name
 * quoting goes through QuoteName, so one override there changes the table, field, full-table and
 * joined forms together.
 */
#include "db/UDBHelper.h"

#include "app/UClassName.h"
#include "app/UException.h"

// The base leaves a name unquoted, e.g. my table stays my table.
QString TDBHelper::QuoteName(const QString& name) const {
    return name;
}

QString TDBHelper::EscapeString(const QString& text) const {
    QString escaped = text;
    // The copy is changed, not the caller's text, e.g. O'Neil becomes O''Neil.
    return escaped.replace(QLatin1Char('\''), QLatin1String("''"));
}

bool TDBHelper::UseTransactions() const {
    return true;
}

int TDBHelper::GetCommitInterval() const {
    return 1000;
}

// The field type is ignored here, e.g. id becomes :id.
QString TDBHelper::GetParamPlaceholder(const QString& paramName, TFieldType) const {
    return QLatin1Char(':') + paramName;
}

QString TDBHelper::GetLobParamPlaceholder(const QString& paramName, TFieldType) const {
    return QLatin1Char(':') + paramName;
}

QString TDBHelper::GetNullDateText() const {
    return {};
}

QString TDBHelper::GetStringToDateFunction(TFieldType) const {
    // A dialect that answers true to HasStringToDateFunction must override this method, or every
    // call fails; otherwise the empty text means no conversion function.
    if (HasStringToDateFunction())
        throw TException(QLatin1String("Class: ") + ClassNameOf(*this) +
                         QLatin1String(" Should implement GetStringToDateFunction"));
    return {};
}

QString TDBHelper::GetTestSql() const {
    return {};
}

// The row count is ignored, so the statement returns every row.
QString TDBHelper::LimitSql(const QString& sql, int) const {
    return sql;
}

QString TDBHelper::QuoteTableName(const QString& name) const {
    return QuoteName(name);
}

QString TDBHelper::QuoteFieldName(const QString& name) const {
    return QuoteName(name);
}

int TDBHelper::ReservedSlot16() const {
    return 0;
}

QString TDBHelper::GetBlobTypeName() const {
    return QStringLiteral("BLOB");
}

QString TDBHelper::GetClobTypeName() const {
    return QStringLiteral("CLOB");
}

bool TDBHelper::SupportsRecordCount(TPgConnection*, const QString&) const {
    return true;
}

int TDBHelper::ReservedSlot18() const {
    return 0;
}

int TDBHelper::ReservedSlot19() const {
    return 0;
}

int TDBHelper::ReservedSlot20() const {
    return 0;
}

void TDBHelper::AddTypeNames(QStringList&) const {}

QString TDBHelper::GetFullTableName(const QString& schema, const QString& table) const {
    QString full = QuoteName(table.trimmed());
    // Example with the base quoting: schema " dbo " and table " t " give dbo.t; an empty or blank
    // schema gives just t.
    if (QString trimmedSchema = schema.trimmed(); !trimmedSchema.isEmpty())
        full = QuoteName(trimmedSchema) + QLatin1Char('.') + full;
    return full;
}

QString TDBHelper::JoinQuotedNames(const QStringList& names) const {
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& name : names)
        quoted << QuoteName(name);
    return quoted.join(QLatin1Char(','));
}
