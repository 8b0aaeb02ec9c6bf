#include "app/UObject.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

QString TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
    const qsizetype scope = name.lastIndexOf(QStringLiteral("::"));
    return scope < 0 ? name : name.mid(scope + 2);
}

QString CastErrorMessage(const QString& generalType, const QString& wantedType,
                         const QString& realType) {
    return QStringLiteral("Cast Error: ") + generalType + QStringLiteral(" to ") + wantedType +
           QStringLiteral(", Real type: ") + realType;
}
