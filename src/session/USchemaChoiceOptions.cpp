/*
 * Holds the tables chosen from one source schema. The schema options name the schema and whether
 * views show, and the items options list the chosen table names; both are saved, loaded and
 * compared together. ConfigureSource turns the index-th name into a table source on that schema,
 * and the description falls back to the source database's name.
 */
#include "session/USchemaChoiceOptions.h"

#include "app/UException.h"
#include "db/UDBDictionary.h"
#include "session/USessionDB.h"
#include "session/UTableSourceOptions.h"

void TSchemaChoiceOptions::SaveToFile(const QString& fileName, const QString& section) {
    SchemaOptions.SaveToFile(fileName, section);
    ItemsOptions.SaveToFile(fileName, section);
}

void TSchemaChoiceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    SchemaOptions.LoadFromFile(fileName, section);
    ItemsOptions.LoadFromFile(fileName, section);
}

bool TSchemaChoiceOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TSchemaChoiceOptions>(other);
    return SchemaOptions.SameAs(that.SchemaOptions) && ItemsOptions.SameAs(that.ItemsOptions);
}

QString TSchemaChoiceOptions::GetFirstItem() const {
    // value(0) answers an empty name when nothing is chosen, where [0] would be out of range.
    return ItemsOptions.Items.value(0);
}

int TSchemaChoiceOptions::ItemCount() const {
    return int(ItemsOptions.Items.size());
}

void TSchemaChoiceOptions::ConfigureSource(TSourceOptions& source, int index) const {
    // An index outside the chosen list raises a message naming it instead of reading past the
    // list.
    if (index < 0 || index >= ItemCount())
        throw TException(QStringLiteral("TSchemaChoiceOptions.ConfigureSource: no chosen table at ") +
                         QString::number(index));
    auto& table = CheckedCast<TTableSourceOptions>(source);
    table.SetSchema(SchemaOptions.Schema);
    table.SetShowViews(SchemaOptions.ShowViews);
    table.SetTable(ItemsOptions.Items[index]);
}

int TSchemaChoiceOptions::IndexOfItem(const QString& name) const {
    // Answers -1 when the name is not among the chosen tables; the match is exact and
    // case-sensitive.
    return int(ItemsOptions.Items.indexOf(name));
}

QStringList TSchemaChoiceOptions::GetItems() const {
    return ItemsOptions.Items;
}

QString TSchemaChoiceOptions::GetDescription() const {
    if (!SchemaOptions.Schema.isEmpty())
        return SchemaOptions.Schema;
    TDBDictionary* dictionary = DictionaryOf(TSessionSide::Source);
    // Without a source connection there is no dictionary, and the description is empty.
    return dictionary ? dictionary->GetDatabaseName() : QString();
}
