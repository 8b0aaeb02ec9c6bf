#pragma once

#include "db/UFieldType.h"

#include <QAbstractTableModel>
#include <QString>
#include <vector>

class TPgQuery;

// The rows of an open query for a grid, read from the query's server-side cursor
// FetchRows rows at a time as the view scrolls (canFetchMore / fetchMore), so a
// result of any size opens at once. Values are the server's text; NULL shows as
// "(null)" in grey and reads as a null QString from Value.
class TQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int FetchRows = 50;
    // data() of this role is true for a NULL cell.
    static constexpr int NullRole = Qt::UserRole + 1;

    explicit TQueryModel(QObject* parent = nullptr);
    ~TQueryModel() override;

    // Takes the query's columns and its first rows; null empties the model. The
    // query is borrowed and must stay open, and unused by anyone else, until the
    // model is given another query or none.
    void SetQuery(TPgQuery* query);
    TPgQuery* Query() const { return FQuery; }
    // True when every row of the result is in the model.
    bool AllFetched() const { return !canFetchMore(QModelIndex()); }
    // Reads every remaining row (for copying all of a column or of the result).
    void FetchAll();

    int FieldCount() const { return static_cast<int>(FFieldNames.size()); }
    QString FieldName(int column) const { return FFieldNames.at(column); }
    TFieldType FieldKind(int column) const { return FKinds.at(column); }
    // The value as the server sent it; a null QString for NULL.
    QString Value(int row, int column) const { return FRows.at(row).at(column); }
    void SetValue(int row, int column, const QString& value);
    const std::vector<QString>& Row(int row) const { return FRows.at(row); }
    // Editable cells hand an edit to EditRequested instead of taking it; the
    // value shows once written (SetValue).
    void SetEditable(bool editable) { FEditable = editable; }
    bool Editable() const { return FEditable; }
    // Asks for NULL in an editable cell that is not NULL already.
    void RequestNull(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // A fetch failed (the connection went away, the query raised on a later row).
    void FetchFailed(const QString& message);
    // A null value asks for NULL; an edited empty text is empty, not null.
    void EditRequested(int row, int column, const QString& value);

private:
    TPgQuery* FQuery = nullptr;
    std::vector<QString> FFieldNames;
    std::vector<TFieldType> FKinds;
    std::vector<std::vector<QString>> FRows;
    bool FFailed = false;
    bool FEditable = false;
};
