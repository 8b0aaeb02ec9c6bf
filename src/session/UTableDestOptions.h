#pragma once

#include "session/UDestOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestTableOptions.h"

#include <memory>

class TDBTableStruct;
class TSqlWriter;
class TUniDBWriter;

// A table of the target database, or an SQL script file that takes the rows instead.
class TTableDestOptions : public TDestOptions {
public:
    TTableDestOptions();
    ~TTableDestOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    // Raises for a malformed "DestFields" value.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // Reads the target table's structure, narrowed to the listed destination columns
    // (a column the table lacks raises naming "DestFields").
    void Refresh() override;

    void CreateWriters() override;
    void FreeWriters() override;
    void ChooseWriter() override;
    // False for "Struct Only".
    bool CanConvert() const override;
    QString GetLongName() const override;
    QString GetShortName() const override;
    void ResetColumns() override;
    // Names when every source column names a target column, else positions (with a
    // warning); a source column of a generated target column is skipped.
    void MatchSourceColumns(const QStringList& sourceColumns) override;
    // Update and Upsert match rows on the update key: the source must feed it.
    void CheckFedColumns(const QStringList& fed) const override;

    void SetSchema(const QString& schema);
    void SetTable(const QString& table) { FTableOptions.TableName = table; }
    void SetLoadType(const QString& loadType) { FTableOptions.LoadType = loadType; }
    void SetUpdateKey(const QString& updateKey) { FTableOptions.UpdateKey = updateKey; }
    void SetSqlFile(const QString& fileName) { FTableOptions.SqlFile = fileName; }
    void SetSqlFileEncoding(const QString& encoding) { FTableOptions.SqlFileEncoding = encoding; }
    const QString& Schema() const { return FSchemaOptions.Schema; }
    const QString& Table() const { return FTableOptions.TableName; }
    const QString& LoadType() const { return FTableOptions.LoadType; }
    const QString& UpdateKey() const { return FTableOptions.UpdateKey; }
    const QString& SqlFile() const { return FTableOptions.SqlFile; }
    const QString& SqlFileEncoding() const { return FTableOptions.SqlFileEncoding; }
    TDBTableStruct& TableStruct() const { return *FTableStruct; }

protected:
    QString DBTypeOf(const QString& column) const override;

private:
    // Raises unless the load type is one a table can take rows by, and, for Update and
    // Upsert, the update key is one of the columns written.
    void CheckLoadType() const;
    void CheckUpdateKeyAmong(const QStringList& columns) const;

    TDestSchemaOptions FSchemaOptions;
    TDestTableOptions FTableOptions;
    std::unique_ptr<TDBTableStruct> FTableStruct;
    std::unique_ptr<TUniDBWriter> FDBWriter;
    std::unique_ptr<TSqlWriter> FSqlWriter;
};
