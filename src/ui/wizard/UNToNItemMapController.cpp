/*
 * Drives the item page grid, where each row is one source table. The three column sub-controllers
 * share the grdTables grid and the same TNToNItemMapOptions. TSourceColumn builds the rows and
 * tracks the checked ones. TDestColumn owns a drop-down delegate on column 2, listing target
 * tables with ToBeCreated() as the last entry. TFieldsColumn keeps one column map per source name
 * in FieldsMaps, through a TFieldsMapper. SourceChanged and DestChanged refresh rows or
 * destinations, then default destinations, then default maps, in that order, because a row only
 * gets a map once it has a real destination.
 */
#include "ui/wizard/UNToNItemMapController.h"

#include "db/UDBDictionary.h"
#include "session/UDestSetOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USessionDB.h"
#include "session/USourceOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "ui/wizard/UFieldMapControllers.h"
#include "ui/wizard/UFieldsMapper.h"
#include "ui/wizard/UListColumnDelegate.h"
#include "ui/wizard/UMapUIPackages.h"
#include "ui/wizard/UWizardHooks.h"
#include "ui/wizard/UWizardPrompt.h"

#include <QPushButton>
#include <QTableWidget>

namespace {
// The grid's column layout. InitUIForSubControllers copies these indexes into the package's
// ColumnConfig, so the package describes this layout rather than its defaults.
enum { ColInclude, ColSource, ColDest, ColFields, ColResult, ColRows };

// Compared without case, so any spelling of the placeholder in another letter case also counts as
// "to be created".
bool IsToBeCreated(const QString& name) {
    return name.compare(ToBeCreated(), Qt::CaseInsensitive) == 0;
}

// Drops everything up to the last backslash or colon, then the last extension. For
// "C:\data\orders.csv", the backslash is at 7 and the colon at 1, so mid(8) gives "orders.csv";
// the dot is at 6, so the result is "orders". With neither sign, both searches give -1 and mid(0)
// keeps the whole name. A name without a dot is returned unchanged.
QString BaseName(const QString& name) {
    QString base = name.mid(qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':'))) + 1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? base.left(dot) : base;
}

// Passing -1 skips selecting a row. The function always returns false, so validators can return
// its result directly.
bool Refuse(QTableWidget& grid, const QString& message, int row) {
    RefuseInput(message, &grid);
    if (row >= 0) {
        grid.selectRow(row);
        grid.scrollToItem(grid.item(row, ColSource));
    }
    return false;
}
} // namespace

// Columns 0 and 1: which source tables the rows are.
class TNToNItemMapController::TSourceColumn : public TDataConvertController {
public:
    // Hides the include column and both select buttons, so the user cannot toggle rows on this
    // page. Checks come only from loaded options and SetDefaultDests.
    void InitUI() override {
        FPackage = &CastUIPackage<TItemMapUIPackage>(UIPackage());
        Grid().setColumnHidden(ColInclude, true);
        FPackage->btnSelectAll->hide();
        FPackage->btnSelectNone->hide();
    }
    void SetOptions(TDataConvertModel* options) override {
        FMap = options ? &CheckedCast<TNToNItemMapOptions>(*options) : nullptr;
    }
    QTableWidget& Grid() const { return *FPackage->grdTables; }
    // Relies on every row having a source item, which SetItems creates.
    QString Name(int row) const { return Grid().item(row, ColSource)->text(); }
    // Setting the count to 0 first drops all old cells, so a list of the same length still gets
    // fresh items. Every new row starts checked, with a "Map Fields..." cell as the click target
    // and empty result and record cells.
    void SetItems(const QStringList& names) {
        Grid().setRowCount(0);
        Grid().setRowCount(int(names.size()));
        for (int row = 0; row < names.size(); ++row) {
            Grid().setItem(row, ColInclude, NewCheckItem(true));
            Grid().setItem(row, ColSource, NewReadOnlyItem(names[row]));
            Grid().setItem(row, ColFields, NewReadOnlyItem(QStringLiteral("Map Fields...")));
            Grid().setItem(row, ColResult, NewReadOnlyItem({}));
            Grid().setItem(row, ColRows, NewReadOnlyItem({}));
        }
    }
    // On an empty grid the names become the rows, all checked. Otherwise the rows stay as they
    // are, and a row is checked only if its name is in the list, compared with case.
    void CheckItems(const QStringList& names) {
        if (Grid().rowCount() == 0) {
            SetItems(names);
            return;
        }
        for (int row = 0; row < Grid().rowCount(); ++row)
            SetChecked(Grid(), row, ColInclude, names.contains(Name(row)));
    }
    QStringList CheckedItems() const {
        QStringList names;
        for (int row = 0; row < Grid().rowCount(); ++row) {
            if (IsChecked(Grid(), row, ColInclude))
                names << Name(row);
        }
        return names;
    }
    // Writes only the checked rows, each marked selected and with no destination.
    // TDestColumn::SaveOptions also assigns the whole list, so each overwrites the other's result.
    void SaveOptions() override {
        TItemMapItems items;
        for (const QString& name : CheckedItems())
            items << TItemMapItem{true, name, {}};
        FMap->Items() = items;
    }
    // Checks rows named in the saved items, whatever their Selected flag. TDestColumn::LoadOptions
    // matches names without case and applies that flag.
    void LoadOptions() override {
        QStringList names;
        for (const TItemMapItem& item : FMap->Items())
            names << item.SourceName;
        CheckItems(names);
    }
    bool IsValid() override {
        if (CheckedItems().isEmpty())
            return Refuse(Grid(), QStringLiteral("please select items"), -1);
        return true;
    }

private:
    TItemMapUIPackage* FPackage = nullptr;
    TNToNItemMapOptions* FMap = nullptr;
};

// Column 2: the destination table of each row.
class TNToNItemMapController::TDestColumn : public TDataConvertController {
public:
    // Puts the drop-down delegate on the destination column and hides the result and rows columns.
    // The first list comes from the default schema of the target dictionary, when there is one;
    // otherwise the list stays empty until ReloadDestList.
    void InitUI() override {
        FPackage = &CastUIPackage<TItemMapUIPackage>(UIPackage());
        FList = new TListColumnDelegate(Grid(), ColDest);
        Grid().setColumnHidden(ColResult, true);
        Grid().setColumnHidden(ColRows, true);
        if (TDBDictionary* dictionary = DictionaryOf(TSessionSide::Target))
            FillDestList(dictionary->GetTableNames(dictionary->GetDefaultSchema()));
    }
    void SetOptions(TDataConvertModel* options) override {
        FMap = options ? &CheckedCast<TNToNItemMapOptions>(*options) : nullptr;
    }
    QTableWidget& Grid() const { return *FPackage->grdTables; }
    TTableItemMapDestColumnOptions& Columns() const {
        return CheckedCast<TTableItemMapDestColumnOptions>(FMap->DestColumnOptions());
    }
    // Takes the names by value so it can append ToBeCreated(), which keeps the placeholder as the
    // last entry; SetRowDest relies on this.
    void FillDestList(QStringList names) {
        names << ToBeCreated();
        FList->SetItems(names);
    }
    // Refreshes the destination set's schema container before reading its table names, so the list
    // reflects the current target.
    void ReloadDestList() {
        auto& container = CheckedCast<TSchemaContainOptions>(
            CheckedCast<TNItemDestSetOptions>(*FMap->DestSet()).Container());
        container.Refresh();
        FillDestList(container.TableNames);
    }
    // For each row, it first looks for the source's base name, then for the name the dest column
    // options would create for it, both without case. Every row gets checked. A miss, or a hit on
    // the placeholder itself, picks the ToBeCreated entry. For example, "C:\in\Orders.csv" against
    // the list {"orders", ToBeCreated} picks index 0.
    void SetDefaultDests() {
        if (Grid().rowCount() == 0 || FList->Items().isEmpty())
            return;
        for (int row = 0; row < Grid().rowCount(); ++row) {
            const QString base = BaseName(Grid().item(row, ColSource)->text());
            int found = IndexOfText(FList->Items(), base, Qt::CaseInsensitive);
            if (found < 0)
                found = IndexOfText(FList->Items(), Columns().CreatedName(base), Qt::CaseInsensitive);
            SetChecked(Grid(), row, ColInclude, true);
            // indexOf is case-sensitive here, and finds the exact entry that FillDestList
            // appended.
            if (found < 0 || IsToBeCreated(FList->Items()[found]))
                found = int(FList->Items().indexOf(ToBeCreated()));
            FList->SetCellIndex(row, found);
        }
    }
    // A name not yet listed is inserted just before the last entry, which keeps ToBeCreated last;
    // this needs a non-empty list. The selection then matches without case, so an existing entry
    // that differs only in case is reused.
    void SetRowDest(int row, const QString& name) {
        if (!FList->Items().contains(name, Qt::CaseInsensitive)) {
            QStringList items = FList->Items();
            items.insert(items.size() - 1, name);
            FList->SetItems(items);
        }
        FList->SetCellText(row, name, Qt::CaseInsensitive);
    }
    // Empty when the cell holds -1 or an index out of range.
    QString RowDest(int row) const { return FList->CellText(row); }
    // After a conversion, a checked row still on ToBeCreated takes the destination name stored in
    // the item with the same index, if that name is real. The match is by index, not by source
    // name, so it relies on the items following grid order, as SaveOptions writes them.
    void ApplyCreatedTables() {
        for (int row = 0; row < Grid().rowCount(); ++row) {
            if (IsChecked(Grid(), row, ColInclude) && IsToBeCreated(RowDest(row)) &&
                row < FMap->Items().size() && !FMap->Items()[row].DestName.isEmpty() &&
                !IsToBeCreated(FMap->Items()[row].DestName))
                SetRowDest(row, FMap->Items()[row].DestName);
        }
    }
    // Writes every row, checked or not, in grid order, with the text of its chosen destination;
    // that order is what ApplyCreatedTables depends on.
    void SaveOptions() override {
        TItemMapItems items;
        for (int row = 0; row < Grid().rowCount(); ++row)
            items << TItemMapItem{IsChecked(Grid(), row, ColInclude),
                                  Grid().item(row, ColSource)->text(), RowDest(row)};
        FMap->Items() = items;
    }
    // A row without a saved item, matched by name without case, is unchecked. A saved ToBeCreated
    // becomes the source's own name when the list has a table of that name, and a saved name
    // missing from the list falls back to ToBeCreated. For example, the item {Orders, ToBeCreated}
    // with the list {"orders", ToBeCreated} selects "orders".
    void LoadOptions() override {
        for (int row = 0; row < Grid().rowCount(); ++row) {
            const QString source = Grid().item(row, ColSource)->text();
            const TItemMapItem* found = nullptr;
            for (const TItemMapItem& item : FMap->Items()) {
                if (item.SourceName.compare(source, Qt::CaseInsensitive) == 0) {
                    found = &item;
                    break;
                }
            }
            if (!found) {
                SetChecked(Grid(), row, ColInclude, false);
                continue;
            }
            SetChecked(Grid(), row, ColInclude, found->Selected);
            QString dest = found->DestName;
            if (IsToBeCreated(dest) && FList->Items().contains(source, Qt::CaseInsensitive))
                dest = source;
            if (!FList->Items().contains(dest, Qt::CaseInsensitive))
                dest = ToBeCreated();
            FList->SetCellText(row, dest, Qt::CaseInsensitive);
        }
    }
    // Every checked row needs some entry chosen, and ToBeCreated counts as a choice. Messages
    // number rows from 1.
    bool IsValid() override {
        bool any = false;
        for (int row = 0; row < Grid().rowCount(); ++row) {
            if (!IsChecked(Grid(), row, ColInclude))
                continue;
            any = true;
            if (FList->CellIndex(row) < 0)
                return Refuse(Grid(), QStringLiteral("please config dest table #") +
                                          QString::number(row + 1), row);
        }
        if (!any)
            return Refuse(Grid(), QStringLiteral("please select tables"), -1);
        return true;
    }

private:
    TItemMapUIPackage* FPackage = nullptr;
    TNToNItemMapOptions* FMap = nullptr;
    TListColumnDelegate* FList = nullptr;
};

// Column 3: the column map of each row, kept by source table name.
class TNToNItemMapController::TFieldsColumn : public TDataConvertController {
public:
    // Keeps references to its sibling columns. The parent constructs them before this object,
    // destroys them after it, and owns all three.
    TFieldsColumn(TSourceColumn& sourceColumn, TDestColumn& destColumn)
        : FSourceColumn(sourceColumn), FDestColumn(destColumn) {}
    void InitUI() override {
        FPackage = &CastUIPackage<TItemMapUIPackage>(UIPackage());
        // Only clicks on the Fields column react. A ToBeCreated row gets a message instead of the
        // map dialog, because there is no target table to map against yet.
        QObject::connect(&Grid(), &QTableWidget::cellClicked, &Grid(), [this](int row, int column) {
            if (column != ColFields)
                return;
            if (IsToBeCreated(FDestColumn.RowDest(row))) {
                ShowWizardMessage(
                    QStringLiteral("You need choice a destination item before config fields."));
                return;
            }
            RunGuarded([this, row] { ConfigRowFields(row); });
        });
    }
    // Hands the mapper the saved field maps list whenever options are given.
    void SetOptions(TDataConvertModel* options) override {
        FMap = options ? &CheckedCast<TNToNItemMapOptions>(*options) : nullptr;
        if (!FMap)
            return;
        FMapper.SetSavedMaps(&Maps());
    }
    QTableWidget& Grid() const { return *FPackage->grdTables; }
    TNameValueList& Maps() const {
        return CheckedCast<TTableItemMapDestColumnOptions>(FMap->DestColumnOptions()).FieldsMaps;
    }
    // True only for a real listed table, not for an empty cell or ToBeCreated.
    bool HasDest(int row) const {
        const QString dest = FDestColumn.RowDest(row);
        return !dest.isEmpty() && !IsToBeCreated(dest);
    }
    // Selects the source item by the row's name, or by the row index when the choice does not
    // contain that name. It then configures the destination set with the row's target and the
    // source's proposed name, and points the mapper at both. MapRowByDefault and ConfigRowFields
    // call this before using the mapper.
    void PrepareRowItem(int row) {
        auto& sourceSet = CheckedCast<TNItemSourceSetOptions>(*FMap->SourceSet());
        const int index = sourceSet.Choice().IndexOfItem(FSourceColumn.Name(row));
        sourceSet.SelectItem(index >= 0 ? index : row);
        FMap->DestSet()->ConfigureItem({FDestColumn.RowDest(row), sourceSet.SourceOptions().ProposedDestName});
        FMapper.SetOptions(&sourceSet.SourceOptions(), &FMap->DestSet()->DestOptions());
    }
    // Stores the mapper's text under the source table name, so a map follows its table rather than
    // its row.
    void StoreRowMap(int row) {
        if (HasDest(row))
            Maps().SetValue(FSourceColumn.Name(row), FMapper.GetMapText());
    }
    void MapRowByDefault(int row) {
        if (!HasDest(row))
            return;
        PrepareRowItem(row);
        FMapper.PrepareDefaultMap();
        StoreRowMap(row);
    }
    // Runs after rows or destinations change, and rebuilds the default map for every row with a
    // destination, checked or not.
    void MapAllRowsByDefault() {
        for (int row = 0; row < Grid().rowCount(); ++row)
            MapRowByDefault(row);
    }
    // Stores the map only when the dialog's Execute returns true; otherwise the saved map is left
    // as it was.
    void ConfigRowFields(int row) {
        PrepareRowItem(row);
        if (FMapper.Execute(FSourceColumn.Name(row)))
            StoreRowMap(row);
    }
    // Only rows with a destination and no saved map get a default map, so maps loaded from options
    // are kept.
    void LoadOptions() override {
        for (int row = 0; row < Grid().rowCount(); ++row) {
            if (HasDest(row) && Maps().Value(FSourceColumn.Name(row)).isEmpty())
                MapRowByDefault(row);
        }
    }
    // Unchecked rows and rows without a destination are skipped. A map is entries joined by '|',
    // each entry being fields joined by ';'. An entry whose field 0 is "-1" or "true" (any case)
    // must have non-empty fields 1 and 2. For example, "true;ID;ID|false;X;" passes, while
    // "-1;Name;" is refused as field #1 Name.
    bool IsValid() override {
        for (int row = 0; row < Grid().rowCount(); ++row) {
            if (!IsChecked(Grid(), row, ColInclude) || !HasDest(row))
                continue;
            const QString name = FSourceColumn.Name(row);
            const QString prefix = QStringLiteral("please config table #") +
                                   QString::number(row + 1) + QLatin1Char(' ') + name;
            if (!Maps().Contains(name))
                return Refuse(Grid(), prefix + QStringLiteral(" fields"), row);
            const QStringList entries = Maps().Value(name).split(QLatin1Char('|'));
            for (int j = 0; j < entries.size(); ++j) {
                const QStringList parts = entries[j].split(QLatin1Char(';'));
                const bool included = parts.value(0) == QLatin1String("-1") ||
                                      parts.value(0).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                if (included && (parts.value(1).isEmpty() || parts.value(2).isEmpty()))
                    return Refuse(Grid(), prefix + QStringLiteral(" field #") +
                                              QString::number(j + 1) + QLatin1Char(' ') +
                                              parts.value(1), row);
            }
        }
        return true;
    }
    TFieldsMapper& Mapper() { return FMapper; }

private:
    TSourceColumn& FSourceColumn;
    TDestColumn& FDestColumn;
    TItemMapUIPackage* FPackage = nullptr;
    TNToNItemMapOptions* FMap = nullptr;
    TFieldsMapper FMapper;
};

// The member declaration order builds the source and dest columns first, which TFieldsColumn needs
// because it takes references to them. The sub-controllers are registered in the order source,
// dest, fields.
TNToNItemMapController::TNToNItemMapController(const TConvertTypeOptions&)
    : FSourceColumn(std::make_unique<TSourceColumn>()), FDestColumn(std::make_unique<TDestColumn>()),
      FFieldsColumn(std::make_unique<TFieldsColumn>(*FSourceColumn, *FDestColumn)) {
    AddSubController(*FSourceColumn);
    AddSubController(*FDestColumn);
    AddSubController(*FFieldsColumn);
}

TNToNItemMapController::~TNToNItemMapController() = default;

// Each column keeps its own pointer to the same options, so all four must be given the same model.
void TNToNItemMapController::SetOptions(TDataConvertModel* options) {
    TItemMapController::SetOptions(options);
    FSourceColumn->SetOptions(options);
    FDestColumn->SetOptions(options);
    FFieldsColumn->SetOptions(options);
}

// All three columns bind the same package. The column config records where name, result, records
// and target sit in this grid.
void TNToNItemMapController::InitUIForSubControllers() {
    auto& package = CastUIPackage<TItemMapUIPackage>(UIPackage());
    FSourceColumn->BindUIPackage(&package);
    FDestColumn->BindUIPackage(&package);
    FFieldsColumn->BindUIPackage(&package);
    package.ColumnConfig = TItemMapColumnConfig{ColSource, ColResult, ColRows, ColDest};
}

// Does nothing unless the options are N-to-N map options with an N-item source set. Rebuilding the
// rows resets every check and destination, so default destinations come next, and maps are made
// from those.
void TNToNItemMapController::SourceChanged() {
    auto* map = dynamic_cast<TNToNItemMapOptions*>(Options());
    auto* sourceSet = map ? dynamic_cast<TNItemSourceSetOptions*>(map->SourceSet()) : nullptr;
    if (!sourceSet)
        return;
    FSourceColumn->SetItems(sourceSet->Choice().GetItems());
    FDestColumn->SetDefaultDests();
    FFieldsColumn->MapAllRowsByDefault();
}

// Same order as SourceChanged, but the rows are kept and only the destination list is reloaded.
void TNToNItemMapController::DestChanged() {
    FDestColumn->ReloadDestList();
    FDestColumn->SetDefaultDests();
    FFieldsColumn->MapAllRowsByDefault();
}

// Replaces ToBeCreated on the grid with the names recorded for created tables.
void TNToNItemMapController::ConvertFinished() {
    FDestColumn->ApplyCreatedTables();
}

void TNToNItemMapController::ConfigRowFields(int row) {
    FFieldsColumn->ConfigRowFields(row);
}

TFieldsMapper& TNToNItemMapController::FieldsMapper() const {
    return FFieldsColumn->Mapper();
}
