/*
 * Declares the source set controllers and the preview controllers of the summary page.
 * TSourceSetController keeps the set options under their own type for its subclasses.
 * TPreviewController holds the source and destination options given by its owner, and its
 * subclasses react to source changes and field-map changes. The grid preview fills rows and
 * headers separately. The null preview ignores both notifications.
 */
#pragma once

#include "session/USourceItemsOptions.h"
#include "ui/wizard/USourceControllers.h"

class TDestOptions;
class TNItemSourceSetOptions;
class TSchemaChoiceOptions;
class TSourceItemsView;
class TSourceSetOptions;

// The base of the source set controllers.
class TSourceSetController : public TDataConvertController {
public:
    explicit TSourceSetController(QString itemType) : FItemType(std::move(itemType)) {}
    void SetOptions(TDataConvertModel* options) override;
    TSourceSetOptions* SourceSetOptions() const { return FSetOptions; }

protected:
    QString FItemType;
    // This stays null until SetOptions gets non-null options.
    TSourceSetOptions* FSetOptions = nullptr;
};

// One table or query.
class T1ItemSourceSetController : public TSourceSetController {
public:
    explicit T1ItemSourceSetController(const QString& sourceType);
    ~T1ItemSourceSetController() override;
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;

private:
    std::unique_ptr<TShowDataSourceController> FSource;
};

// The chosen tables of a source schema.
class TSourceItemsController : public TPartController<TSourceItemsOptions, TSourceItemsView> {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    void SetItems(const QStringList& names);
};

class TSchemaChoiceController : public TDataConvertController {
public:
    TSchemaChoiceController();
    ~TSchemaChoiceController() override;
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;

private:
    void SchemaChanged(QObject* sender);
    void FillItems();
    // This stays null until SetOptions gets options. FillItems does nothing while it is null.
    TSchemaChoiceOptions* FChoice = nullptr;
    std::unique_ptr<TSourceSchemaController> FSchema;
    std::unique_ptr<TSourceItemsController> FItems;
};

class TNItemSourceSetController : public TSourceSetController {
public:
    TNItemSourceSetController(const QString& itemType, const QString& setType);
    ~TNItemSourceSetController() override;
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    void SaveChoiceAndNotify();

private:
    QString FSetType;
    std::unique_ptr<TSchemaChoiceController> FChoice;
};

// The preview grid of the summary page: source samples under destination names.
class TPreviewController : public TDataConvertController {
public:
    // Both pointers stay null until set, and the grid preview's fill methods return early while
    // they are null.
    virtual void SetSourceOptions(TSourceOptions* options) { FSource = options; }
    virtual void SourceChanged() = 0;
    virtual void FieldMapChanged() = 0;
    void SetDestOptions(TDestOptions* options) { FDest = options; }

protected:
    TSourceOptions* FSource = nullptr;
    TDestOptions* FDest = nullptr;
};

class TGridPreviewController : public TPreviewController {
public:
    void InitUI() override;
    void LoadOptions() override;
    void SourceChanged() override;
    void FieldMapChanged() override;

private:
    void ResetGrid();
    void FillRows();
    void FillHeaders();
    void HideExcludedColumns();
    // This is set by InitUI. Until then every fill and hide method returns without touching the
    // grid.
    QTableWidget* FGrid = nullptr;
};

class TNullPreviewController : public TPreviewController {
public:
    // Both notifications are ignored, so this controller never fills a grid.
    void SourceChanged() override {}
    void FieldMapChanged() override {}
};
