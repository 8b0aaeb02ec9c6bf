#pragma once

#include "app/UObject.h"
#include "ui/main/UControls.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <tuple>
#include <vector>

// Finds a part's controls on a page form and keeps them.
class TUIPackage : public TObject {
public:
    virtual void BindControls(QWidget& form) {}
};

// The package of a part; a bare one stands for a part without controls.
class TPartUIPackage : public TUIPackage {};

// A package of controls, each found on the form by its own name when the package
// binds, in the order they are declared.
class TControlsUIPackage : public TPartUIPackage {
public:
    TControlsUIPackage() = default;
    // The controls keep their package's address.
    TControlsUIPackage(const TControlsUIPackage&) = delete;
    TControlsUIPackage& operator=(const TControlsUIPackage&) = delete;

    void BindControls(QWidget& form) override {
        for (const auto& bind : FBinders)
            bind(form);
    }
    void AddBinder(std::function<void(QWidget&)> binder) { FBinders.push_back(std::move(binder)); }

private:
    std::vector<std::function<void(QWidget&)>> FBinders;
};

// A control of a package. A required one is looked up with GetControl, so a form
// without it fails loudly; an optional one with FindControl, null when absent.
template <class T, bool Required> class TPackageControl {
public:
    TPackageControl(TControlsUIPackage* package, const char* name) {
        package->AddBinder([this, name](QWidget& form) {
            const QString text = QLatin1String(name);
            FControl = Required ? GetControl<T>(&form, text) : FindControl<T>(&form, text);
        });
    }
    TPackageControl(const TPackageControl&) = delete;
    TPackageControl& operator=(const TPackageControl&) = delete;

    operator T*() const { return FControl; }
    T* operator->() const { return FControl; }

private:
    T* FControl = nullptr;
};
template <class T> using TRequiredControl = TPackageControl<T, true>;
template <class T> using TOptionalControl = TPackageControl<T, false>;

// A package made of other packages, which it owns and binds to the same form in order,
// then its own controls.
template <class... TParts> class TCompositeUIPackage : public TControlsUIPackage {
public:
    void BindControls(QWidget& form) override {
        std::apply([&form](TParts&... parts) { (parts.BindControls(form), ...); }, FParts);
        TControlsUIPackage::BindControls(form);
    }
    template <class T> T& Part() { return std::get<T>(FParts); }
    QList<TUIPackage*> Parts() {
        return std::apply([](TParts&... parts) { return QList<TUIPackage*>{&parts...}; }, FParts);
    }

private:
    std::tuple<TParts...> FParts;
};

// Takes a package as the class a controller needs, raising the cast error otherwise.
template <class T> T& CastUIPackage(TUIPackage* package) {
    if (auto* typed = dynamic_cast<T*>(package))
        return *typed;
    throw TException(CastErrorMessage(QStringLiteral("TPartUIPackage"), ClassNameOf(typeid(T)),
                                      package ? package->ClassName() : QStringLiteral("nil")));
}
