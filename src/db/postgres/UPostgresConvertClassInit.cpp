#include "db/postgres/UPostgresConvertClassInit.h"

#include "db/URttiUtil.h"

void RegisterPostgresConvertClasses() {
    // TPostgresWriter and TPostgresDateFormatParser add their lines here as they are built.
}
