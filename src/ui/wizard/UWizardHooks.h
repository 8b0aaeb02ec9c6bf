#pragma once

#include "session/USessionDB.h"

#include <QString>
#include <functional>

// What the wizard pages ask of the main window: show a statement's rows in an SQL
// window on one side. The main window may set where; without a hook a modal SQL
// window runs the statement.
using TShowSqlHook = std::function<void(TSessionSide side, const QString& sql)>;
void SetShowSqlHook(TShowSqlHook hook);
void ShowSqlInWindow(TSessionSide side, const QString& sql);

// A grid column grows to fit a text, up to 200 wide.
class QTableWidget;
void FitColumnWidth(QTableWidget& grid, int column, const QString& text);
// Row 0 (column names) and column 0 (row numbers) of a string grid look like headers.
void MarkFixedCells(QTableWidget& grid);
