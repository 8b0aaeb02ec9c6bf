#pragma once

#include "session/USourceOptions.h"
#include "session/USourceSchemaOptions.h"
#include "session/USourceTableOptions.h"

class TDBReader;

// A source table (or view) of the source database; its statement names the selected
// columns, so the reader reads them directly.
class TTableSourceOptions : public TSourceOptions {
public:
    TTableSourceOptions();
    ~TTableSourceOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // Nothing to sample before a table is named.
    void Refresh() override;

    void CreateTableStruct() override;
    TDataReader& DataReader() override;
    // A table that does not exist stops the preparation before sampling.
    void BeforePrepare() override;
    std::unique_ptr<TDataReader> CreateReader() override;
    void ConfigReaderForConvert() override;
    void ConfigReaderForSample() override;
    // The table's structure from the source database, narrowed to the selected columns;
    // a table that does not exist raises naming its key.
    void FillTableStruct() override;
    QString GetLongName() const override;
    QString GetShortName() const override;
    void SetItemName(const QString& name) override;
    // "select " the quoted selected columns " from " the qualified table.
    virtual QString BuildSelectSql() const;

    void SetSchema(const QString& schema);
    void SetTable(const QString& table);
    void SetShowViews(bool showViews);
    const QString& Schema() const { return FSchemaOptions.Schema; }
    const QString& Table() const { return FTableOptions.TableName; }
    bool ShowViews() const { return FSchemaOptions.ShowViews; }

private:
    TDBReader& DBReader();
    void ConfigReader(const QString& sql);
    QString QualifiedTableName() const;

    TSourceSchemaOptions FSchemaOptions;
    TSourceTableOptions FTableOptions;
};
