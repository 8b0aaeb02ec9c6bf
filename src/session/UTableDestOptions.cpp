/*
 * Targets a table of the target database. Schema and table options are loaded, saved and compared
 * together. Refresh reads the table's structure into an owned TDBTableStruct and narrows it to the
 * destination columns, and MatchSourceColumns may narrow it further to the source's column names.
 * ChooseWriter checks the table name, load type, update key and script encoding. It then points
 * the current writer at the SQL script writer when an SQL file is set, else at the database
 * writer, both bound to the same structure.
 */
#include "session/UTableDestOptions.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "app/UMyIniFile.h"
#include "db/UDBConvertObjectFactory.h"
#include "engine/UDBTableStruct.h"
#include "engine/USqlWriter.h"
#include "engine/UUniDBWriter.h"
#include "session/USessionDB.h"
#include "session/USessionText.h"

namespace {
// A run's warning goes to the command line's log file and to the main log.
void WarnOnRun(const QString& text) {
    TLog::GetLogger(QStringLiteral("cmdline")).Warn(text);
    TLog::GetLogger().Warn(text);
}

// Why the source's columns cannot be matched to the target's by name; empty when they can.
QString NameMatchFailure(const QStringList& sourceColumns, const QString& table,
                         const QStringList& targetColumns) {
    // A missing name is reported before a repeated one. Example: for source columns id, name, id,
    // the loop reaches i=2, where indexOf("id") is 0, and reports two columns "id".
    for (qsizetype i = 0; i < sourceColumns.size(); ++i) {
        const QString& name = sourceColumns[i];
        if (!targetColumns.contains(name))
            return QStringLiteral("Target table \"") + table +
                   QStringLiteral("\" has no column \"") + name + QStringLiteral("\"");
        if (sourceColumns.indexOf(name) != i)
            return QStringLiteral("The source has two columns \"") + name + QLatin1Char('"');
    }
    return {};
}
} // namespace

TTableDestOptions::TTableDestOptions() : FTableStruct(std::make_unique<TDBTableStruct>()) {
    // The table options carry their own schema copy; SetSchema and LoadFromFile keep it equal to
    // the schema options.
    FTableOptions.Schema = FSchemaOptions.Schema;
    FTableStruct->SetFactory(DBFactoryOf(TSessionSide::Target));
}

TTableDestOptions::~TTableDestOptions() {
    // FreeWriters clears the current writer before releasing both writers, so it never points at a
    // freed one.
    FreeWriters();
}

void TTableDestOptions::SetSchema(const QString& schema) {
    FSchemaOptions.Schema = schema;
    FTableOptions.Schema = schema;
}

void TTableDestOptions::SaveToFile(const QString& fileName, const QString& section) {
    FSchemaOptions.SaveToFile(fileName, section);
    FTableOptions.SaveToFile(fileName, section);
    TMyIniFile(fileName).WriteString(section, QStringLiteral("DestFields"), DestFieldsText());
}

void TTableDestOptions::LoadFromFile(const QString& fileName, const QString& section) {
    FSchemaOptions.LoadFromFile(fileName, section);
    FTableOptions.LoadFromFile(fileName, section);
    // Re-synced because the table options load their own schema independently.
    FTableOptions.Schema = FSchemaOptions.Schema;
    ReadDestFieldsText(ReadWithFallback(TMyIniFile(fileName), section, QStringLiteral("DestFields"),
                                        QStringLiteral("Fields")));
}

bool TTableDestOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TTableDestOptions>(other);
    // The schema, table and base destination settings must all match.
    return FSchemaOptions.SameAs(that.FSchemaOptions) && FTableOptions.SameAs(that.FTableOptions) &&
           TDestOptions::SameAs(other);
}

void TTableDestOptions::CheckLoadType() const {
    if (!TDestTableOptions::LoadTypeNames().contains(LoadType()))
        throw TException(
            QStringLiteral("Session key \"LoadType\": \"") + LoadType() +
            QStringLiteral("\" is no load type (0 Append, 1 Replace, 2 Update, 3 Upsert)."));
    // Checked against the structure's field names, that is the columns Refresh and
    // MatchSourceColumns left to be written.
    CheckUpdateKeyAmong(FTableStruct->FieldNames);
}

void TTableDestOptions::CheckFedColumns(const QStringList& fed) const {
    CheckUpdateKeyAmong(fed);
}

void TTableDestOptions::CheckUpdateKeyAmong(const QStringList& columns) const {
    if (!FTableOptions.UsesUpdateKey())
        return;
    // Rows are matched on one written column; without it an update would touch every row.
    for (const QString& name : columns)
        if (name.compare(UpdateKey(), Qt::CaseInsensitive) == 0)
            return;
    throw TException(QStringLiteral("Session key \"UpdateKey\": \"") + UpdateKey() +
                     QStringLiteral("\" is not one of the columns written to \"") + Table() +
                     QStringLiteral("\"; ") + LoadType() +
                     QStringLiteral(" matches rows on that column."));
}

void TTableDestOptions::Refresh() {
    TDBTableStruct& structure = *FTableStruct;
    structure.Clear();
    // A blank table name leaves the structure empty; ChooseWriter raises for it later.
    if (Table().trimmed().isEmpty())
        return;
    structure.Schema = Schema();
    structure.TableName = Table();
    structure.LoadType = LoadType();
    structure.UpdateKey = UpdateKey();
    FillFromTable(structure, QStringLiteral("DestTable"));
    // Without "DestFields", every column the database does not generate is written. In that case
    // the date formats and null markers are not copied into the structure.
    if (DestColumnNames.isEmpty()) {
        // The database computes generated columns and refuses any value for them.
        structure.FieldNames.removeIf(
            [&](const QString& name) { return structure.GeneratedFieldNames.contains(name); });
        return;
    }
    for (const QString& name : DestColumnNames) {
        if (!structure.AllFieldNames.contains(name))
            throw TException(QStringLiteral("Session key \"DestFields\": table \"") + Table() +
                             QStringLiteral("\" has no column \"") + name + QStringLiteral("\"."));
        if (structure.GeneratedFieldNames.contains(name))
            throw TException(QStringLiteral("Session key \"DestFields\": column \"") + name +
                             QStringLiteral("\" of \"") + Table() +
                             QStringLiteral("\" is generated by the database and takes no values."));
    }
    // The written columns follow the order listed in "DestFields".
    structure.SetFieldNames(DestColumnNames);
    structure.DateFormats = Formats;
    structure.NullMarkers = NullIfs;
}

void TTableDestOptions::MatchSourceColumns(const QStringList& sourceColumns) {
    TDBTableStruct& structure = *FTableStruct;
    // Runs only when no "DestFields" were given, the target has writable columns and the source
    // supplied names.
    if (!DestColumnNames.isEmpty() || structure.FieldNames.isEmpty() || sourceColumns.isEmpty())
        return;
    const QString failure = NameMatchFailure(sourceColumns, Table(), structure.AllFieldNames);
    if (!failure.isEmpty()) {
        // The structure is left as Refresh built it, so columns pair up by position.
        WarnOnRun(failure + QStringLiteral(": source and target columns are matched by position."));
        return;
    }
    QStringList written;
    for (const QString& name : sourceColumns) {
        if (!structure.GeneratedFieldNames.contains(name)) {
            written << name;
            continue;
        }
        SkippedSourceColumns << name;
        WarnOnRun(QStringLiteral("Source column \"") + name +
                  QStringLiteral("\" is not written: the database generates \"") + Table() +
                  QStringLiteral("\".\"") + name + QStringLiteral("\"."));
    }
    // The written columns follow the source's order. Example: source b, a, g with g generated
    // gives b, a, and g is recorded as skipped.
    structure.SetFieldNames(written);
}

void TTableDestOptions::CreateWriters() {
    // Each writer is made once and kept across calls until FreeWriters.
    if (!FDBWriter)
        FDBWriter = RequireConvertFactory(TSessionSide::Target).NewWriter();
    if (!FSqlWriter)
        FSqlWriter = std::make_unique<TSqlWriter>();
}

void TTableDestOptions::FreeWriters() {
    SetCurrentWriter(nullptr);
    FDBWriter.reset();
    FSqlWriter.reset();
}

void TTableDestOptions::ChooseWriter() {
    if (Table().trimmed().isEmpty())
        throw TException(QStringLiteral("Session key \"DestTable\" names no table."));
    CheckLoadType();
    FTableOptions.CheckSqlFileEncoding();
    CreateWriters();
    // A set SQL file takes precedence over writing to the database.
    if (!SqlFile().isEmpty()) {
        FSqlWriter->SetFileName(SqlFile());
        FSqlWriter->SetEncoding(SqlFileEncoding());
        FSqlWriter->SetTableStruct(FTableStruct.get());
        SetCurrentWriter(FSqlWriter.get());
    } else {
        FDBWriter->SetTableStruct(FTableStruct.get());
        SetCurrentWriter(FDBWriter.get());
    }
}

bool TTableDestOptions::CanConvert() const {
    return LoadType() != QLatin1String("Struct Only");
}

QString TTableDestOptions::GetLongName() const {
    // Example: schema "dbo" and table "t" give "dbo.t"; an empty schema gives just "t".
    const QString table = Schema().isEmpty() ? Table() : Schema() + QLatin1Char('.') + Table();
    return QStringLiteral("DB: ") + LogonNameOf(TSessionSide::Target) +
           QStringLiteral(", Table: ") + table;
}

QString TTableDestOptions::GetShortName() const {
    return Table().trimmed();
}

void TTableDestOptions::ResetColumns() {
    ClearColumns();
    // Each current field name is added with its database type taken from the structure.
    for (const QString& name : FTableStruct->FieldNames)
        AddColumn({name, DBTypeOf(name), AutoDetect(), {}});
}

QString TTableDestOptions::DBTypeOf(const QString& column) const {
    return FTableStruct->DBFieldTypes.Value(column);
}
