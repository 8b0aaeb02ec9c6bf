/*
 * Holds the one replaceable way to show a statement, and provides two helpers for string grids.
 * ShowSqlInWindow uses the hook when one is set and otherwise opens a modal SQL window on that
 * side's factory. The grid helpers size a column and paint the header row and column.
 */
#include "ui/wizard/UWizardHooks.h"

#include "ui/main/USqlForm.h"

#include <QApplication>
#include <QTableWidget>

namespace {
TShowSqlHook& ShowSqlHook() {
    // A single hook, created on first use, shared by every caller.
    static TShowSqlHook hook;
    return hook;
}
} // namespace

void SetShowSqlHook(TShowSqlHook hook) {
    ShowSqlHook() = std::move(hook);
}

void ShowSqlInWindow(TSessionSide side, const QString& sql) {
    if (ShowSqlHook()) {
        ShowSqlHook()(side, sql);
        return;
    }
    // With no factory for the side, nothing is shown.
    if (TDBObjectFactory* factory = DBFactoryOf(side))
        TSqlForm::ShowModal(*factory, sql, QApplication::activeWindow());
}

void FitColumnWidth(QTableWidget& grid, int column, const QString& text) {
    const int width = grid.columnWidth(column);
    // pointSize is -1 for a font set in pixels, hence the floor of 1; a 9-point font and a
    // 20-character text give 180.
    const int wanted = qMax(1, grid.font().pointSize()) * int(text.size());
    // A 250-wide column is cut to 200; a 100-wide column with 180 wanted grows to 180.
    if (width > 200)
        grid.setColumnWidth(column, 200);
    else if (wanted > width)
        grid.setColumnWidth(column, wanted);
}

void MarkFixedCells(QTableWidget& grid) {
    if (grid.rowCount() == 0)
        return;
    const QBrush fixed = grid.palette().button();
    for (int column = 0; column < grid.columnCount(); ++column) {
        // Empty cells have no item, so one is created to carry the background.
        if (!grid.item(0, column))
            grid.setItem(0, column, new QTableWidgetItem());
        grid.item(0, column)->setBackground(fixed);
    }
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (!grid.item(row, 0))
            grid.setItem(row, 0, new QTableWidgetItem());
        grid.item(row, 0)->setBackground(fixed);
    }
}
