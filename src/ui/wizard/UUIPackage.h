#pragma once

#include "app/UObject.h"
#include "ui/main/UControls.h"

#include <QList>
#include <QWidget>
#include <tuple>

// Finds a part's controls on a page form and keeps them.
class TUIPackage : public TObject {
public:
    virtual void BindControls(QWidget& form) {}
};

// The package of a part; a bare one stands for a part without controls.
class TPartUIPackage : public TUIPackage {};

// A package made of other packages, which it owns and binds to the same form in order.
template <class... TParts> class TCompositeUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override {
        std::apply([&form](TParts&... parts) { (parts.BindControls(form), ...); }, FParts);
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
