/*
 * Describes a source that is one table or view of the source database. The schema is kept in two
 * option groups, which the setters and LoadFromFile keep in step; the item name and the proposed
 * destination name follow the table name. Preparation fills the table structure from the database
 * and narrows it to the selected columns. Sampling reads every column with "select *", while the
 * copy reads only the selected columns through BuildSelectSql. The reader, helper and factory all
 * come from the source side of the session.
 */
#include "session/UTableSourceOptions.h"

#include "db/UDBConvertObjectFactory.h"
#include "db/UDBHelper.h"
#include "engine/UDBReader.h"
#include "engine/UDBTableStruct.h"
#include "session/USessionDB.h"

TTableSourceOptions::TTableSourceOptions() {
    // The table options carry their own copy of the schema, which starts equal to the schema
    // options' value.
    FTableOptions.Schema = FSchemaOptions.Schema;
    CreateTableStruct();
}

void TTableSourceOptions::CreateTableStruct() {
    SetTableStruct(NewTableStructOf(TSessionSide::Source));
}

void TTableSourceOptions::BeforePrepare() {
    FillTableStruct();
}

void TTableSourceOptions::FillTableStruct() {
    auto& structure = static_cast<TDBTableStruct&>(*TableStruct());
    // Cleared first, so fields of a table named earlier do not linger.
    structure.Clear();
    structure.Schema = Schema();
    structure.TableName = Table();
    FillFromTable(structure, QStringLiteral("SourceTable"));
    // Narrowed after FillFromTable, so the structure lists only the columns that will be read.
    structure.SetFieldNames(GetSelectedColumnNames());
}

TTableSourceOptions::~TTableSourceOptions() = default;

void TTableSourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    // The base keys are written first, then the schema and table keys go into the same section.
    TSourceOptions::SaveToFile(fileName, section);
    FSchemaOptions.SaveToFile(fileName, section);
    FTableOptions.SaveToFile(fileName, section);
}

void TTableSourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    TSourceOptions::LoadFromFile(fileName, section);
    FSchemaOptions.LoadFromFile(fileName, section);
    FTableOptions.LoadFromFile(fileName, section);
    // The schema options' values override what the table options read, so both groups agree after
    // a load.
    FTableOptions.Schema = FSchemaOptions.Schema;
    FTableOptions.ShowViews = FSchemaOptions.ShowViews;
    ItemName = FTableOptions.TableName;
    ProposedDestName = FTableOptions.TableName;
}

bool TTableSourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TTableSourceOptions>(other);
    return FSchemaOptions.SameAs(that.FSchemaOptions) && FTableOptions.SameAs(that.FTableOptions) &&
           TSourceOptions::SameAs(other);
}

void TTableSourceOptions::Refresh() {
    // A blank or whitespace-only name clears the columns and sample rows instead of calling the
    // base refresh.
    if (Table().trimmed().isEmpty()) {
        AllColumnNames.clear();
        SampleRows.clear();
        return;
    }
    TSourceOptions::Refresh();
}

void TTableSourceOptions::SetSchema(const QString& schema) {
    FSchemaOptions.Schema = schema;
    FTableOptions.Schema = schema;
}

void TTableSourceOptions::SetTable(const QString& table) {
    FTableOptions.TableName = table;
    ItemName = table;
    ProposedDestName = table;
}

void TTableSourceOptions::SetShowViews(bool showViews) {
    FSchemaOptions.ShowViews = showViews;
    FTableOptions.ShowViews = showViews;
}

void TTableSourceOptions::SetItemName(const QString& name) {
    // Renaming the item renames the table, and the proposed destination name with it.
    SetTable(name);
}

std::unique_ptr<TDataReader> TTableSourceOptions::CreateReader() {
    return RequireConvertFactory(TSessionSide::Source).NewReader();
}

TDBReader& TTableSourceOptions::DBReader() {
    return CheckedCast<TDBReader>(Reader());
}

QString TTableSourceOptions::QualifiedTableName() const {
    return DBHelperOf(TSessionSide::Source)->GetFullTableName(Schema(), Table());
}

void TTableSourceOptions::ConfigReader(const QString& sql) {
    TDBReader& reader = DBReader();
    reader.SetSourceKind(QStringLiteral("Table"));
    reader.SetSchema(Schema());
    reader.SetTableName(Table());
    reader.SetSql(sql);
}

void TTableSourceOptions::ConfigReaderForSample() {
    ConfigReader(QStringLiteral("select * from ") + QualifiedTableName());
}

void TTableSourceOptions::ConfigReaderForConvert() {
    ConfigReader(BuildSelectSql());
}

QString TTableSourceOptions::BuildSelectSql() const {
    const auto helper = DBHelperOf(TSessionSide::Source);
    return QStringLiteral("select ") + helper->JoinQuotedNames(GetSelectedColumnNames()) +
           QStringLiteral(" from ") + helper->GetFullTableName(Schema(), Table());
}

TDataReader& TTableSourceOptions::DataReader() {
    return Reader();
}

QString TTableSourceOptions::GetLongName() const {
    return TableLongNameOf(TSessionSide::Source, Schema(), Table());
}

QString TTableSourceOptions::GetShortName() const {
    // Trimmed, unlike Table() and GetLongName().
    return Table().trimmed();
}
