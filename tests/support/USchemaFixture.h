#pragma once

#include "support/UTestCluster.h"

#include <string>
#include <vector>

// One schema holding each thing a created table carries over: INCLUDE, partial,
// DESC NULLS LAST and GiST indexes, an exclusion constraint, NULLS NOT DISTINCT, a key
// in other than column order, a generated column, a sequence two tables share,
// checks, comments, collations, an unlogged table, enum and domain columns (the enum in
// a schema of its own), foreign keys with actions (a self-reference and a cycle among
// them), a range-partitioned table and a materialized view. A few rows in each.
const char* SchemaFixtureSql();
// Its tables and view, parents before the tables that refer to them; staff and dept refer
// to each other (only staff's rows use theirs, so dept must load first).
std::vector<std::string> SchemaFixtureTables();

// The public schema as comparable text: tables (kind, persistence, partition key and
// bound, comment), columns (type, NOT NULL, default, identity, generated, collation,
// comment), constraints and indexes by their definitions with names set aside, and the
// enum and domain types. A materialized view reads as a table, and a type's schema is
// left out.
std::vector<std::string> DescribeSchema(const TTestDatabase& db);
