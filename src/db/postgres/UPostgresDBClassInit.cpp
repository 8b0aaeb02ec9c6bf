#include "db/postgres/UPostgresDBClassInit.h"

#include "db/URttiUtil.h"
#include "db/postgres/UPostgresDBDictionary.h"
#include "db/postgres/UPostgresDBHelper.h"
#include "db/postgres/UPostgresDBLogonOption.h"
#include "db/postgres/UPostgresTableCreator.h"

void RegisterPostgresDBClasses() {
    // The logon option, table creator and dictionary join in this order as they are
    // built: logon option, table creator, DB helper, dictionary. The logon form is a
    // window class and registers with the GUI library's classes.
    TRttiUtil::RegisterType<TPostgresDBLogonOption>();
    TRttiUtil::RegisterType<TPostgresTableCreator>();
    TRttiUtil::RegisterType<TPostgresDBHelper>();
    TRttiUtil::RegisterType<TPostgresDBDictionary>();
}
