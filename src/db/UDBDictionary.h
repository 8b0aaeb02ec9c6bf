#pragma once

#include "app/UObject.h"
#include "db/UDBHelper.h"
#include "db/UNameValueList.h"
#include "db/UTableInfo.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TPgConnection;

// Answers what a database holds: schemas, tables, views, columns with their types,
// keys and indexes, and the standard statements that read, count or drop a table.
// Every name reaches the catalog as a bound parameter.
class TDBDictionary : public TObject {
public:
    TDBDictionary();
    ~TDBDictionary() override;
    TDBDictionary(const TDBDictionary&) = delete;
    TDBDictionary& operator=(const TDBDictionary&) = delete;

    virtual void FillIndexes(const QString& schema, const QString& table, TTableInfo& info);
    virtual void CompleteTableInfo(const QString& schema, const QString& table, TTableInfo& info);
    virtual QString QuoteName(const QString& name) const;
    virtual QString GetConnectionName() const = 0;
    virtual QStringList GetSchemaNames() = 0;
    virtual QString GetDefaultSchema() = 0;
    virtual QStringList GetTableNames(const QString& schema) = 0;
    virtual QStringList GetViewNames(const QString& schema) = 0;
    virtual TNameValueList GetDBFieldTypes(const QString& schema, const QString& table);
    virtual std::unique_ptr<TTableInfo> GetTableInfo(const QString& schema, const QString& table);
    virtual QStringList GetUniqueColumns(const QString& schema, const QString& table);
    virtual QString GetDropTableSql(const QString& schema, const QString& table) const;
    // What a table holds beyond its columns, for making it again in a database of the
    // same type; leaves the description's Definition null where there is no such reading.
    virtual void ReadDefinition(const QString& schema, const QString& table, TTableInfo& info);

    // Keeps the connection (not owned) and makes the dialect helper of its provider.
    void SetConnection(TPgConnection* connection);
    TPgConnection* Connection() const { return FConnection; }
    QString GetProviderName() const;
    QString GetDatabaseName() const;
    bool HasSchemas() const;
    QString GetFullTableName(const QString& schema, const QString& table) const;
    QString GetSelectAllSql(const QString& schema, const QString& table) const;
    QString GetCountSql(const QString& schema, const QString& table) const;
    // The columns whose values the database computes and that take no value.
    QStringList GetGeneratedColumns(const QString& schema, const QString& table);
    // The table's column names in order; empty when the table can't be read. Never fails.
    QStringList GetFieldNames(const QString& schema, const QString& table);
    bool SupportsRecordCount(const QString& sql) const;

    // A table of a schema and a table it depends on: the table a foreign key refers
    // to, or the partitioned table a partition belongs to.
    struct TTableLink {
        QString Table;
        QString Parent;
        bool Partition = false;
    };
    // The links among the given tables of one schema (none of a table to itself).
    std::vector<TTableLink> GetTableLinks(const QString& schema, const QStringList& tables);

    // Set by the object tree; new table sources and the create-table dialog start from them.
    QString CurrentSchema;
    QString CurrentTable;

protected:
    // One column as the catalog describes it; the texts are empty for NULL.
    struct TCatalogColumn {
        QString Name;
        QString DataType;
        QString Default;
        bool Nullable = true;
        QString MaxLength;
        QString Precision;
        QString Scale;
    };
    // One column of one index, in index order.
    struct TCatalogIndexColumn {
        QString Index;
        QString Column;
        bool Unique = false;
        bool Primary = false;
    };

    TPgConnection& RequireConnection() const;
    const TDBHelper& Helper() const;
    std::vector<TCatalogColumn> ReadColumns(const QString& schema, const QString& table);
    std::vector<TCatalogIndexColumn> ReadIndexColumns(const QString& schema, const QString& table);
    // "UNIQUE" or "NON_UNIQUE".
    static QString IndexType(bool unique);
    // Appends a column to an index's column list ("a,b").
    static void AddIndexColumn(TTableInfo& info, const QString& index, const QString& column);

private:
    TPgConnection* FConnection = nullptr;
    std::unique_ptr<TDBHelper> FHelper;
};
