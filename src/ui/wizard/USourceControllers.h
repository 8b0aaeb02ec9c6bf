#pragma once

#include "session/UQuerySourceOptions.h"
#include "session/UTableSourceOptions.h"
#include "ui/wizard/UDataConvertController.h"

#include <memory>

class QTableWidget;
class TDBDictionary;
class TSourceOptions;
class TSourceQueryView;
class TSourceSchemaView;
class TSourceTableView;

// The base of the controllers of one source; their sub-controllers edit pieces of its options.
class TSourceController : public TDataConvertController {
public:
    void SetOptions(TDataConvertModel* options) override { ShareOptions(options); }
    virtual void SetSetType(const QString& setType) { FSetType = setType; }
    virtual void SetSourceName(const QString&) {}

protected:
    QString FSetType = QStringLiteral("SetType1To1");
};

// The source schema and the show-views flag; edits a table source's or a choice's schema.
class TSourceSchemaController : public TPartController<TDataConvertModel, TSourceSchemaView> {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    QString Schema() const;
    bool ShowViews() const;
};

class TSourceTableController : public TPartController<TTableSourceOptions, TSourceTableView> {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    void ApplySchemaOptions(const QString& schema, bool showViews);
    void SelectTable(const QString& name);
    QString TableName() const;
};

class TTableSourceController : public TSourceController {
public:
    TTableSourceController();
    ~TTableSourceController() override;
    void InitUIForSubControllers() override;
    virtual void TableChanged(QObject* sender);

private:
    void SchemaChanged(QObject* sender);
    std::unique_ptr<TSourceSchemaController> FSchema;
    std::unique_ptr<TSourceTableController> FTable;
};

class TSourceQueryController : public TPartController<TQuerySourceOptions, TSourceQueryView> {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
};

class TQuerySourceController : public TSourceController {
public:
    TQuerySourceController();
    ~TQuerySourceController() override;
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
    void InitUIForSubControllers() override;

private:
    void SourceDataChanged(QObject* sender);
    std::unique_ptr<TSourceController> FSource;
    std::unique_ptr<TSourceDataGridMapper> FMapper;
};
