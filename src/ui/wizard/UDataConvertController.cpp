/*
 * Base behaviour of a controller that may hold sub-controllers. Loading runs the controller first
 * and then its subs. Saving runs the subs first and then the controller. Validation checks the
 * view, then the controller's own rule, then each sub, and stops at the first failure. A change in
 * the view saves the controller's own options, refreshes the model and raises OnChange.
 */
#include "ui/wizard/UDataConvertController.h"

#include "app/ULogger.h"
#include "engine/UExceptionMessage.h"
#include "session/UDataConvertModel.h"

TDataConvertController::~TDataConvertController() = default;

void TDataConvertController::InitUIForSubControllers() {
    // A controller that has added sub-controllers must override this to bind them; the base
    // version throws when any are present.
    if (!FSubControllers.isEmpty())
        throw TException(QStringLiteral("Should inherited InitUIForSubControllers for ") +
                         ClassName());
}

void TDataConvertController::AddSubController(TDataConvertController& controller,
                                              TChangeEvent onChange) {
    FSubControllers << &controller;
    // An empty handler leaves the sub-controller's existing OnChange in place.
    if (onChange)
        controller.OnChange = std::move(onChange);
}

void TDataConvertController::ShareOptions(TDataConvertModel* options) {
    // The qualified call gives this controller the options through the base version, not through
    // an override. Each sub receives the same object through its own SetOptions.
    TDataConvertController::SetOptions(options);
    for (TDataConvertController* controller : FSubControllers)
        controller->SetOptions(options);
}

void TDataConvertController::BindSubControllers(const QList<TUIPackage*>& parts) {
    // Parts are matched by position, so sub i binds to parts[i]; only the assert checks that the
    // counts match.
    Q_ASSERT(parts.size() == FSubControllers.size());
    for (int i = 0; i < FSubControllers.size(); ++i)
        FSubControllers[i]->BindUIPackage(parts[i]);
}

void TDataConvertController::SetView(std::unique_ptr<TDataConvertView> view) {
    FView = std::move(view);
}

void TDataConvertController::BindUIPackage(TUIPackage* package) {
    FUIPackage = package;
    InitUI();
    // The view's handler is attached after InitUI, so changes raised during InitUI do not reach
    // ViewChanged.
    if (FView)
        FView->OnChange = [this](QObject* sender) { ViewChanged(sender); };
    InitUIForSubControllers();
}

void TDataConvertController::LoadSessionOptions() {
    try {
        LoadOptions();
        for (TDataConvertController* controller : FSubControllers)
            controller->LoadSessionOptions();
    } catch (const std::exception& error) {
        TLog::GetLogger().Error(QStringLiteral("Class: ") + ClassName() +
                                QStringLiteral(".LoadSessionOptions, ") + ExceptionMessage(error));
        throw TException(QStringLiteral("Can not load session"));
    }
}

void TDataConvertController::SaveSessionOptions() {
    try {
        for (TDataConvertController* controller : FSubControllers)
            controller->SaveSessionOptions();
        // The subs save before this controller's own options, the reverse of the load order.
        SaveOptions();
    } catch (const std::exception& error) {
        TLog::GetLogger().Error(QStringLiteral("Class: ") + ClassName() +
                                QStringLiteral(".SaveSessionOptions, ") + ExceptionMessage(error));
        throw TException(QStringLiteral("Can not save session"));
    }
}

bool TDataConvertController::IsSessionOptionsValid() {
    if (FView && !FView->IsValid())
        return false;
    if (!IsValid())
        return false;
    for (TDataConvertController* controller : FSubControllers) {
        if (!controller->IsSessionOptionsValid())
            return false;
    }
    return true;
}

void TDataConvertController::SaveAndNotify() {
    SaveSessionOptions();
    DoChange(nullptr);
}

void TDataConvertController::DoChange(QObject* sender) {
    // Without an OnChange handler nothing happens, not even the refresh.
    if (!OnChange)
        return;
    // The model is refreshed before the handler runs, so listeners read current values.
    if (FOptions)
        FOptions->Refresh();
    OnChange(sender);
}

void TDataConvertController::ViewChanged(QObject* sender) {
    // Saves only this controller's options, not those of its subs.
    SaveOptions();
    DoChange(sender);
}
