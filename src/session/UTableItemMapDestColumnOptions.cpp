/*
 * Manages the destination side of a table-to-table copy: the item list with destination names,
 * plus a column map per source table kept in FieldsMaps, both saved to and read from one INI
 * section. For each item, PrepareDest refreshes the target schema and looks for the destination
 * under its own name or under the name that creating it gives. If neither exists, it creates the
 * table through a create command made on first use and sets FNewTable. AfterSelect reads that
 * flag, so it must follow PrepareDest for the same item; it turns the stored map, a fresh full map
 * for a new table, or a by-name match into the source's selection and the destination's column
 * list. After the copy, the same command, if one was made, adds indexes and foreign keys.
 */
#include "session/UTableItemMapDestColumnOptions.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "app/UMyIniFile.h"
#include "db/UCreateDestTableCommand.h"
#include "db/UDBObjectFactory.h"
#include "session/UDelimitedList.h"
#include "session/UDestTableCreator.h"
#include "session/UDestOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USessionDB.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"
#include "engine/UDBTableStruct.h"

namespace {
// Columns of the destination whose values its server makes; no map writes into them.
QStringList GeneratedColumns(const TDestOptions& dest) {
    // Only table destinations carry a structure with server-made columns; any other kind yields an
    // empty list, so all of its columns stay mappable.
    const auto* table = dynamic_cast<const TTableDestOptions*>(&dest);
    return table ? table->TableStruct().GeneratedFieldNames : QStringList();
}

// Throws a message naming the missing side instead of returning null, so callers can use the
// result directly.
TDBObjectFactory& RequireDBFactory(TSessionSide side) {
    TDBObjectFactory* factory = DBFactoryOf(side);
    if (!factory)
        throw TException(side == TSessionSide::Source
                             ? QStringLiteral("There is no source database to create tables from.")
                             : QStringLiteral("There is no target database to create tables in."));
    return *factory;
}
} // namespace

// QList::value gives a default item for an index out of range, so a bad index answers an empty
// name rather than failing.
QString TItemMapDestColumnOptions::GetDestName(int index) const {
    return Items().value(index).DestName;
}

TTableItemMapDestColumnOptions::TTableItemMapDestColumnOptions() = default;
TTableItemMapDestColumnOptions::~TTableItemMapDestColumnOptions() = default;

void TTableItemMapDestColumnOptions::SaveToFile(const QString& fileName, const QString& section) {
    QStringList maps;
    // Each map becomes one "source table=column map text" entry; the entries are then joined into
    // a single INI value.
    for (qsizetype i = 0; i < FieldsMaps.Count(); ++i)
        maps << FieldsMaps.Name(i) + QLatin1Char('=') + FieldsMaps.ValueAt(i);
    TMyIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("TableMaps"), WriteTableMaps(Items()));
    ini.WriteString(section, QStringLiteral("FieldsMaps"), DelimitedIniValue(maps));
    ini.EndUpdate();
}

void TTableItemMapDestColumnOptions::LoadFromFile(const QString& fileName,
                                                  const QString& section) {
    const TMyIniFile ini(fileName);
    // Items are replaced wholesale, and FieldsMaps is cleared before parsing, so no map from an
    // earlier load survives.
    Items() = ReadTableMaps(ini.ReadString(section, QStringLiteral("TableMaps"), {}));
    FieldsMaps.Clear();
    const QString value = WithSemicolons(ini.ReadString(section, QStringLiteral("FieldsMaps"), {}));
    for (const QString& entry : SplitDelimitedIniValue(value, false)) {
        // Only the first '=' splits the entry, so the map text may itself contain '='; eq <= 0
        // rejects an entry with no '=' (-1) and one with an empty table name, e.g. "=a" gives 0.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq <= 0)
            throw TException(QStringLiteral("Session key \"FieldsMaps\": the entry \"") + entry +
                             QStringLiteral("\" is not source table=column map."));
        FieldsMaps.SetValue(entry.left(eq), entry.mid(eq + 1));
    }
}

bool TTableItemMapDestColumnOptions::SameAs(const TDataConvertModel& other) const {
    // Only the field maps are compared; the item list takes no part in this comparison.
    return FieldsMaps == CheckedCast<const TTableItemMapDestColumnOptions>(other).FieldsMaps;
}

TSchemaContainOptions& TTableItemMapDestColumnOptions::Container() const {
    auto& destSet = CheckedCast<TNItemDestSetOptions>(*DestSet());
    return CheckedCast<TSchemaContainOptions>(destSet.Container());
}

TCreateDestTableCommand& TTableItemMapDestColumnOptions::Command() {
    // The command is made on first use and then kept, so the indexes and keys of tables it created
    // can be added after the copy by the same object.
    if (!FCommand)
        FCommand = std::make_unique<TCreateDestTableCommand>(RequireDBFactory(TSessionSide::Target));
    return *FCommand;
}

QString TTableItemMapDestColumnOptions::CreatedName(const QString& destName) {
    return Command().CleanTableName(Container().MakeTableName(destName));
}

// Looks up the plain name first; only when that is absent does it try the created name, which
// needs the create command and so a target database.
QString TTableItemMapDestColumnOptions::FindInTarget(const QString& destName) {
    const TSchemaContainOptions& container = Container();
    const QString table = container.MakeTableName(destName);
    if (!container.IsNewTable(table))
        return table;
    const QString created = CreatedName(destName);
    return container.IsNewTable(created) ? QString() : created;
}

// A destination that is missing under its own name but present under the name that
// creating it gives was made by an earlier run: it is used, not made again.
QString TTableItemMapDestColumnOptions::PrepareDest(const QString& destName) {
    // Reset first, so a failure before creation leaves the flag false instead of carrying over the
    // previous item's value.
    FNewTable = false;
    TSchemaContainOptions& container = Container();
    // Refreshed so that the IsNewTable lookups below see the target's current tables.
    container.Refresh();
    const QString table = container.MakeTableName(destName);
    const QString found = FindInTarget(destName);
    // Found under its own name: the name given is returned as is, not the container's form of it.
    if (found == table)
        return destName;
    if (!found.isEmpty()) {
        TLog::GetLogger().Info(QStringLiteral("Destination table \"") + destName +
                               QStringLiteral("\" is the table \"") + found +
                               QStringLiteral("\" made for it earlier."));
        return found;
    }
    FNewTable = true;
    // The container's form of the name is what gets created, and CreateTable returns the name
    // actually made.
    return CreateTable(table);
}

QString TTableItemMapDestColumnOptions::CreateTable(const QString& destName) {
    const QString schema = Container().SchemaOptions.Schema;
    // The target type is read before anything is created, so a missing target database fails
    // early.
    const QString targetType = RequireDBFactory(TSessionSide::Target).GetDBTypeText();
    TSourceOptions& source = SourceSet()->SourceOptions();
    // A table source lets the command build the table from the source table's own definition; any
    // other source has its field kinds mapped to target types in FCreateHelper, which also keeps
    // the schema and name used for the create.
    if (auto* table = dynamic_cast<TTableSourceOptions*>(&source))
        return Command().CreateFromSourceTable(RequireDBFactory(TSessionSide::Source).GetDBTypeText(),
                                               table->Schema(), destName, schema, targetType,
                                               table->Table());
    FCreateHelper.Schema = schema;
    FCreateHelper.TableName = destName;
    FCreateHelper.MapFieldKinds(SourceFieldKinds(source), targetType);
    return Command().CreateFromFieldTypes(schema, destName, FCreateHelper.FieldTypes);
}

// A table made for the item takes every column but those whose values its server makes.
void TTableItemMapDestColumnOptions::AfterSelect(const QString& sourceName) {
    TSourceOptions& source = SourceSet()->SourceOptions();
    TDestOptions& dest = DestSet()->DestOptions();
    // For a new table the stored map is replaced. Source column i pairs with destination field i
    // by position, and a pair that lands on a server-made field is written as excluded.
    // fields.value(i) gives an empty name and format when the source has more columns than the
    // table, e.g. the fifth of 5 source columns against 4 fields.
    if (FNewTable) {
        dest.ResetColumns();
        const QList<TDestField> fields = dest.DestFields();
        const QStringList generated = GeneratedColumns(dest);
        QList<TColumnMapEntry> entries;
        for (qsizetype i = 0; i < source.AllColumnNames.size(); ++i)
            entries << TColumnMapEntry{!generated.contains(fields.value(i).Name),
                                       source.AllColumnNames[i], fields.value(i).Name,
                                       fields.value(i).Format, false};
        FieldsMaps.SetValue(sourceName, ColumnMapText(entries));
    }
    // A stored map wins; without one, columns are matched by name, which also logs that no map was
    // stored.
    const QList<TColumnMapEntry> entries = FieldsMaps.Contains(sourceName)
                                               ? ParseColumnMap(FieldsMaps.Value(sourceName), sourceName)
                                               : MapByName(sourceName);
    // Both sides are cleared and rebuilt, so only included entries end up selected.
    source.ClearSelection();
    dest.ClearColumns();
    QStringList positions;
    QStringList names;
    for (const TColumnMapEntry& entry : entries) {
        if (!entry.Included)
            continue;
        // Positions refer to the source's full column list; a map that names a column the source
        // no longer has stops the item.
        const int position = source.IndexOfColumn(entry.SourceName);
        if (position < 0)
            throw TException(QStringLiteral("Session key \"FieldsMaps\": source table \"") +
                             sourceName + QStringLiteral("\" has no column \"") +
                             entry.SourceName + QStringLiteral("\"."));
        positions << QString::number(position);
        names << entry.SourceName;
        dest.AddColumn({entry.DestName, {}, entry.Format, {}});
    }
    // A map that includes no column is an error rather than an empty copy.
    if (positions.isEmpty())
        throw TException(QStringLiteral("No column of source table \"") + sourceName +
                         QStringLiteral("\" goes to destination table \"") +
                         dest.GetShortName() + QStringLiteral("\"."));
    source.SetSelection(positions, names);
}

// Each source column goes to the destination column of the same name (exactly, else
// without regard to case); columns without one are left out.
QList<TColumnMapEntry> TTableItemMapDestColumnOptions::MapByName(const QString& sourceName) {
    TSourceOptions& source = SourceSet()->SourceOptions();
    TDestOptions& dest = DestSet()->DestOptions();
    // Reset before DestFields is read, so the names come from the table's reset column list.
    dest.ResetColumns();
    QStringList destNames;
    const QStringList generated = GeneratedColumns(dest);
    for (const TDestField& field : dest.DestFields())
        destNames << (generated.contains(field.Name) ? QString() : field.Name);
    QList<TColumnMapEntry> entries;
    for (const QString& column : source.AllColumnNames) {
        // An exact match is tried first; the case-insensitive scan runs only when that fails and
        // takes the first hit, e.g. source "ID" goes to "Id" only when there is no "ID".
        qsizetype match = destNames.indexOf(column);
        for (qsizetype i = 0; match < 0 && i < destNames.size(); ++i)
            if (destNames[i].compare(column, Qt::CaseInsensitive) == 0)
                match = i;
        // destNames.value(-1) gives an empty name for an unmatched column, and that entry is
        // marked excluded.
        entries << TColumnMapEntry{match >= 0, column, destNames.value(match),
                                   TDestOptions::AutoDetect(), false};
    }
    TLog::GetLogger().Info(QStringLiteral("No column map is stored for source table \"") +
                           sourceName + QStringLiteral("\": its columns go to the columns of \"") +
                           dest.GetShortName() + QStringLiteral("\" by name."));
    return entries;
}

QList<TForeignKeyFailure>
TTableItemMapDestColumnOptions::CreateForeignKeys(const QString& sourceSchema,
                                                  const TNameValueList& tables) {
    // Without a command, no table was created or looked up through one, so no key is attempted.
    if (!FCommand)
        return {};
    // A table without a column map took its columns by name.
    return FCommand->CreateForeignKeys(
        sourceSchema, tables, [this](const QString& table, const QString& column) {
            if (!FieldsMaps.Contains(table))
                return column;
            for (const TColumnMapEntry& entry : ParseColumnMap(FieldsMaps.Value(table), table))
                if (entry.SourceName == column)
                    return entry.Included ? entry.DestName : QString();
            return QString();
        });
}

void TTableItemMapDestColumnOptions::AfterConvert() {
    // Indexes are added only through a command this object made.
    if (FCommand)
        FCommand->CreateIndexes();
}
