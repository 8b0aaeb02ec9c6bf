#pragma once

#include "app/UObject.h"
#include "db/UFieldType.h"

#include <QString>
#include <QStringList>

class TPgConnection;

// Answers every question in which SQL dialects differ: how names, strings,
// parameters and dates are written and a few statements. Stateless; made per use.
class TDBHelper : public TObject {
public:
    virtual QString QuoteName(const QString& name) const;
    virtual QString EscapeString(const QString& text) const;
    virtual bool UseTransactions() const;
    virtual int GetCommitInterval() const;
    virtual QString GetUpsertSql(const QString& schema, const QString& table,
                                 const QStringList& placeholders, const QStringList& fieldNames,
                                 const QString& keyField) const = 0;
    virtual QString GetParamPlaceholder(const QString& paramName, TFieldType fieldType) const;
    virtual QString GetLobParamPlaceholder(const QString& paramName, TFieldType fieldType) const;
    virtual QString GetNullDateText() const;
    virtual bool HasStringToDateFunction() const = 0;
    virtual QString GetStringToDateFunction(TFieldType fieldKind) const;
    virtual QString GetTestSql() const;
    virtual QString LimitSql(const QString& sql, int rowCount) const;
    // QuoteTableName, QuoteFieldName and the ReservedSlot operations have no caller;
    // dialects keep them so that every dialect has the same interface layout.
    virtual QString QuoteTableName(const QString& name) const;
    virtual QString QuoteFieldName(const QString& name) const;
    virtual int ReservedSlot16() const;
    virtual QString GetBlobTypeName() const;
    virtual QString GetClobTypeName() const;
    virtual bool SupportsRecordCount(TPgConnection* connection, const QString& sql) const;
    virtual int ReservedSlot18() const;
    virtual int ReservedSlot19() const;
    virtual int ReservedSlot20() const;
    virtual void AddTypeNames(QStringList& list) const;
    // Words after an insert's column list that let copied values into identity
    // columns a target generates by itself; empty where no such words exist.
    virtual QString InsertValuesOverride() const { return {}; }
    // GetUpsertSql as a statement whose one row tells the rows it updated and inserted;
    // empty where the dialect has none.
    virtual QString GetCountingUpsertSql(const QString&, const QString&, const QStringList&,
                                         const QStringList&, const QString&) const {
        return {};
    }

    // The trimmed table quoted, after the trimmed schema quoted and "." when there is one.
    QString GetFullTableName(const QString& schema, const QString& table) const;
    // Every entry quoted, joined by "," with no blank.
    QString JoinQuotedNames(const QStringList& names) const;
};
