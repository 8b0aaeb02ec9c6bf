#pragma once

#include "ui/wizard/UDataConvertController.h"

#include <memory>

class QTableWidget;
class TDBDictionary;
class TQuerySourceOptions;
class TSourceOptions;
class TSourceQueryUIPackage;
class TSourceSchemaUIPackage;
class TSourceTableUIPackage;
class TTableSourceOptions;

// The base of the controllers of one source.
class TSourceController : public TDataConvertController {
public:
    virtual void SetSetType(const QString& setType) { FSetType = setType; }
    virtual void SetSourceName(const QString&) {}

protected:
    QString FSetType = QStringLiteral("SetType1To1");
};

// The source schema and the show-views flag; edits a table source's or a choice's schema.
class TSourceSchemaController : public TDataConvertController {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    void SetOptions(TDataConvertModel* options) override;
    QString Schema() const;
    bool ShowViews() const;

private:
    class TView;
    TView* SchemaView() const;
    TDataConvertModel* FTarget = nullptr;
};

class TSourceTableController : public TDataConvertController {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    void SetOptions(TDataConvertModel* options) override;
    void ApplySchemaOptions(const QString& schema, bool showViews);
    void SelectTable(const QString& name);
    QString TableName() const;

private:
    class TView;
    TView* TableView() const;
    TTableSourceOptions* FTarget = nullptr;
};

class TTableSourceController : public TSourceController {
public:
    TTableSourceController();
    ~TTableSourceController() override;
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    virtual void TableChanged(QObject* sender);

private:
    void SchemaChanged(QObject* sender);
    std::unique_ptr<TSourceSchemaController> FSchema;
    std::unique_ptr<TSourceTableController> FTable;
};

class TSourceQueryController : public TDataConvertController {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    void SetOptions(TDataConvertModel* options) override;

private:
    class TView;
    TQuerySourceOptions* FTarget = nullptr;
};

class TQuerySourceController : public TSourceController {
public:
    TQuerySourceController();
    ~TQuerySourceController() override;
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;

private:
    std::unique_ptr<TSourceQueryController> FQuery;
};

// Fills a data grid with the sample rows of a source.
class TSourceDataGridMapper {
public:
    TSourceDataGridMapper(QTableWidget* grid, TSourceOptions* options)
        : FGrid(grid), FOptions(options) {}
    void FillGrid();

private:
    QTableWidget* FGrid;
    TSourceOptions* FOptions;
};

// A table or query source with the grid of its first rows.
class TShowDataSourceController : public TSourceController {
public:
    explicit TShowDataSourceController(const QString& itemType);
    ~TShowDataSourceController() override;
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;

private:
    void SourceDataChanged(QObject* sender);
    std::unique_ptr<TSourceController> FSource;
    std::unique_ptr<TSourceDataGridMapper> FMapper;
};
