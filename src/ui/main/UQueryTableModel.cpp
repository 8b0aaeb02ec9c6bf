/*
 * Holds the rows of an owned query for a grid, pulling FetchRows rows at a time from its cursor.
 * SetQuery replaces the query and the headers, then reads the first batch; the view asks
 * canFetchMore/fetchMore for more as it scrolls. Close ends the cursor, which makes canFetchMore
 * false while the rows already read stay shown.
 */
#include "ui/main/UQueryTableModel.h"

#include "platform/UPgQuery.h"

#include <QBrush>
#include <QPalette>

TQueryTableModel::TQueryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

TQueryTableModel::~TQueryTableModel() = default;

void TQueryTableModel::SetQuery(std::unique_ptr<TPgQuery> query) {
    beginResetModel();
    // The model owns the query, so the query given before is destroyed here.
    FQuery = std::move(query);
    FRows.clear();
    FHeaders.clear();
    if (FQuery) {
        for (const TPgField& field : FQuery->Fields())
            FHeaders << field.Name;
    }
    endResetModel();
    // Reads the first batch. A null or inactive query makes this do nothing.
    fetchMore();
}

void TQueryTableModel::Close() {
    if (FQuery)
        FQuery->Close();
}

QString TQueryTableModel::Value(int row, int column) const {
    // A cell out of range gives a null QString, the same as a NULL value.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return FRows[row][column];
}

int TQueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TQueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FHeaders.size());
}

QVariant TQueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const QString& value = FRows[index.row()][index.column()];
    if (role == Qt::DisplayRole)
        return value.isNull() ? QStringLiteral("(null)") : value;
    if (role == Qt::ForegroundRole && value.isNull())
        return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
    // Only values longer than 60 characters get a tooltip, cut to 2000 characters.
    if (role == Qt::ToolTipRole && value.size() > 60)
        return value.left(2000);
    return {};
}

QVariant TQueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return FHeaders.value(section);
    return section + 1;
}

bool TQueryTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && FQuery && FQuery->IsActive() && !FQuery->Eof();
}

void TQueryTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    std::vector<std::vector<QString>> rows;
    const int columns = columnCount();
    while (rows.size() < FetchRows && !FQuery->Eof()) {
        std::vector<QString> row(columns);
        for (int column = 0; column < columns; ++column)
            row[column] = FQuery->IsNull(column) ? QString() : FQuery->Value(column);
        rows.push_back(std::move(row));
        FQuery->Next();
    }
    if (rows.empty())
        return;
    const int first = rowCount();
    // All gathered rows are inserted at once after the current last row, as one insert for the
    // view.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (auto& row : rows)
        FRows.push_back(std::move(row));
    endInsertRows();
}
