/*
 * Builds the one-line description and the rejected-records file path of a database source from the
 * kind, statement and table name set before Open.
 */
#include "engine/UDBReader.h"

#include "engine/UDocumentsFolder.h"

QString ShortenSqlForDisplay(const QString& sql) {
    if (sql.size() <= 256)
        return sql;
    // Example: a 300-character statement becomes its first 40 characters, the 12-character marker
    // and its last 20, 72 characters in all.
    return sql.left(40) + QStringLiteral("   ......   ") + sql.right(20);
}

QString TDBReader::Desc() const {
    if (FSourceKind != QLatin1String("Table"))
        return QStringLiteral("From Query: ") + ShortenSqlForDisplay(FSql);
    if (!FSchema.isEmpty())
        return QStringLiteral("From Table: ") + FSchema + QLatin1Char('.') + FTableName;
    return QStringLiteral("From Table: ") + FTableName;
}

QString TDBReader::BadFileName() const {
    // A table name may hold a slash; it must not lead the file into another folder.
    QString name = FTableName.toLower();
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
    return DocumentsFolder() + QLatin1Char('/') + name + QStringLiteral("_bad.csv");
}
