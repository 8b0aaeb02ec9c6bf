/*
 * Drives the column-map grid between source columns and destination fields. The view wires the
 * select buttons, the map-columns switch and Include-cell edits to change notifications, and it
 * validates the checked rows. The table controller fills the grid from the source's column names,
 * fills the destination list, then maps by name. SaveOptions writes the checked rows as selected
 * positions and as destination columns in row order, and LoadOptions reads them back in that same
 * order, so the two must stay in step. GetMapText and SetMapText carry the same grid as text for
 * the fields dialog.
 */
#include "ui/wizard/UFieldMapControllers.h"

#include "engine/UDBTableStruct.h"
#include "session/UColumnMap.h"
#include "session/UDestOptions.h"
#include "session/USourceOptions.h"
#include "session/UTableDestOptions.h"
#include "ui/wizard/UListColumnDelegate.h"
#include "ui/wizard/UMapUIPackages.h"
#include "ui/wizard/UWizardPrompt.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

TFieldMapView::TFieldMapView(TFieldMapUIPackage& package) : FPackage(package) {
    connect(FPackage.btnSelectAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(FPackage.btnSelectNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
    if (FPackage.cbMapColumns) {
        connect(FPackage.cbMapColumns, &QCheckBox::toggled, this, [this](bool checked) {
            // Hides the grid and both select buttons when columns are not mapped, which matches
            // IsValid passing at once in that case.
            for (QWidget* widget : {static_cast<QWidget*>(FPackage.grdFields),
                                    static_cast<QWidget*>(FPackage.btnSelectAll),
                                    static_cast<QWidget*>(FPackage.btnSelectNone)})
                widget->setVisible(checked);
        });
        RegisterControlEvent(FPackage.cbMapColumns);
    }
    Grid().setColumnCount(ColCount);
    // NULLIF stays hidden, but the fill methods still create its cells in every row.
    Grid().setColumnHidden(ColNullIf, true);
    // Only Include toggles count as a change; edits in other columns raise no DoChange here.
    connect(&Grid(), &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == ColInclude)
            DoChange(&Grid());
    });
    RegisterControlEvent(&Grid());
    // An empty list hides the format column from the start.
    SetFormatList({});
}

QTableWidget& TFieldMapView::Grid() const {
    return *FPackage.grdFields;
}

void TFieldMapView::SetFormatList(const QStringList& formats) {
    Grid().setColumnHidden(ColFormat, formats.isEmpty());
}

void TFieldMapView::CheckAll(bool checked) {
    {
        // Blocks itemChanged so checking many rows does not call DoChange once per row; a single
        // DoChange follows after the blocker ends at the closing brace.
        const QSignalBlocker blocker(Grid());
        for (int row = 0; row < Grid().rowCount(); ++row)
            SetChecked(Grid(), row, ColInclude, checked);
    }
    Grid().viewport()->update();
    DoChange(&Grid());
}

bool TFieldMapView::Included(int row) const {
    return IsChecked(Grid(), row, ColInclude);
}

bool TFieldMapView::MapColumns() const {
    return !FPackage.cbMapColumns || FPackage.cbMapColumns->isChecked();
}

bool TFieldMapView::IsValid() {
    // With column mapping off there is nothing to check.
    if (!MapColumns())
        return true;
    const int rows = Grid().rowCount();
    auto refuse = [this](const QString& message, int row) {
        RefuseInput(message, &Grid());
        if (row >= 0)
            Grid().selectRow(row);
        return false;
    };
    // Three checks, in order: at least one row is checked, every checked row has a destination,
    // and no two checked rows share one; the first failure names and selects the offending row.
    bool any = false;
    for (int row = 0; row < rows; ++row)
        any = any || Included(row);
    if (!any)
        return refuse(QStringLiteral("please select table fields."), -1);
    for (int row = 0; row < rows; ++row) {
        if (Included(row) && GetDestField(row).isEmpty())
            return refuse(QStringLiteral("please config field #") + QString::number(row + 1), row);
    }
    // Visits every ordered pair. With rows 2 and 5 on the same field, i=1 and j=4 match first, so
    // the message names field #5 and field #2 and selects the fifth row.
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < rows; ++j) {
            if (i != j && Included(i) && Included(j) && GetDestField(i) == GetDestField(j))
                return refuse(QStringLiteral("field #%1 should not same as field #%2 please change it.")
                                  .arg(j + 1)
                                  .arg(i + 1),
                              j);
        }
    }
    return true;
}

TTableFieldMapView::TTableFieldMapView(TFieldMapUIPackage& package)
    : TFieldMapView(package), FDestColumn(new TListColumnDelegate(Grid(), ColDest)) {}

QString TTableFieldMapView::GetDestField(int row) const {
    // Empty when the cell's index is -1 or past the end of the list.
    return FDestColumn->CellText(row);
}

void TTableFieldMapView::SetDestField(int row, const QString& field) {
    // Text that is not in the list stores index -1, so the cell shows empty.
    FDestColumn->SetCellText(row, field);
}

// ---- table map

void TTableFieldMapController::InitUI() {
    SetView(std::make_unique<TTableFieldMapView>(CastUIPackage<TFieldMapUIPackage>(UIPackage())));
    // Dates travel between two databases as the source writes them: no format to choose.
    MapView().SetFormatList({});
}

TTableFieldMapView& TTableFieldMapController::MapView() const {
    return static_cast<TTableFieldMapView&>(*View());
}

QStringList TTableFieldMapController::DestFieldNames() const {
    // A table destination offers its table's fields, other destinations offer their column names,
    // and without a destination the list is empty.
    if (auto* table = dynamic_cast<TTableDestOptions*>(FDest))
        return table->TableStruct().AllFieldNames;
    return FDest ? FDest->DestColumnNames : QStringList();
}

void TTableFieldMapController::FillSourceColumns() {
    QTableWidget& grid = MapView().Grid();
    // Signals are blocked so rebuilding the rows fires no Include changes.
    const QSignalBlocker blocker(grid);
    // Clearing to zero rows first drops every old item, so no earlier mapping survives a refill.
    grid.setRowCount(0);
    const QStringList names = FSource ? FSource->AllColumnNames : QStringList();
    grid.setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        // Every source column starts checked and unmapped, with index -1.
        grid.setItem(row, TFieldMapView::ColInclude, NewCheckItem(true));
        grid.setItem(row, TFieldMapView::ColSource, NewReadOnlyItem(names[row]));
        MapView().DestColumn().SetCellIndex(row, -1);
        grid.setItem(row, TFieldMapView::ColFormat, new QTableWidgetItem());
        grid.setItem(row, TFieldMapView::ColNullIf, new QTableWidgetItem());
    }
}

void TTableFieldMapController::FillDestFields() {
    MapView().DestColumn().SetItems(DestFieldNames());
}

namespace {
// Replaces '.', ':', '\' and '/' with underscores, e.g. "dbo.Order:1" becomes "dbo_Order_1".
QString MakeSafeName(QString name) {
    for (const QChar c : {QLatin1Char('.'), QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('/')})
        name.replace(c, QLatin1Char('_'));
    return name;
}
} // namespace

void TTableFieldMapController::AutoMap() {
    const QStringList fields = DestFieldNames();
    QTableWidget& grid = MapView().Grid();
    const int rows = grid.rowCount();
    // Does nothing without destination fields or rows, or when the grid has more rows than the
    // source has columns.
    if (fields.isEmpty() || rows == 0 || !FSource || FSource->AllColumnNames.size() < rows)
        return;
    const QSignalBlocker blocker(grid);
    for (int row = 0; row < rows; ++row) {
        const QString name = grid.item(row, TFieldMapView::ColSource)->text().trimmed();
        QString field;
        // For each row: the exact name, then its underscored form, then, only when the counts
        // match, the field at the same position; otherwise the row is left unmapped. E.g. source
        // "a.b" with fields {"a_b","c"} maps to "a_b". Earlier choices are overwritten.
        if (fields.contains(name))
            field = name;
        else if (fields.contains(MakeSafeName(name)))
            field = MakeSafeName(name);
        else if (fields.size() == rows)
            field = fields[row];
        MapView().SetDestField(row, field);
        // Any format typed earlier is cleared on every remap.
        grid.item(row, TFieldMapView::ColFormat)->setText(QString());
    }
}

void TTableFieldMapController::SourceChanged() {
    Remap();
}

void TTableFieldMapController::DestChanged() {
    Remap();
}

void TTableFieldMapController::Remap() {
    FillSourceColumns();
    FillDestFields();
    AutoMap();
}

void TTableFieldMapController::SaveOptions() {
    // When either side is missing nothing is saved and the options stay as they were.
    if (!FSource || !FDest)
        return;
    FSource->MapColumns = MapView().MapColumns();
    if (!FSource->MapColumns)
        return;
    QStringList positions;
    QStringList names;
    // Destination columns are rebuilt from scratch, and the k-th added column pairs with the k-th
    // selected position; LoadOptions relies on this order.
    FDest->ClearColumns();
    QTableWidget& grid = MapView().Grid();
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (!MapView().Included(row))
            continue;
        // Positions are grid row numbers as text, e.g. checked rows 0 and 2 give "0" and "2".
        positions << QString::number(row);
        names << grid.item(row, TFieldMapView::ColSource)->text();
        // No NULLIF column is offered: a value is never turned into NULL.
        FDest->AddColumn({MapView().GetDestField(row), {}, {}, {}});
    }
    FSource->SetSelection(positions, names);
}

void TTableFieldMapController::LoadOptions() {
    if (!FSource || !FDest)
        return;
    SUSPEND_VIEW_EVENTS();
    FillSourceColumns();
    FillDestFields();
    const QList<TDestField> fields = FDest->DestFields();
    QTableWidget& grid = MapView().Grid();
    int k = 0;
    for (int row = 0; row < grid.rowCount(); ++row) {
        // An empty selection includes every row. Included rows take saved fields in order: with
        // selection {"0","2"} and fields [X,Y], row 0 gets X, row 1 gets none and row 2 gets Y.
        const bool included = FSource->SelectedColumns.isEmpty() ||
                              FSource->SelectedColumns.contains(QString::number(row));
        SetChecked(grid, row, TFieldMapView::ColInclude, included);
        MapView().SetDestField(row, included ? fields.value(k++).Name : QString());
    }
    // With no saved destination fields, each row's default-constructed field gives an empty name,
    // so the rows are mapped by name instead.
    if (fields.isEmpty())
        AutoMap();
}

bool TTableFieldMapController::IsValid() {
    auto* table = dynamic_cast<TTableDestOptions*>(FDest);
    // Checks only a table destination loaded by Update or Upsert with an update key; then some
    // checked row must map to exactly that field.
    if (!table || table->UpdateKey().isEmpty() ||
        !(table->LoadType() == QLatin1String("Update") || table->LoadType() == QLatin1String("Upsert")))
        return true;
    for (int row = 0; row < MapView().Grid().rowCount(); ++row) {
        if (MapView().Included(row) && MapView().GetDestField(row) == table->UpdateKey())
            return true;
    }
    ShowWizardMessage(QStringLiteral("Please check Update Key: ") + table->UpdateKey());
    return false;
}

QString TTableFieldMapController::GetMapText() const {
    QList<TColumnMapEntry> entries;
    QTableWidget& grid = MapView().Grid();
    // Every row is written, checked or not, with its format text and a false last flag.
    for (int row = 0; row < grid.rowCount(); ++row)
        entries << TColumnMapEntry{MapView().Included(row),
                                   grid.item(row, TFieldMapView::ColSource)->text(),
                                   MapView().GetDestField(row),
                                   grid.item(row, TFieldMapView::ColFormat)->text(), false};
    return ColumnMapText(entries);
}

void TTableFieldMapController::SetMapText(const QString& text) {
    // Refills first so the destination list is current, then replaces the rows with the parsed
    // entries; names not in the list show empty.
    FillSourceColumns();
    FillDestFields();
    const QList<TColumnMapEntry> entries = ParseColumnMap(text, {});
    QTableWidget& grid = MapView().Grid();
    const QSignalBlocker blocker(grid);
    // The row count follows the text, not the source's columns.
    grid.setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const TColumnMapEntry& entry = entries[row];
        grid.setItem(row, TFieldMapView::ColInclude, NewCheckItem(entry.Included));
        grid.setItem(row, TFieldMapView::ColSource, NewReadOnlyItem(entry.SourceName));
        MapView().SetDestField(row, entry.DestName);
        grid.setItem(row, TFieldMapView::ColFormat, new QTableWidgetItem(entry.Format));
        grid.setItem(row, TFieldMapView::ColNullIf, new QTableWidgetItem());
    }
}
