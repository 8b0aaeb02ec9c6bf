#pragma once

#include "app/UException.h"

#include <QString>
#include <functional>

// The message of the TException that action raises; "<no exception>" when it raises none.
inline QString MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TException& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}
