/*
 * Connects a database writer's table structure with its statement builder. The structure supplies
 * the field names and load type, and the source structure's field kinds go to the builder in
 * source field order. SetTableStruct hands the same structure to the builder; without one, the
 * names and the load type come back empty.
 */
#include "engine/UDBWriter.h"

#include "app/UConvertGlobalStore.h"
#include "app/UException.h"
#include "db/USqlCreator.h"
#include "engine/UDBTableStruct.h"

TDBWriter::TDBWriter() : FSqlCreator(std::make_unique<TSqlCreator>()) {}

TDBWriter::~TDBWriter() = default;

QStringList TDBWriter::FieldNames() const {
    return FTableStruct ? FTableStruct->FieldNames : QStringList();
}

bool TDBWriter::NeedsSourceStruct() const {
    return true;
}

void TDBWriter::InitBySourceTableStruct(const TTableStruct& structure) {
    // Every source of this product is a database reader that hands out its values in
    // the database's own text form.
    FSqlCreator->SetSourceColumns(SourceColumnKinds(structure), TConvertGlobalStore::IsDBToDB);
}

bool TDBWriter::NeedsSourceSample() const {
    return FTableStruct && FTableStruct->HasAutoDetectDate();
}

void TDBWriter::ReadSourceSample(const QList<QStringList>& samples) {
    if (FTableStruct)
        FTableStruct->ReadSourceSample(samples);
}

void TDBWriter::SetTableStruct(TDBTableStruct* structure) {
    FTableStruct = structure;
    FSqlCreator->SetTableStruct(structure);
}

QString TDBWriter::LoadType() const {
    return FTableStruct ? FTableStruct->LoadType : QString();
}

QList<TFieldType> SourceColumnKinds(const TTableStruct& structure) {
    QList<TFieldType> kinds;
    const auto& types = structure.FieldTypes;
    for (const QString& name : structure.FieldNames)
        kinds << types.value(name, TFieldType::ftUnknown);
    return kinds;
}
