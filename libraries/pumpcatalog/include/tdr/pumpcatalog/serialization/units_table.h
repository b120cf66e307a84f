#pragma once
// The unit system and the user's unit labels of one printout, as a row of units_table, so
// that the report program can label the numbers of the other rows.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Units;

namespace tdr {
namespace pump_catalog {
namespace serialization {

// (column name, unit type) in column order; force has no column.
const std::vector<std::pair<std::string, int>>& units_table_columns();

std::string units_table_create_statement();
void create_units_table(const std::string& connect_string);
// The new row's key. The labels travel as bound values, never as part of the statement.
std::int32_t write_units_row(const std::string& connect_string, const Units& units);

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
