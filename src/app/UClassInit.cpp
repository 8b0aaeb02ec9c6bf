#include "app/UClassInit.h"

#include "db/postgres/UPostgresConvertClassInit.h"
#include "db/postgres/UPostgresDBClassInit.h"
#include "engine/UEngineClassInit.h"

#include <mutex>

void RegisterCoreClasses() {
    // One explicit call per module: a static library drops self-registering objects
    // that nothing references.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterPostgresDBClasses();
        RegisterPostgresConvertClasses();
        RegisterEngineClasses();
    });
}
