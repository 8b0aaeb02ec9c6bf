/*
 * Registers the options classes of the session kinds with the type registry: the table and query
 * sources, the table destination, the schema choice and contain sets, and the item-map column
 * options.
 */
#include "session/USessionClassInit.h"

#include "db/URttiUtil.h"
#include "session/UQuerySourceOptions.h"
#include "session/USchemaChoiceOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "session/UTableItemMapSourceColumnOptions.h"
#include "session/UTableSourceOptions.h"

#include <mutex>

void RegisterSessionClasses() {
    static std::once_flag once;
    // call_once keeps repeated or concurrent calls from registering any type a second time.
    std::call_once(once, [] {
        TRttiUtil::RegisterType<TTableSourceOptions>();
        TRttiUtil::RegisterType<TQuerySourceOptions>();
        TRttiUtil::RegisterType<TTableDestOptions>();
        TRttiUtil::RegisterType<TSchemaChoiceOptions>();
        TRttiUtil::RegisterType<TSchemaContainOptions>();
        TRttiUtil::RegisterType<TTableItemMapSourceColumnOptions>();
        TRttiUtil::RegisterType<TTableItemMapDestColumnOptions>();
    });
}
