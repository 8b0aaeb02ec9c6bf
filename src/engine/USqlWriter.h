#pragma once

#include "db/UStatementTemplate.h"
#include "engine/UFlatFileWriter.h"

#include <memory>

class TDBTableStruct;
class TSqlCreator;

// Writes one SQL statement per record into a file instead of executing it. Values are
// literals that read the same whatever standard_conforming_strings says where the file
// runs.
class TSqlWriter : public TFlatFileWriter {
public:
    TSqlWriter();
    ~TSqlWriter() override;

    void BeforeWork() override;
    void NewRecord() override;
    void SetValue(int column, const QString& text) override;
    void Write() override;
    void InitBySourceTableStruct(const TTableStruct& structure) override;
    bool NeedsSourceSample() const override;
    void ReadSourceSample(const QList<QStringList>& samples) override;

    // The destination structure, not owned; its field names become the file's.
    void SetTableStruct(TDBTableStruct* structure);
    TSqlCreator& SqlCreator() const { return *FSqlCreator; }

private:
    TStatementTemplate FRecordTemplate;
    QStringList FFieldTexts;
    std::unique_ptr<TSqlCreator> FSqlCreator;
    TDBTableStruct* FTableStruct = nullptr;
};
