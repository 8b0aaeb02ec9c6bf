#pragma once

#include "engine/UFilterDataReader.h"

#include <QStringList>
#include <memory>
#include <vector>

// Shows a subset of the wrapped reader's columns: entry k of the column list is the
// 0-based position in the wrapped reader of column k; -1 gives a column without a
// source, whose value is NULL and whose name is empty.
class TPartColumnDataReader : public TFilterDataReader {
public:
    // Raises TException when an entry is not a whole number.
    TPartColumnDataReader(TDataReader& inner, const QStringList& columns);

    QString FieldName(int column) const override;
    QString Value(int column) const override;
    QString FilteredValue(int column) const override;
    int ColumnCount() const override { return int(FColumns.size()); }

    const QStringList& Columns() const { return FColumnTexts; }

private:
    int InnerColumn(int column) const;

    QStringList FColumnTexts;
    std::vector<int> FColumns;
};

// Holds the one column wrapper of its owner; a new Wrap replaces the old wrapper.
class TPartColumnDataReaderAdapter {
public:
    TPartColumnDataReader& Wrap(TDataReader& reader, const QStringList& columns);
    TPartColumnDataReader* Reader() const { return FReader.get(); }

private:
    std::unique_ptr<TPartColumnDataReader> FReader;
};
