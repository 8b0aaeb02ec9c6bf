/*
 * Turns one grid column into a drop-down over a string list. Each cell stores its list index under
 * Qt::UserRole and shows the matching text, so the list and the indexes must agree; SetItems
 * resets indexes that the new list cannot hold. Editing goes through a combo box and emits Chosen
 * with the row and text. Free helpers make check cells and read-only cells.
 */
#include "ui/wizard/UListColumnDelegate.h"

#include <QComboBox>
#include <QTableWidget>

TListColumnDelegate::TListColumnDelegate(QTableWidget& grid, int column)
    : QStyledItemDelegate(&grid), FGrid(grid), FColumn(column) {
    grid.setItemDelegateForColumn(column, this);
}

void TListColumnDelegate::SetItems(const QStringList& items) {
    FItems = items;
    for (int row = 0; row < FGrid.rowCount(); ++row)
        SetCellIndex(row, CellIndex(row) < FItems.size() ? CellIndex(row) : -1);
}

void TListColumnDelegate::AddItem(const QString& item) {
    // Existing cells are not redrawn with the new list.
    FItems << item;
}

int TListColumnDelegate::CellIndex(int row) const {
    const QTableWidgetItem* item = FGrid.item(row, FColumn);
    // A missing cell counts as -1.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TListColumnDelegate::SetCellIndex(int row, int index) {
    QTableWidgetItem* item = FGrid.item(row, FColumn);
    if (!item) {
        item = new QTableWidgetItem();
        FGrid.setItem(row, FColumn, item);
    }
    item->setData(Qt::UserRole, index);
    // QStringList::value gives an empty string for -1 or any index out of range.
    item->setData(Qt::DisplayRole, FItems.value(index));
}

QString TListColumnDelegate::CellText(int row) const {
    return FItems.value(CellIndex(row));
}

void TListColumnDelegate::SetCellText(int row, const QString& text, Qt::CaseSensitivity cs) {
    // The first match wins; no match stores -1.
    SetCellIndex(row, IndexOfText(FItems, text, cs));
}

int IndexOfText(const QStringList& list, const QString& text, Qt::CaseSensitivity cs) {
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].compare(text, cs) == 0)
            return i;
    }
    return -1;
}

QWidget* TListColumnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->addItems(FItems);
    return box;
}

void TListColumnDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // An index of -1 leaves the combo with nothing selected.
    static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(Qt::UserRole).toInt());
}

void TListColumnDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    const int chosen = static_cast<QComboBox*>(editor)->currentIndex();
    model->setData(index, chosen, Qt::UserRole);
    model->setData(index, FItems.value(chosen), Qt::DisplayRole);
    // Chosen is emitted only after the model holds the new index and text.
    Q_EMIT Chosen(index.row(), FItems.value(chosen));
}

QTableWidgetItem* NewCheckItem(bool checked) {
    auto* item = new QTableWidgetItem();
    // Checkable and enabled, but neither editable nor selectable.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTableWidgetItem* NewReadOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

bool IsChecked(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item && item->checkState() == Qt::Checked;
}

void SetChecked(QTableWidget& grid, int row, int column, bool checked) {
    // Creates the check cell when the row has none.
    if (QTableWidgetItem* item = grid.item(row, column))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    else
        grid.setItem(row, column, NewCheckItem(checked));
}
