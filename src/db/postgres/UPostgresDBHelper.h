#pragma once

#include "db/UDBHelper.h"

class TPostgresDBHelper : public TDBHelper {
public:
    // Always a quoted identifier, inner double quotes doubled, so that every
    // legal name (capitals, blanks, quotes, keywords) is addressed as written.
    QString QuoteName(const QString& name) const override;
    bool UseTransactions() const override;
    QString GetUpsertSql(const QString& schema, const QString& table,
                         const QStringList& placeholders, const QStringList& fieldNames,
                         const QString& keyField) const override;
    bool HasStringToDateFunction() const override;
    QString GetStringToDateFunction(TFieldType fieldKind) const override;
    QString GetTestSql() const override;
    QString LimitSql(const QString& sql, int rowCount) const override;
    QString GetBlobTypeName() const override;
    QString GetClobTypeName() const override;
    QString InsertValuesOverride() const override {
        return QStringLiteral("overriding system value ");
    }
    QString GetCountingUpsertSql(const QString& schema, const QString& table,
                                 const QStringList& placeholders, const QStringList& fieldNames,
                                 const QString& keyField) const override;

private:
    // The update of the rows with the record's key, and the insert of the record when
    // it updated none.
    struct TUpsertParts {
        QString Update;
        QString Insert;
    };
    TUpsertParts UpsertParts(const QString& schema, const QString& table,
                             const QStringList& placeholders, const QStringList& fieldNames,
                             const QString& keyField) const;
};
