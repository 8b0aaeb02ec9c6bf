#pragma once

// Makes the PostgreSQL classes of the database layer findable by qualified name.
void RegisterPostgresDBClasses();
