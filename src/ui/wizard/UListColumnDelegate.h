#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class QTableWidget;

// A grid column whose cell keeps the index of an entry of the column's item list
// (-1 for none) and shows the entry; edited through a drop-down list.
class TListColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TListColumnDelegate(QTableWidget& grid, int column);

    void SetItems(const QStringList& items);
    const QStringList& Items() const { return FItems; }
    void AddItem(const QString& item);
    int CellIndex(int row) const;
    void SetCellIndex(int row, int index);
    // The entry of the cell; empty for -1 or an index out of range.
    QString CellText(int row) const;
    // Selects the entry equal to the text (case-insensitively when asked); -1 when absent.
    void SetCellText(int row, const QString& text, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

Q_SIGNALS:
    // The user chose an entry in a cell.
    void Chosen(int row, const QString& text) const;

private:
    QTableWidget& FGrid;
    int FColumn;
    QStringList FItems;
};

int IndexOfText(const QStringList& list, const QString& text, Qt::CaseSensitivity cs);

// A check box cell of a grid.
class QTableWidgetItem;
QTableWidgetItem* NewCheckItem(bool checked);
QTableWidgetItem* NewReadOnlyItem(const QString& text);
bool IsChecked(const QTableWidget& grid, int row, int column);
void SetChecked(QTableWidget& grid, int row, int column, bool checked);
