#pragma once

#include "support/UTestCluster.h"

#include <string>
#include <vector>

// Source tables of many shapes: serial and identity columns, composite keys, unique
// and plain indexes, defaults of several kinds, arrays and sized types, and names
// with capitals, blanks, quotes and a "/". Each holds a few rows.
const char* VariedTablesSql();
// The tables' names as the source gives them, and as creating them names them.
std::vector<std::string> VariedTableNames();
std::vector<std::string> VariedCreatedNames();

// What a table looks like, as comparable text: per column its name, type, NOT NULL,
// identity kind and default (a sequence default reads "nextval"), then per index its
// kind and columns, sorted. The table name is given as SQL would write it.
std::vector<std::string> DescribeTable(const TTestDatabase& db, const std::string& quotedTable);
// Every row of the table as text, sorted.
std::vector<std::string> TableRows(const TTestDatabase& db, const std::string& quotedTable);
// "x" -> "\"x\"" with inner double quotes doubled.
std::string QuoteIdent(const std::string& name);
