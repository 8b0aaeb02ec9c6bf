/*
 * Describes the target schema that takes every table of a many-to-many run. It keeps the schema's
 * current table names, read on construction and on each Refresh, so that IsNewTable can tell which
 * destination tables are missing. ConfigureDest points each item's table destination at its table
 * in the schema. It picks the load type from RunLoadTypes when that list holds the table, and
 * otherwise uses the batch option. Schema and batch options are saved, loaded and compared
 * together.
 */
#include "session/USchemaContainOptions.h"

#include "app/ULogger.h"
#include "db/UDBDictionary.h"
#include "engine/UExceptionMessage.h"
#include "session/USessionDB.h"
#include "session/UTableDestOptions.h"

TSchemaContainOptions::TSchemaContainOptions() {
    Refresh();
}

void TSchemaContainOptions::SaveToFile(const QString& fileName, const QString& section) {
    SchemaOptions.SaveToFile(fileName, section);
    BatchOptions.SaveToFile(fileName, section);
}

void TSchemaContainOptions::LoadFromFile(const QString& fileName, const QString& section) {
    SchemaOptions.LoadFromFile(fileName, section);
    BatchOptions.LoadFromFile(fileName, section);
}

bool TSchemaContainOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TSchemaContainOptions>(other);
    return SchemaOptions.SameAs(that.SchemaOptions) && BatchOptions.SameAs(that.BatchOptions);
}

void TSchemaContainOptions::Refresh() {
    // Cleared first, so a failed or impossible read leaves no stale names and every table then
    // counts as new.
    TableNames.clear();
    TDBDictionary* dictionary = DictionaryOf(TSessionSide::Target);
    if (!dictionary)
        return;
    try {
        TableNames = dictionary->GetTableNames(SchemaOptions.Schema);
    } catch (const std::exception& error) {
        TLog::GetLogger().Debug(QStringLiteral("TSchemaContainOptions.Refresh: ") +
                                ExceptionMessage(error));
    }
}

void TSchemaContainOptions::ConfigureDest(TDestOptions& dest, const TReferableItems& reference) {
    auto& table = CheckedCast<TTableDestOptions>(dest);
    table.SetSchema(SchemaOptions.Schema);
    const QString name = MakeTableName(reference.DestName);
    table.SetTable(name);
    // The run's override is looked up under the same made name that the table gets.
    table.SetLoadType(RunLoadTypes.Contains(name) ? RunLoadTypes.Value(name)
                                                  : BatchOptions.LoadType);
    // Columns are cleared before the refresh reads the table's structure for this item.
    table.ClearColumns();
    table.Refresh();
}

bool TSchemaContainOptions::IsNewTable(const QString& name) const {
    // Exact match against the names the last Refresh read; with no target connection, every name
    // is new.
    return !TableNames.contains(name);
}

QString TSchemaContainOptions::GetDescription() const {
    if (!SchemaOptions.Schema.isEmpty())
        return SchemaOptions.Schema;
    TDBDictionary* dictionary = DictionaryOf(TSessionSide::Target);
    return dictionary ? dictionary->GetDatabaseName() : QString();
}
