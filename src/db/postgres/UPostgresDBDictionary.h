#pragma once

#include "db/UUniDBDictionary.h"

// The PostgreSQL catalog: schemas, column types with their sizes, keys and indexes.
class TPostgresDBDictionary : public TUniDBDictionary {
public:
    // Types as the server writes them (array, bit and time sizes included), and
    // serial and identity columns as such in place of their sequence defaults.
    void CompleteTableInfo(const QString& schema, const QString& table, TTableInfo& info) override;
    // A name that needs no quoting (lower-case letters, digits, "_" and "$", no
    // reserved word) stays as it is; every other name is quoted by the helper.
    QString QuoteName(const QString& name) const override;
    QStringList GetSchemaNames() override;
    // The session's current schema; "public" when it can't be asked.
    QString GetDefaultSchema() override;
    TNameValueList GetDBFieldTypes(const QString& schema, const QString& table) override;
    std::unique_ptr<TTableInfo> GetTableInfo(const QString& schema, const QString& table) override;
    void ReadDefinition(const QString& schema, const QString& table, TTableInfo& info) override;

private:
    // "character varying(30)", "numeric(10,2)", "numeric(,)", "text", ...
    static QString TypeText(const TCatalogColumn& column);
};
