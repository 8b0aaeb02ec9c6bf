#pragma once

#include "db/UFieldType.h"
#include "engine/UDataWriter.h"

#include <memory>

class TDBTableStruct;
class TSqlCreator;

// A writer into a database table described by a destination structure.
class TDBWriter : public TDataWriter {
public:
    TDBWriter();
    ~TDBWriter() override;

    QStringList FieldNames() const override;
    // The source structure tells which values come exact from a database (see
    // TSqlCreator), so the writer always asks for it.
    bool NeedsSourceStruct() const override;
    void InitBySourceTableStruct(const TTableStruct& structure) override;
    bool NeedsSourceSample() const override;
    void ReadSourceSample(const QList<QStringList>& samples) override;

    // The destination structure, not owned; handed on to the statement builder.
    void SetTableStruct(TDBTableStruct* structure);
    TDBTableStruct* TableStruct() const { return FTableStruct; }
    TSqlCreator& SqlCreator() const { return *FSqlCreator; }
    // "Append", "Replace", "Update" or "Upsert".
    QString LoadType() const;

private:
    TDBTableStruct* FTableStruct = nullptr;
    std::unique_ptr<TSqlCreator> FSqlCreator;
};

// The field kinds of a source structure's fields, in its field order.
QList<TFieldType> SourceColumnKinds(const TTableStruct& structure);
