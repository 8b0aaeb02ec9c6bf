#pragma once

#include <QTableView>

enum class TGridSelectMode { None, Column, Row, Cell, All };

// How the user last selected in the grid: a column by its title, a row by its
// indicator cell, a cell, or all by the top-left corner.
struct TDBGridSelectOptions {
    TGridSelectMode Mode = TGridSelectMode::None;
    int Column = -1;
    int Row = -1;
};

// A data grid whose copy follows the way the user selected: a column's title and
// values one a line, a row's values joined by tabs, one cell, or everything with
// the titles first. Rows are numbered in the indicator column from 1.
class TPanDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TPanDBGrid(QWidget* parent = nullptr);
    ~TPanDBGrid() override;

    int IndicatorWidth = 30;
    const TDBGridSelectOptions& SelectOptions() const { return FSelectOptions; }
    void SetSelectMode(TGridSelectMode mode, int row = -1, int column = -1);
    // The text a copy puts on the clipboard; column and all copies read every row.
    QString CopyText();
    void CopyToClipboard();
    // The current record's row, -1 when there is none.
    int CurrentRecNo() const;
    void setModel(QAbstractItemModel* model) override;

Q_SIGNALS:
    // A cell was clicked (by mouse), after the selection mode was set.
    void CellClicked(int row, int column);

private:
    void FetchAllRows();
    QString CellText(int row, int column) const;
    QString RowText(int row) const;

    TDBGridSelectOptions FSelectOptions;
};
