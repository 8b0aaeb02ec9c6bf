#pragma once

#include "db/UFieldType.h"
#include "engine/UPartColumnDataReader.h"
#include "session/UDataConvertModel.h"

#include <QList>
#include <QStringList>
#include <memory>

class TDataReader;
class TTableStruct;

// The source side of one item: which columns are taken, the source's sample rows and
// the reader that reads it. Positions are 0-based in memory, 1-based in the file.
class TSourceOptions : public TDataConvertModel {
public:
    static constexpr int SampleRowCount = 10;

    TSourceOptions();
    ~TSourceOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // Samples the source: all column names and up to ten rows.
    void Refresh() override;

    // Makes the structure the source describes its selected columns with.
    virtual void CreateTableStruct() {}
    // The reader for the selected columns.
    virtual TDataReader& DataReader();
    virtual std::unique_ptr<TDataReader> CreateReader() = 0;
    virtual void ConfigReaderForConvert() = 0;
    virtual void ConfigReaderForSample() { ConfigReaderForConvert(); }
    virtual void FillTableStruct() {}
    virtual QStringList GetSelectedColumnNames() const;
    // Drops the whole selection when a position lies beyond the source's columns.
    virtual void ValidateSelection();
    virtual bool HasNamedSelection() const { return true; }
    virtual void BeforePrepare() {}
    // Position in all column names, -1 when missing.
    virtual int IndexOfColumn(const QString& name) const;
    virtual void RefreshTableStruct() { FillTableStruct(); }
    virtual QString GetLongName() const = 0;
    virtual QString GetShortName() const = 0;
    // Points the source at the named item.
    virtual void SetItemName(const QString& name);

    // Samples, settles the selection (all columns when none is chosen; a chosen position
    // beyond the source's columns raises), describes the selected columns and readies
    // the reader for the copy.
    void PrepareConvert();
    // The reader the options own; made on first use.
    TDataReader& Reader();
    // Selects the columns at the given positions under the given names.
    // The description of the selected columns; null for a source without one.
    const TTableStruct* GetTableStruct() const { return FTableStruct.get(); }
    void SetSelection(const QStringList& positions, const QStringList& names);
    // The names of the chosen columns in read order (after PrepareConvert).
    QStringList ChosenColumnNames() const;
    // Selects the named columns in the given order and readies the reader again.
    void SelectColumnsByName(const QStringList& names);
    void ClearSelection();

    QString SetType = QStringLiteral("SetType1To1");
    QString ItemName;
    QString ProposedDestName;
    bool MapColumns = false;
    QStringList SelectedColumns;
    QStringList SelectedColumnNames;
    QStringList AllColumnNames;
    // The kinds of all columns, from the last sample.
    QList<TFieldType> AllColumnKinds;
    QList<QStringList> SampleRows;

protected:
    // Raises when "Columns" and "SelectedColumnNames" name different columns.
    void SelectNamedColumns();
    void CheckSelectionAgrees() const;
    // Whether the selection is all columns in their own order.
    bool IsNaturalSelection() const;
    void SetTableStruct(std::unique_ptr<TTableStruct> structure);
    TTableStruct* TableStruct() const { return FTableStruct.get(); }

private:
    void KeepSettledSelection();

    // Set while PrepareConvert samples the source for the copy that follows.
    bool FSamplingForCopy = false;

    // The selection before and after the last PrepareConvert.
    QStringList FChosenColumns;
    QStringList FChosenNames;
    QStringList FSettledColumns;
    QStringList FSettledNames;
    std::unique_ptr<TDataReader> FReader;
    std::unique_ptr<TTableStruct> FTableStruct;
    TPartColumnDataReaderAdapter FColumnAdapter;
};
