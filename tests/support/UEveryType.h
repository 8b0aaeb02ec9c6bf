#pragma once

#include "support/UTestCluster.h"

#include <string>
#include <vector>

// The user types every_type uses: an enum, domains, a composite and a range.
const char* EveryTypeUserTypesSql();
// "every_type": an int key "id" and a column of each type a user table can hold, with a
// row of NULLs (id 1) and rows of empty, zero, extreme and awkward values. Needs the
// user types.
std::string EveryTypeTableSql(const std::string& table = "every_type");
std::string EveryTypeRowsSql(const std::string& table = "every_type");

// The columns of every_type, "id" first. Without the ones a copy can only carry as text,
// or without bytea (whose columns are written one statement per record).
enum class TEveryTypeColumns { All, BinaryForm, NoBytea };
std::vector<std::string> EveryTypeColumns(TEveryTypeColumns which = TEveryTypeColumns::All);

// Every value of the columns that differs between the two tables (rows matched by id), as
// "id 3 c_float8: 0.1 -> 0.10000000000000001", one a line; both read under the same
// session settings, whatever the databases' own settings are. Empty when the same.
std::string ValueDifferences(const TTestDatabase& source, const TTestDatabase& target,
                             const std::vector<std::string>& columns,
                             const std::string& table = "every_type");
