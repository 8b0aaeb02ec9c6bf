/*
 * Declares the object that owns a session's controllers and hands them to the wizard by their part
 * role. The session and the UI package are held by reference, so both must outlive it. The typed
 * controller pointers point into FControllers and are set only by the constructor.
 */
#pragma once

#include "ui/wizard/UConvertSessionFormMapper.h"

#include <functional>
#include <memory>
#include <vector>

class TConvertRowsSelectController;
class TConvertSession;
class TConvertSessionExecuteController;
class TConvertUIPackage;
class TDataConvertController;
class TDestSetController;
class TFieldMapController;
class TItemMapController;
class TPreviewController;
class TSourceSetController;
class TConvertMiscController;

// Creates the eight top controllers of a wizard for its session kind, gives each its
// options and its package, and passes changes from one part to the parts that follow.
class TConvertSessionViewConfiguration {
public:
    TConvertSessionViewConfiguration(TConvertSession& session, TConvertUIPackage& package);
    ~TConvertSessionViewConfiguration();

    void SaveAllOptions();
    // Starts the copy; finished runs on the window thread when it has ended.
    bool ExecuteSession(std::function<void(bool)> finished);
    void StopSession();
    // Returns false when the options are invalid or the save does not complete.
    bool SaveSession();
    bool QuerySaveOnClose();
    void LoadSession(const QString& fileName);
    void ViewResult();

    // The accessors dereference without any check; they are valid once the constructor has run.
    TSourceSetController& SourceSetController() const { return *FSourceSet; }
    TDestSetController& DestSetController() const { return *FDestSet; }
    TItemMapController& ItemMapController() const { return *FItemMap; }
    TFieldMapController& FieldMapController() const { return *FFieldMap; }
    TPreviewController& PreviewController() const { return *FPreview; }
    TConvertRowsSelectController& RowsSelectController() const { return *FRowsSelect; }
    TConvertSessionExecuteController& ExecuteController() const { return *FExecute; }
    TConvertMiscController& MiscController() const { return *FMisc; }
    TConvertSessionFormMapper& FormMapper() { return FMapper; }

private:
    void SourceSetChanged();
    void DestSetChanged();
    void FieldMapChanged();

    TConvertSession& FSession;
    TConvertUIPackage& FPackage;
    TConvertSessionFormMapper FMapper;
    // FAgent is built from FMapper, which is declared above it and so constructed first.
    TConvertSessionSaveLoadAgent FAgent{FMapper};
    // Owns all eight controllers. The typed pointers below point to entries in this list.
    std::vector<std::unique_ptr<TDataConvertController>> FControllers;
    TSourceSetController* FSourceSet = nullptr;
    TDestSetController* FDestSet = nullptr;
    TItemMapController* FItemMap = nullptr;
    TFieldMapController* FFieldMap = nullptr;
    TPreviewController* FPreview = nullptr;
    TConvertRowsSelectController* FRowsSelect = nullptr;
    TConvertSessionExecuteController* FExecute = nullptr;
    TConvertMiscController* FMisc = nullptr;
};
