#pragma once

// Makes the PostgreSQL writer and date format parser findable by qualified name.
void RegisterPostgresConvertClasses();
