#pragma once
// Lines and tab-separated fields of motor table texts.

#include <istream>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace motors {

// One line without its end; a carriage return of a file read in binary goes too.
std::istream& read_line(std::istream& in, std::string& line);
// The fields between tabs, empty ones dropped.
std::vector<std::string> non_empty_fields(const std::string& line);

} // namespace motors
} // namespace pump_catalog
} // namespace tdr
