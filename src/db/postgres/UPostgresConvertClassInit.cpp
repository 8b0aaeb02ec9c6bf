/*
 * Registers the PostgreSQL writer and date format parser with TRttiUtil in one call.
 */
#include "db/postgres/UPostgresConvertClassInit.h"

#include "db/URttiUtil.h"
#include "db/postgres/UPostgresDateFormatParser.h"
#include "db/postgres/UPostgresWriter.h"

void RegisterPostgresConvertClasses() {
    TRttiUtil::RegisterType<TPostgresWriter>();
    TRttiUtil::RegisterType<TPostgresDateFormatParser>();
}
