#include "db/postgres/UPostgresConvertClassInit.h"

#include "db/URttiUtil.h"
#include "db/postgres/UPostgresDateFormatParser.h"

void RegisterPostgresConvertClasses() {
    // TPostgresWriter adds its line here when it is built.
    TRttiUtil::RegisterType<TPostgresDateFormatParser>();
}
