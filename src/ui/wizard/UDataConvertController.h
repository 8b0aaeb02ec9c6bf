#pragma once

#include "app/UObject.h"
#include "session/UDataConvertModel.h"
#include "ui/wizard/UDataConvertView.h"
#include "ui/wizard/UUIPackage.h"

#include <QList>
#include <functional>
#include <memory>

// Copies values between a part's options and its controls, validates them, reacts to
// changes of other parts and reports its own. Children are saved before their parent,
// loaded and validated after it.
class TDataConvertController : public TObject {
public:
    using TChangeEvent = std::function<void(QObject* sender)>;

    ~TDataConvertController() override;

    virtual void SaveOptions() {}
    virtual void LoadOptions() {}
    virtual void InitUI() {}
    // A controller with sub-controllers binds them here.
    virtual void InitUIForSubControllers();
    virtual bool IsValid() { return true; }
    virtual void SetOptions(TDataConvertModel* options) { FOptions = options; }

    // Keeps the package, makes the view and binds the sub-controllers.
    void BindUIPackage(TUIPackage* package);
    void LoadSessionOptions();
    void SaveSessionOptions();
    bool IsSessionOptionsValid();
    void SaveAndNotify();
    // Refreshes the options and fires OnChange; nothing at all when OnChange is unset.
    void DoChange(QObject* sender);
    void ViewChanged(QObject* sender);

    TChangeEvent OnChange;
    TUIPackage* UIPackage() const { return FUIPackage; }
    TDataConvertModel* Options() const { return FOptions; }
    TDataConvertView* View() const { return FView.get(); }
    const QList<TDataConvertController*>& SubControllers() const { return FSubControllers; }

protected:
    void SetView(std::unique_ptr<TDataConvertView> view);
    // A sub-controller the derived class owns, and what its changes do here.
    void AddSubController(TDataConvertController& controller, TChangeEvent onChange = {});
    // Keeps the options and gives them to every sub-controller, each editing its piece.
    void ShareOptions(TDataConvertModel* options);
    // Binds the sub-controllers, in order, to the parts of a composite package.
    void BindSubControllers(const QList<TUIPackage*>& parts);

private:
    TUIPackage* FUIPackage = nullptr;
    TDataConvertModel* FOptions = nullptr;
    std::unique_ptr<TDataConvertView> FView;
    QList<TDataConvertController*> FSubControllers;
};

// A controller of one part: its options, checked to be a TTarget, and its view, a TView.
// Options that are a piece of the parent's are left for the parent to refresh; a
// controller that KeepsOptions refreshes them itself on its changes.
template <class TTarget, class TView = TDataConvertView, bool KeepsOptions = false,
          class TBase = TDataConvertController>
class TPartController : public TBase {
public:
    void SetOptions(TDataConvertModel* options) override {
        if constexpr (KeepsOptions)
            TBase::SetOptions(options);
        FTarget = options ? &CheckedCast<TTarget>(*options) : nullptr;
    }

protected:
    // Used where the view class is defined: a view over the bound package.
    template <class TPackage> void MakeView() {
        this->SetView(std::make_unique<TView>(CastUIPackage<TPackage>(this->UIPackage())));
    }
    TView* PartView() const { return static_cast<TView*>(this->View()); }

    TTarget* FTarget = nullptr;
};

// Keeps a controller's view silent while it fills the controls.
#define SUSPEND_VIEW_EVENTS() TEventsSuspended suspended_(View())
