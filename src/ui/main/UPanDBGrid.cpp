/*
 * Implements a table view whose copy follows how the user last selected: presses on the column
 * header, the row indicator, a cell or the corner each record a mode with its row or column.
 * CopyText reads that record and builds tab-separated, CR LF-ended text from the model's edit-role
 * values, fetching every remaining row first for column and all copies. A new model clears the
 * record, and the delegate keeps NULL cells NULL unless the user types.
 */
#include "ui/main/UPanDBGrid.h"

#include "ui/main/UQueryModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {
const QString LineEnd = QStringLiteral("\r\n");
const QChar Tab = QLatin1Char('\t');

// Editing a NULL cell starts empty with "NULL" greyed in it; leaving it untyped keeps
// NULL, while typed-then-deleted text writes empty text.
class TNullAwareDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base call runs first so the editor holds the cell's edit text; the NULL placeholder
    // shows only while that text is empty.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QStyledItemDelegate::setEditorData(editor, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setPlaceholderText(IsNull(index) ? QStringLiteral("NULL") : QString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // isModified turns true on any typing, even when the text is then deleted, so only an
        // untouched editor on a NULL cell skips the write.
        if (line && IsNull(index) && !line->isModified())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    static bool IsNull(const QModelIndex& index) {
        return index.data(TQueryModel::NullRole).toBool();
    }
};
} // namespace

TPanDBGrid::TPanDBGrid(QWidget* parent) : QTableView(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new TNullAwareDelegate(this));
    // Rows are one line high: a wrapped value would show only its first words.
    setWordWrap(false);
    verticalHeader()->setMinimumWidth(IndicatorWidth);
    // Row height is the font's line height plus 6 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int column) { SetSelectMode(TGridSelectMode::Column, -1, column); });
    connect(verticalHeader(), &QHeaderView::sectionPressed, this,
            [this](int row) { SetSelectMode(TGridSelectMode::Row, row, -1); });
    connect(this, &QTableView::pressed, this, [this](const QModelIndex& index) {
        SetSelectMode(TGridSelectMode::Cell, index.row(), index.column());
        Q_EMIT CellClicked(index.row(), index.column());
    });
    // The corner button selects everything.
    if (auto* corner = findChild<QAbstractButton*>())
        connect(corner, &QAbstractButton::pressed, this,
                [this] { SetSelectMode(TGridSelectMode::All); });
}

TPanDBGrid::~TPanDBGrid() = default;

void TPanDBGrid::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    // A new model drops the old selection record, so CopyText never uses a row or column from the
    // previous data.
    FSelectOptions = {};
}

void TPanDBGrid::SetSelectMode(TGridSelectMode mode, int row, int column) {
    // Brace order follows the struct's fields: Mode, Column, Row.
    FSelectOptions = {mode, column, row};
    setSelectionBehavior(mode == TGridSelectMode::Row ? SelectRows : SelectItems);
    // Without a model the mode is still recorded but nothing is selected; Cell and None leave the
    // selection to the view.
    if (!model())
        return;
    switch (mode) {
    case TGridSelectMode::Column:
        selectColumn(column);
        break;
    case TGridSelectMode::Row:
        selectRow(row);
        break;
    case TGridSelectMode::All:
        selectAll();
        break;
    default:
        break;
    }
}

int TPanDBGrid::CurrentRecNo() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TPanDBGrid::FetchAllRows() {
    // Loops until the model reports nothing more to fetch, so rowCount then covers every row.
    while (model()->canFetchMore(QModelIndex()))
        model()->fetchMore(QModelIndex());
}

QString TPanDBGrid::CellText(int row, int column) const {
    return model()->index(row, column).data(Qt::EditRole).toString();
}

QString TPanDBGrid::RowText(int row) const {
    QStringList values;
    for (int column = 0; column < model()->columnCount(); ++column)
        values << CellText(row, column);
    return values.join(Tab);
}

QString TPanDBGrid::CopyText() {
    QAbstractItemModel* data = model();
    if (!data)
        return {};
    // Row and Cell copies use the current index, not the row stored in FSelectOptions.
    const int current = CurrentRecNo();
    QString text;
    switch (FSelectOptions.Mode) {
    case TGridSelectMode::Column: {
        // A column outside the model gives empty text. For column id with values 1 and 2 the text
        // is id, 1 and 2, each followed by CR LF.
        const int column = FSelectOptions.Column;
        if (column < 0 || column >= data->columnCount())
            return {};
        FetchAllRows();
        text = data->headerData(column, Qt::Horizontal).toString() + LineEnd;
        for (int row = 0; row < data->rowCount(); ++row)
            text += CellText(row, column) + LineEnd;
        break;
    }
    case TGridSelectMode::Row:
        // A row copy has no header and no line end after it.
        if (current >= 0)
            text = RowText(current);
        break;
    case TGridSelectMode::Cell:
        if (currentIndex().isValid())
            text = CellText(current, currentIndex().column());
        break;
    case TGridSelectMode::All: {
        FetchAllRows();
        QStringList titles;
        for (int column = 0; column < data->columnCount(); ++column)
            titles << data->headerData(column, Qt::Horizontal).toString();
        // Titles line first, then each row, every line ending in CR LF.
        text = titles.join(Tab) + LineEnd;
        for (int row = 0; row < data->rowCount(); ++row)
            text += RowText(row) + LineEnd;
        break;
    }
    case TGridSelectMode::None:
        break;
    }
    return text;
}

void TPanDBGrid::CopyToClipboard() {
    // With no recorded selection the clipboard is left untouched.
    if (FSelectOptions.Mode != TGridSelectMode::None)
        QApplication::clipboard()->setText(CopyText());
}
