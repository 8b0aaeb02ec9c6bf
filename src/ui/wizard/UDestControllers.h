/*
 * Declares the destination controllers. Leaf parts for schema, table and import type derive from
 * TPartController and reach the shared model through FTarget; composites own their parts through
 * unique_ptr and bind them as sub-controllers. TDestController carries one source's options and
 * TDestSetController a source set's, and both add SourceChanged and ViewResult hooks that
 * composites forward to their parts.
 */
#pragma once

#include "session/USchemaContainOptions.h"
#include "session/UTableDestOptions.h"
#include "ui/wizard/UDataConvertController.h"

#include <memory>

class TDestSchemaView;
class TDestTableView;
class TSourceOptions;
class TSourceSetOptions;

// The target schema of a table destination or a schema container.
class TDestSchemaController : public TPartController<TDataConvertModel, TDestSchemaView> {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    QString Schema() const;
};

// The base of the destination controllers of one table.
class TDestController : public TDataConvertController {
public:
    virtual void SetSourceOptions(TSourceOptions* options) { FSourceOptions = options; }
    virtual void SourceChanged() {}
    virtual void ViewResult() = 0;

protected:
    TSourceOptions* FSourceOptions = nullptr;
};

// KeepsOptions is false: the table part edits a model its parent keeps.
class TDestTableController
    : public TPartController<TTableDestOptions, TDestTableView, false, TDestController> {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    void SetSourceOptions(TSourceOptions* options) override;
    void SourceChanged() override;
    // Does nothing; the owning TTableDestController shows results from the saved options.
    void ViewResult() override {}
    // Switches the table list to schema, keeping the chosen table when the schema lists it.
    void ApplySchemaOptions(const QString& schema);
};

class TTableDestController : public TDestController {
public:
    TTableDestController();
    ~TTableDestController() override;
    void SetOptions(TDataConvertModel* options) override;
    void SetSourceOptions(TSourceOptions* options) override;
    void InitUIForSubControllers() override;
    void SourceChanged() override;
    // Shows the destination table's rows.
    void ViewResult() override;

private:
    // The shared model as a TTableDestOptions, or null when no options are set.
    TTableDestOptions* FTableOptions = nullptr;
    std::unique_ptr<TDestSchemaController> FSchema;
    // Both parts are owned here and registered by reference, so they live as long as this
    // controller.
    std::unique_ptr<TDestTableController> FTable;
};

class TDestSetController : public TDataConvertController {
public:
    explicit TDestSetController(QString itemType) : FItemType(std::move(itemType)) {}
    virtual void SetSourceSetOptions(TSourceSetOptions* options) { FSourceSet = options; }
    virtual void SourceChanged() = 0;
    virtual void ViewResult() = 0;

protected:
    // The item or destination type given at construction.
    QString FItemType;
    TSourceSetOptions* FSourceSet = nullptr;
};

class T1ItemDestSetController : public TDestSetController {
public:
    explicit T1ItemDestSetController(const QString& destType);
    ~T1ItemDestSetController() override;
    void SetOptions(TDataConvertModel* options) override;
    void SetSourceSetOptions(TSourceSetOptions* options) override;
    void InitUIForSubControllers() override;
    void SourceChanged() override;
    void ViewResult() override;

private:
    std::unique_ptr<TTableDestController> FDest;
};

// The import type of every table of a tables-to-tables copy.
class TDestBatchDBController : public TPartController<TSchemaContainOptions> {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;

private:
    // Null until InitUI finds the radio group.
    class QGroupBox* FGroup = nullptr;
};

class TSchemaContainController : public TDataConvertController {
public:
    TSchemaContainController();
    ~TSchemaContainController() override;
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    // Takes the source options directly and is not virtual, unlike the set controllers' hook; it
    // does nothing.
    void SourceChanged(TSourceOptions*) {}

private:
    std::unique_ptr<TDestSchemaController> FSchema;
    std::unique_ptr<TDestBatchDBController> FBatch;
};

class TNItemDestSetController : public TDestSetController {
public:
    explicit TNItemDestSetController(const QString& itemType);
    ~TNItemDestSetController() override;
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    void SourceChanged() override;
    void ViewResult() override;

private:
    std::unique_ptr<TSchemaContainController> FContain;
    // Never bound to controls: it shows the table of the last item run.
    std::unique_ptr<TTableDestController> FResultDest;
};
