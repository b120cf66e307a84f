#include <tdr/pumpcatalog/selection_list/field_collector.h>

#include <cstdio>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

const char* const missing_field = "---";

std::string format_double_field(double value)
{
    // "%f" of the largest double needs 309 digits before the point.
    char text[400];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
