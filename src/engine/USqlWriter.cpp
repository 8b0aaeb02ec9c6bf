/*
 * Writes a SQL script instead of executing statements. BeforeWork opens the file and writes the
 * session settings. For the replace load type it also writes a delete, and then it builds a record
 * template ending in ";\r\n". Each record starts with every field as "null", SetValue fills in
 * literals through the SQL creator, and Write joins them into the template. SetTableStruct must be
 * called before BeforeWork.
 */
#include "engine/USqlWriter.h"

#include "app/UConvertGlobalStore.h"
#include "app/UException.h"
#include "db/USqlCreator.h"
#include "engine/UDBTableStruct.h"
#include "engine/UDBWriter.h"

TSqlWriter::TSqlWriter() : FSqlCreator(std::make_unique<TSqlCreator>()) {
    FSqlCreator->SetLiteralStyle(TLiteralStyle::AnySetting);
}

TSqlWriter::~TSqlWriter() = default;

void TSqlWriter::SetTableStruct(TDBTableStruct* structure) {
    FTableStruct = structure;
    FSqlCreator->SetTableStruct(structure);
    if (structure)
        SetFieldNames(structure->FieldNames);
}

void TSqlWriter::InitBySourceTableStruct(const TTableStruct& structure) {
    QMap<QString, TFieldType> types;
    // InitBySource takes the field types as a QMap, so the hash is copied into one.
    for (auto it = structure.FieldTypes.cbegin(); it != structure.FieldTypes.cend(); ++it)
        types.insert(it.key(), it.value());
    InitBySource(structure.TableName, structure.FieldNames, types);
    FSqlCreator->SetSourceFieldTypes(structure.FieldTypes);
    FSqlCreator->SetSourceColumns(SourceColumnKinds(structure), TConvertGlobalStore::IsDBToDB);
}

bool TSqlWriter::NeedsSourceSample() const {
    // Sample rows are always requested; ReadSourceSample hands them to the creator.
    return true;
}

void TSqlWriter::ReadSourceSample(const QList<QStringList>& samples) {
    FSqlCreator->SetSamples(samples);
}

void TSqlWriter::BeforeWork() {
    if (!FTableStruct)
        throw TException(QStringLiteral("TSqlWriter has no table structure"));
    OpenFile();
    // psql reads a file in the target database's encoding unless the file names its own,
    // and money in the database's locale unless told the one its values are written in.
    WriteText(QStringLiteral("set client_encoding to '") + EncodingName() +
              QStringLiteral("';\r\nset lc_monetary to 'C';\r\n"));
    // Only the replace load type puts the delete statement ahead of the records.
    if (FTableStruct->LoadType.toLower() == QLatin1String("replace"))
        WriteText(FSqlCreator->GetDeleteSql() + QStringLiteral(";\r\n"));
    FRecordTemplate = FSqlCreator->GetTemplate();
    FRecordTemplate.AppendText(QStringLiteral(";\r\n"));
}

void TSqlWriter::NewRecord() {
    // A field that SetValue never fills stays as the literal null.
    FFieldTexts = QStringList(FSqlCreator->FieldCount(), QStringLiteral("null"));
}

void TSqlWriter::SetValue(int column, const QString& text) {
    // The column is checked before FillValue writes into the list.
    if (column < 0 || column >= FFieldTexts.size())
        throw TException(QStringLiteral("No field at column %1").arg(column));
    FSqlCreator->FillValue(FFieldTexts, column, text);
}

void TSqlWriter::Write() {
    WriteRecord(FRecordTemplate.Join(FFieldTexts));
}
