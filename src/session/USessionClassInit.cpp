#include "session/USessionClassInit.h"

#include "db/URttiUtil.h"

#include <mutex>

void RegisterSessionClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
    });
}
