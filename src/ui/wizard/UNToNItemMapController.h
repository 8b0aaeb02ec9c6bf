#pragma once

#include "ui/wizard/UItemMapController.h"

#include <memory>

class TConvertTypeOptions;
class TFieldsMapper;
class TItemMapUIPackage;
class TListColumnDelegate;
class TNToNItemMapOptions;
class TTableFieldMapController;

// The item page of a tables-to-tables copy: one row per chosen source table with its
// destination table (or "To Be Created") and its column map.
class TNToNItemMapController : public TItemMapController {
public:
    explicit TNToNItemMapController(const TConvertTypeOptions& options);
    ~TNToNItemMapController() override;

    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    void SourceChanged() override;
    void DestChanged() override;
    void ConvertFinished() override;

    // The column map of a row, as the "Map Fields" dialog shows it.
    void ConfigRowFields(int row);
    TFieldsMapper& FieldsMapper() const;

private:
    class TSourceColumn;
    class TDestColumn;
    class TFieldsColumn;
    std::unique_ptr<TSourceColumn> FSourceColumn;
    std::unique_ptr<TDestColumn> FDestColumn;
    std::unique_ptr<TFieldsColumn> FFieldsColumn;
};
