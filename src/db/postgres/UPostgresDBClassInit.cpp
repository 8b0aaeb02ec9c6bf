#include "db/postgres/UPostgresDBClassInit.h"

#include "db/URttiUtil.h"

void RegisterPostgresDBClasses() {
    // Each PostgreSQL class of the database layer adds its line here as it is built,
    // in this order: logon option, table creator, DB helper, dictionary. The logon
    // form is a window class and registers with the GUI library's classes.
}
