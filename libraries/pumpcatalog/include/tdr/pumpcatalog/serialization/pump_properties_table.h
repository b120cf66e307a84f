#pragma once
// The catalog data of the printed pump as one row of pump_properties: every column a text the
// report program prints as it stands, numbers mostly followed by a blank and their unit.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPumpSelection;

namespace tdr {
namespace pump_catalog {

class CPump;

namespace serialization {

// The 52 columns after the id, in table order.
const std::vector<std::string>& pump_properties_columns();
std::string pump_properties_create_statement();
void create_pump_properties_table(const std::string& connect_string);

// The value by the printf rules of the format; any length.
std::string format_value(const char* format, double value);
// Up to 17 significant digits ("%.*g" at 17); "nan" and "infinity", signed when negative.
std::string number_text(double value);

// Only the criteria's unit system is read.
std::int32_t write_pump_properties_row(const std::string& connect_string, const std::shared_ptr<CPump>& pump,
                                       const CPumpSelection& criteria);

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
