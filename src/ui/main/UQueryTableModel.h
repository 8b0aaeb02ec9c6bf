#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

class TPgQuery;

// The rows of an open query for a grid, read from its server-side cursor FetchRows
// at a time as the grid scrolls (canFetchMore/fetchMore), so a result of any size
// opens at once and only the rows looked at are held. NULL shows as "(null)" in grey.
class TQueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int FetchRows = 50;

    explicit TQueryTableModel(QObject* parent = nullptr);
    ~TQueryTableModel() override;

    // Takes an open query standing on its first row, and reads the first rows.
    void SetQuery(std::unique_ptr<TPgQuery> query);
    // Ends the cursor; the rows read so far stay.
    void Close();
    TPgQuery* Query() const { return FQuery.get(); }
    // The value as text; a null QString for NULL.
    QString Value(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

private:
    std::unique_ptr<TPgQuery> FQuery;
    QStringList FHeaders;
    std::vector<std::vector<QString>> FRows;
};
