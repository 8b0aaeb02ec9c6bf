/*
 * Maps each chosen source table to its own destination table. It owns the item list and the source
 * and destination column options, which the factory creates and which share the items and the two
 * sets by pointer. BeforeConvertAll orders the items so parents come first, using links in the
 * source and target dictionaries. It also sets per-table run load types and may empty linked
 * tables in one statement. ConfigOne then prepares each item in that order. AfterConvertAll clears
 * the run state and creates foreign keys, giving each failure its run position.
 */
#include "session/UNToNItemMapOptions.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "engine/UExceptionMessage.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapColumnOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USourceOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniSqlExecutor.h"
#include "session/UNItemDestSetOptions.h"
#include "session/USchemaChoiceOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USessionDB.h"

#include <algorithm>

namespace {
// The model is released only after the cast returns, so it stays owned, and is freed, if the cast
// raises.
template <class T> std::unique_ptr<T> Downcast(std::unique_ptr<TDataConvertModel> model) {
    T& typed = CheckedCast<T>(*model);
    model.release();
    return std::unique_ptr<T>(&typed);
}
// The items (their positions in the list) so that each comes after those it depends on.
// Where none is free to go, the items of the cycle (those some other of them depends on)
// are named in a warning and the first of them in the listed order goes next.
std::vector<int> ParentsFirst(const std::vector<int>& origins,
                              const std::vector<std::vector<int>>& parents,
                              const QStringList& names) {
    // Worked example: origins 5, 7, 9 with parents {1}, {}, {0}. Pass one skips item 0, whose
    // parent 1 is unplaced, and places item 1. Pass two places item 0, and pass three places item
    // 2, giving 7, 5, 9.
    const size_t count = origins.size();
    std::vector<bool> placed(count, false);
    std::vector<int> order;
    while (order.size() < count) {
        size_t next = count;
        // The first ready item in list order wins, so free items keep their listed order.
        for (size_t i = 0; i < count && next == count; ++i) {
            if (placed[i])
                continue;
            const bool ready = std::all_of(parents[i].begin(), parents[i].end(), [&](int parent) {
                // A parent of -1, meaning not among the run's tables, or the item itself, never
                // holds an item back.
                return parent < 0 || size_t(parent) == i || placed[size_t(parent)];
            });
            if (ready)
                next = i;
        }
        // No item is ready. Unplaced items that no other unplaced item depends on are dropped
        // repeatedly until nothing changes. For A needing B, B needing A, and C needing A, C is
        // dropped, A and B are named, and A goes next.
        if (next == count) {
            std::vector<bool> inCycle(count);
            for (size_t i = 0; i < count; ++i)
                inCycle[i] = !placed[i];
            for (bool changed = true; changed;) {
                changed = false;
                for (size_t i = 0; i < count; ++i) {
                    const bool needed = inCycle[i] && std::any_of(parents.begin(), parents.end(),
                        [&](const std::vector<int>& of) {
                            const size_t j = size_t(&of - parents.data());
                            return j != i && inCycle[j] &&
                                   std::find(of.begin(), of.end(), int(i)) != of.end();
                        });
                    if (inCycle[i] && !needed) {
                        inCycle[i] = false;
                        changed = true;
                    }
                }
            }
            QStringList cycle;
            for (size_t i = 0; i < count; ++i)
                if (inCycle[i]) {
                    cycle << names[qsizetype(i)];
                    if (next == count)
                        next = i;
                }
            TLog::GetLogger().Log(LOG_WARN, QStringLiteral("The tables ") +
                                                cycle.join(QStringLiteral(", ")) +
                                                QStringLiteral(" refer to each other in a cycle;"
                                                               " they are loaded in the listed order."));
            // If the pruning left no item, the first unplaced item goes next.
            for (size_t i = 0; next == count && i < count; ++i)
                if (!placed[i])
                    next = i;
        }
        // Each pass places exactly one item, so the loop ends after count passes. The order holds
        // origins values, not list positions.
        placed[next] = true;
        order.push_back(origins[next]);
    }
    return order;
}
} // namespace

// The column options are made for the session's source and destination types; the wrong class
// raises in Downcast.
TNToNItemMapOptions::TNToNItemMapOptions(TConvertSessionObjectFactory& factory,
                                         const TConvertTypeOptions& options)
    : FSourceColumns(
          Downcast<TItemMapColumnOptions>(factory.NewItemMapSourceColumnOptions(options.SourceType))),
      FDestColumns(
          Downcast<TItemMapDestColumnOptions>(factory.NewItemMapDestColumnOptions(options.DestType))) {
    // Both share this object's item list. The sets arrive later through SetSourceSet and
    // SetDestSet.
    FSourceColumns->SetItems(&FItems);
    FDestColumns->SetItems(&FItems);
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SaveToFile(const QString& fileName, const QString& section) {
    FSourceColumns->SaveToFile(fileName, section);
    FDestColumns->SaveToFile(fileName, section);
}

void TNToNItemMapOptions::LoadFromFile(const QString& fileName, const QString& section) {
    FSourceColumns->LoadFromFile(fileName, section);
    FDestColumns->LoadFromFile(fileName, section);
}

bool TNToNItemMapOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TNToNItemMapOptions>(other);
    // The source column options are not compared; the items and destination column options are.
    return FItems == that.FItems && FDestColumns->SameAs(*that.FDestColumns);
}

void TNToNItemMapOptions::SetSourceSet(TSourceSetOptions* sourceSet) {
    TItemMapOptions::SetSourceSet(sourceSet);
    // Each setter passes both current sets, so the column options have the full pair only once
    // both are set; until then one is null.
    FSourceColumns->SetSets(SourceSet(), DestSet());
    FDestColumns->SetSets(SourceSet(), DestSet());
}

void TNToNItemMapOptions::SetDestSet(TDestSetOptions* destSet) {
    TItemMapOptions::SetDestSet(destSet);
    FSourceColumns->SetSets(SourceSet(), DestSet());
    FDestColumns->SetSets(SourceSet(), DestSet());
}

int TNToNItemMapOptions::ItemCount() const {
    return int(std::count_if(FItems.begin(), FItems.end(),
                             [](const TItemMapItem& item) { return item.Selected; }));
}

// FOrder, set by BeforeConvertAll, maps a run position to an FItems index. Without it, the
// index-th selected item is used. For items selected, unselected, selected, index 1 gives 2. An
// index out of range raises.
int TNToNItemMapOptions::GetOriginIndex(int index) const {
    if (index >= 0 && size_t(index) < FOrder.size())
        return FOrder[size_t(index)];
    int selected = -1;
    for (qsizetype i = 0; i < FItems.size(); ++i)
        if (FItems[i].Selected && ++selected == index)
            return int(i);
    throw TException(QStringLiteral("TNToNItemMapOptions.GetOriginIndex(") +
                     QString::number(index) + QLatin1Char(')'));
}

// Counts selected items in list order without FOrder, and returns empty past the last one.
QString TNToNItemMapOptions::ItemName(int index) const {
    int selected = -1;
    for (const TItemMapItem& item : FItems)
        if (item.Selected && ++selected == index)
            return item.SourceName;
    return {};
}

void TNToNItemMapOptions::ConfigOne(int index) {
    const int origin = GetOriginIndex(index);
    const QString sourceName = FItems[origin].SourceName;
    QString destName = FDestColumns->GetDestName(origin);

    auto& sourceSet = CheckedCast<TNItemSourceSetOptions>(*SourceSet());
    // The source is found by name, since the item list and the choice's items need not be in the
    // same order.
    const int sourceIndex = sourceSet.Choice().IndexOfItem(sourceName);
    if (sourceIndex < 0)
        throw TException(QStringLiteral("Source table \"") + sourceName +
                         QStringLiteral("\" is not among the chosen tables."));
    sourceSet.SelectItem(sourceIndex);

    // "To Be Created", in any case, becomes the choice's proposed name. PrepareDest may still
    // return another name.
    if (destName.compare(ToBeCreated(), Qt::CaseInsensitive) == 0)
        destName = sourceSet.Choice().ProposeDestName(sourceName);
    // A destination that can not be made fails its item; the item still shows the name.
    try {
        destName = FDestColumns->PrepareDest(destName);
    } catch (const std::exception& error) {
        const QString message = ExceptionMessage(error);
        TLog::GetLogger().Error(message);
        // The name that was tried is stored before raising, so the failed item shows it.
        FItems[origin].DestName = destName;
        throw TException(QStringLiteral("Can not create destination table \"") + destName +
                         QStringLiteral("\": ") + message);
    }
    FItems[origin].DestName = destName;
    // This comes after SelectItem, because the reference reads the proposed name of the source
    // just selected.
    DestSet()->ConfigureItem({destName, sourceSet.SourceOptions().ProposedDestName});
    FDestColumns->AfterSelect(sourceName);
}

void TNToNItemMapOptions::AfterConvertOne(int) {
    FDestColumns->AfterConvert();
}

// Clearing the run load types first keeps none from a previous run.
void TNToNItemMapOptions::BeforeConvertAll() {
    FOrder.clear();
    auto& choice = CheckedCast<TSchemaChoiceOptions>(
        CheckedCast<TNItemSourceSetOptions>(*SourceSet()).Choice());
    TSchemaContainOptions& container =
        CheckedCast<TSchemaContainOptions>(CheckedCast<TNItemDestSetOptions>(*DestSet()).Container());
    container.RunLoadTypes.Clear();
    const int count = ItemCount();
    // A table an earlier run made may be in the target under its cleaned name.
    auto* columns = dynamic_cast<TTableItemMapDestColumnOptions*>(FDestColumns.get());
    // The table column options are used only when a target dictionary exists. In that case the
    // container is refreshed before names are looked up.
    if (!DictionaryOf(TSessionSide::Target))
        columns = nullptr;
    if (columns)
        container.Refresh();
    std::vector<int> origins;
    QStringList sources;
    QStringList dests;
    for (int i = 0; i < count; ++i) {
        origins.push_back(GetOriginIndex(i));
        sources << FItems[origins.back()].SourceName;
        QString dest = FItems[origins.back()].DestName;
        // The name rules match ConfigOne: a table found in the target wins, otherwise the
        // container's made name.
        if (dest.compare(ToBeCreated(), Qt::CaseInsensitive) == 0)
            dest = choice.ProposeDestName(sources.last());
        const QString found = columns ? columns->FindInTarget(dest) : QString();
        dests << (found.isEmpty() ? container.MakeTableName(dest) : found);
    }
    // The lists are indexed by run position, and indexOf misses store -1, which ParentsFirst
    // ignores.
    std::vector<std::vector<int>> parents(static_cast<size_t>(count));
    if (TDBDictionary* source = DictionaryOf(TSessionSide::Source))
        for (const auto& link : source->GetTableLinks(choice.SchemaOptions.Schema, sources)) {
            // Only partition links in the source count: the partition follows its parent and is
            // made as "Struct Only", under both its own name and its created name.
            if (!link.Partition)
                continue;
            const qsizetype table = sources.indexOf(link.Table);
            parents[size_t(table)].push_back(int(sources.indexOf(link.Parent)));
            // The rows of a partition come with its table's.
            container.RunLoadTypes.SetValue(dests[table], QStringLiteral("Struct Only"));
            if (columns)
                container.RunLoadTypes.SetValue(columns->CreatedName(dests[table]),
                                                QStringLiteral("Struct Only"));
        }
    QStringList linked;
    // Every target link orders the items, but only non-partition links mark tables for emptying.
    if (TDBDictionary* target = DictionaryOf(TSessionSide::Target))
        for (const auto& link : target->GetTableLinks(container.SchemaOptions.Schema, dests)) {
            parents[size_t(dests.indexOf(link.Table))].push_back(int(dests.indexOf(link.Parent)));
            if (!link.Partition)
                linked << link.Table << link.Parent;
        }
    // The cycle warning names source tables.
    FOrder = ParentsFirst(origins, parents, sources);
    linked.removeDuplicates();
    // Emptying happens only for a batch "Replace" with linked tables.
    if (container.BatchOptions.LoadType == QLatin1String("Replace") && !linked.isEmpty())
        EmptyLinkedTables(container, linked);
}

// Linked tables can only be emptied all at once; each is then appended to.
void TNToNItemMapOptions::EmptyLinkedTables(TSchemaContainOptions& container,
                                            const QStringList& tables) {
    // Without a target factory, dictionary or executor, nothing is emptied and the load types stay
    // as they are.
    TDBObjectFactory* target = DBFactoryOf(TSessionSide::Target);
    if (!target || !target->GetDictionary() || !target->GetSqlExecutor())
        return;
    QStringList names;
    for (const QString& table : tables)
        names << target->GetDictionary()->GetFullTableName(container.SchemaOptions.Schema, table);
    // All tables go in one statement, for example "truncate table" followed by the full names of a
    // and b, comma-joined.
    const QString sql = QStringLiteral("truncate table ") + names.join(QStringLiteral(", "));
    try {
        target->GetSqlExecutor()->Execute(sql);
    } catch (const TException& error) {
        TLog::GetLogger().Log(LOG_WARN, sql + QStringLiteral("\r\n") + error.Message());
        return;
    }
    TLog::GetLogger().Info(QStringLiteral("Emptied the linked tables at once: ") +
                           names.join(QStringLiteral(", ")));
    // A table already set, such as a partition marked "Struct Only", keeps its value.
    for (const QString& table : tables)
        if (!container.RunLoadTypes.Contains(table))
            container.RunLoadTypes.SetValue(table, QStringLiteral("Append"));
}

// Maps each run item to its destination table, then creates the foreign keys and reports what
// failed.
QList<TRunFailure> TNToNItemMapOptions::AfterConvertAll() {
    TSchemaContainOptions& container =
        CheckedCast<TSchemaContainOptions>(CheckedCast<TNItemDestSetOptions>(*DestSet()).Container());
    // The run load types are cleared once the run is over.
    container.RunLoadTypes.Clear();
    TNameValueList tables;
    QStringList runOrder; // destination table of each item as the run took them
    // The loop runs before FOrder is cleared, so GetOriginIndex still gives run order.
    for (int i = 0; i < ItemCount(); ++i) {
        const TItemMapItem& item = FItems[GetOriginIndex(i)];
        runOrder << container.MakeTableName(item.DestName);
        // The names come from the items' destination names as ConfigOne left them.
        tables.SetValue(item.SourceName, runOrder.last());
    }
    FOrder.clear();
    auto& choice = CheckedCast<TSchemaChoiceOptions>(
        CheckedCast<TNItemSourceSetOptions>(*SourceSet()).Choice());
    QList<TRunFailure> failures;
    for (const TForeignKeyFailure& failure :
         FDestColumns->CreateForeignKeys(choice.SchemaOptions.Schema, tables))
        failures << TRunFailure{int(runOrder.indexOf(failure.Table)), failure.Message};
    return failures;
}
