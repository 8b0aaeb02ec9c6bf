/*
 * Registers TSqlWriter as the one engine class added to the registry.
 */
#include "engine/UEngineClassInit.h"

#include "db/URttiUtil.h"
#include "engine/USqlWriter.h"

void RegisterEngineClasses() {
    TRttiUtil::RegisterType<TSqlWriter>();
}
