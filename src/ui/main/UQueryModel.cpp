/*
 * Holds the rows of a borrowed open query as the server's text, filling them a batch at a time
 * from the query's cursor. SetQuery resets the columns and reads the first batch. After that, the
 * view's canFetchMore/fetchMore calls, or FetchAll, pull FetchRows rows per call until the cursor
 * ends or a read throws; a throw sets FFailed and stops all further fetching. Edits never change a
 * cell directly: setData and RequestNull only emit EditRequested, and the shown value changes when
 * the receiver writes the stored result back with SetValue.
 */
#include "ui/main/UQueryModel.h"

#include "app/UException.h"
#include "platform/UPgQuery.h"

#include <QBrush>
#include <QFont>
#include <QPalette>

TQueryModel::TQueryModel(QObject* parent) : QAbstractTableModel(parent) {}

TQueryModel::~TQueryModel() = default;

void TQueryModel::SetQuery(TPgQuery* query) {
    beginResetModel();
    // Only an active query that returns rows is kept. An inactive or row-less query leaves the
    // model empty, exactly as null does, so canFetchMore and the other methods need no further
    // checks.
    FQuery = query && query->IsActive() && query->ReturnsRows() ? query : nullptr;
    FFieldNames.clear();
    FKinds.clear();
    FRows.clear();
    // A new query clears the failure of the last one and starts read-only until SetEditable is
    // called.
    FFailed = false;
    FEditable = false;
    if (FQuery) {
        for (const TPgField& field : FQuery->Fields()) {
            FFieldNames.push_back(field.Name);
            FKinds.push_back(field.Kind);
        }
    }
    endResetModel();
    // Reads the first batch right after the reset, so a view shows rows without scrolling. With no
    // query, canFetchMore is false and nothing is read.
    if (canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
}

// Loops batch by batch and stops at the cursor's end or at the first failed fetch, because FFailed
// makes canFetchMore false.
void TQueryModel::FetchAll() {
    while (canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
}

void TQueryModel::SetValue(int row, int column, const QString& value) {
    // at() throws std::out_of_range for a row or column outside what has been fetched.
    FRows.at(row).at(column) = value;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

int TQueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TQueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FieldCount();
}

QVariant TQueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QString& value = FRows[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Values are cut to 1000 characters for display only; EditRole and Value give the whole
        // text. A 5000-character value shows its first 1000.
        return value.isNull() ? QStringLiteral("(null)") : value.left(1000);
    case Qt::EditRole:
        return value;
    case NullRole:
        return value.isNull();
    case Qt::ForegroundRole:
        if (value.isNull())
            return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        return {};
    case Qt::FontRole:
        if (value.isNull()) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant TQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < FieldCount() ? FFieldNames[section] : QVariant();
    return section + 1; // record numbers from 1
}

Qt::ItemFlags TQueryModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (FEditable && index.isValid())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TQueryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!FEditable || role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    QString text = value.toString();
    if (text.isNull())
        text = QString(QLatin1String("")); // an editor's empty text, never NULL
    const QString& stored = FRows[index.row()][index.column()];
    // Only a real change is sent: a NULL cell takes any text, even empty, while text equal to the
    // stored value is dropped. The model keeps its value either way and returns false, and the
    // cell changes only when the receiver calls SetValue.
    if (stored.isNull() || text != stored)
        Q_EMIT EditRequested(index.row(), index.column(), text);
    return false;
}

void TQueryModel::RequestNull(const QModelIndex& index) {
    // Sends a null QString, which the receiver reads as NULL. A cell that is already NULL sends
    // nothing.
    if (FEditable && index.isValid() && index.row() < rowCount() &&
        !FRows[index.row()][index.column()].isNull())
        Q_EMIT EditRequested(index.row(), index.column(), QString());
}

bool TQueryModel::canFetchMore(const QModelIndex& parent) const {
    // False for a child index, with no query, after a failed fetch, for a query closed elsewhere,
    // and at the cursor's end.
    return !parent.isValid() && FQuery && !FFailed && FQuery->IsActive() && !FQuery->Eof();
}

void TQueryModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // Rows are gathered first and inserted in one beginInsertRows/endInsertRows block, so the view
    // sees a single insert per batch.
    std::vector<std::vector<QString>> rows;
    try {
        // At most FetchRows rows per call: with 120 rows left, three calls take 50, 50 and then
        // 20.
        while (rows.size() < FetchRows && !FQuery->Eof()) {
            std::vector<QString> row(static_cast<size_t>(FieldCount()));
            for (int column = 0; column < FieldCount(); ++column)
                row[column] = FQuery->Text(column);
            rows.push_back(std::move(row));
            FQuery->Next();
        }
    } catch (const TException& e) {
        FFailed = true;
        Q_EMIT FetchFailed(e.Message());
    }
    if (rows.empty())
        return;
    const int first = rowCount();
    // New rows go after the last one: with 50 rows held and 20 read, rows 50 to 69 are inserted.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    for (auto& row : rows)
        FRows.push_back(std::move(row));
    endInsertRows();
}
