#pragma once

#include "session/USourceOptions.h"
#include "session/USourceQueryOptions.h"

class TDBReader;

// The result of a query on the source database; a column subset is read through the
// column adapter.
class TQuerySourceOptions : public TSourceOptions {
public:
    TQuerySourceOptions();
    ~TQuerySourceOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // Nothing to sample before there is a query.
    void Refresh() override;

    void CreateTableStruct() override;
    // Raises when there is no query to run.
    void BeforePrepare() override;
    std::unique_ptr<TDataReader> CreateReader() override;
    // The columns the query returns, narrowed to the selected ones.
    void FillTableStruct() override;
    void ConfigReaderForConvert() override;
    // The query text, or its first 80 characters and " ..." from 85 characters on.
    QString GetLongName() const override;
    QString GetShortName() const override;

    // The statement the reader runs: the trimmed text without one trailing ";".
    QString Statement() const;
    const QString& Sql() const { return FQueryOptions.Sql; }
    void SetSql(const QString& sql) { FQueryOptions.Sql = sql; }

private:
    TSourceQueryOptions FQueryOptions;
};
