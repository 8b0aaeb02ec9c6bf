#pragma once

#include "app/UException.h"
#include "engine/UDataReader.h"

#include <QList>
#include <QStringList>
#include <set>

// An in-memory source: rows of values (a null QString is NULL), chosen cells that fail
// when read, and a record count that may be set to fail (-1).
class TFakeReader : public TDataReader {
public:
    TFakeReader(QStringList fieldNames, QList<QStringList> rows)
        : Names(std::move(fieldNames)), Rows(std::move(rows)), Count(int(Rows.size())) {}

    void Open() override {
        ++OpenCount;
        SetIndex(1);
    }
    void Close() override {
        ++CloseCount;
        SetIndex(0);
    }
    void GotoIndex(int index) override {
        while (Index() < index)
            Next();
    }
    bool HasNext() override { return Index() >= 1 && Index() <= Rows.size(); }
    void Next() override { SetIndex(Index() + 1); }
    QString FieldName(int column) const override { return Names.value(column); }
    QString Value(int column) const override {
        if (FailingReads.count(Index()))
            throw TException(QStringLiteral("cannot read"));
        return Rows.at(Index() - 1).at(column);
    }
    int RecordCount() const override { return Count; }
    int ColumnCount() const override { return int(Names.size()); }
    bool NoRecordCount() const override { return Uncounted; }
    QString Desc() const override { return QStringLiteral("From Fake"); }
    QString BadFileName() const override { return BadFile; }

    QStringList Names;
    QList<QStringList> Rows;
    int Count;
    bool Uncounted = false;
    std::set<int> FailingReads; // record positions whose values cannot be read
    QString BadFile;
    int OpenCount = 0;
    int CloseCount = 0;
};

// Rows 1..count of one column "n" holding "1", "2", ...
inline QList<QStringList> NumberedRows(int count) {
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QStringList{QString::number(i)});
    return rows;
}
