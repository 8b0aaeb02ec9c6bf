/*
 * Declares the column-map grid view and its controllers. TFieldMapView handles validation, the
 * Include checkboxes and the optional map-columns switch, and leaves the destination cell to
 * subclasses; TTableFieldMapView reads and writes that cell through a list-column delegate.
 * TFieldMapController holds source and destination options set from outside. The table controller
 * rebuilds the grid whenever either side changes, and the null controller ignores changes.
 */
#pragma once

#include "ui/wizard/UDataConvertController.h"

class TDestOptions;
class TFieldMapUIPackage;
class TListColumnDelegate;
class TSourceOptions;
class TTableDestOptions;

// The column map grid: Include, source column, destination field (a list column),
// date format and NULLIF.
class TFieldMapView : public TDataConvertView {
public:
    // Column order of the grid; ColCount is the number of columns, so any new column goes before
    // it.
    enum { ColInclude, ColSource, ColDest, ColFormat, ColNullIf, ColCount };

    explicit TFieldMapView(TFieldMapUIPackage& package);
    bool IsValid() override;
    virtual QString GetDestField(int row) const = 0;
    virtual void SetDestField(int row, const QString& field) = 0;

    void SetFormatList(const QStringList& formats);
    class QTableWidget& Grid() const;
    void CheckAll(bool checked);
    bool Included(int row) const;
    bool MapColumns() const;

protected:
    TFieldMapUIPackage& FPackage;
};

class TTableFieldMapView : public TFieldMapView {
public:
    explicit TTableFieldMapView(TFieldMapUIPackage& package);
    QString GetDestField(int row) const override;
    void SetDestField(int row, const QString& field) override;
    TListColumnDelegate& DestColumn() const { return *FDestColumn; }

private:
    // Parented to the grid, which deletes it; this view never does.
    TListColumnDelegate* FDestColumn;
};

class TFieldMapController : public TDataConvertController {
public:
    virtual void SetSourceOptions(TSourceOptions* options) { FSource = options; }
    virtual void SetDestOptions(TDestOptions* options) { FDest = options; }
    virtual void SourceChanged() = 0;
    virtual void DestChanged() = 0;

protected:
    // Not owned and null until set; the table controller's methods check for null before use.
    TSourceOptions* FSource = nullptr;
    TDestOptions* FDest = nullptr;
};

// The column map of one source and one destination table.
class TTableFieldMapController : public TFieldMapController {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    bool IsValid() override;
    void SourceChanged() override;
    void DestChanged() override;

    // Rows "include;source;destination;format;flag" joined by "|".
    QString GetMapText() const;
    void SetMapText(const QString& text);

private:
    TTableFieldMapView& MapView() const;
    // Either side changed: the grid is filled and mapped anew.
    void Remap();
    void FillSourceColumns();
    void FillDestFields();
    void AutoMap();
    QStringList DestFieldNames() const;
};

class TNullFieldMapController : public TFieldMapController {
public:
    void SourceChanged() override {}
    void DestChanged() override {}
};
