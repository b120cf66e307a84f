#include <tdr/pumpcatalog/selection_list/variant_row_field_collector.h>

#include <tdr/dtl/errors.h>
#include <tdr/utility/logging.h>

#include <boost/optional.hpp>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

void map_field_collector<dtl::variant_row>::set_field(const std::string& name, const std::string& text)
{
    boost::optional<dtl::variant_field> field;
    try {
        field.emplace(target[name]);
    } catch (const dtl::VariantException& e) {
        utility::log_error("The result field \"" + name + "\" has no column in the row: " + e.Message(), __FILE__,
                           __LINE__);
        return;
    }
    // Assigning through the field writes the text, converted to the column's type, into the row.
    *field = text;
}

void map_field_collector<dtl::variant_row>::set_field_or_missing(const std::string& name, const std::string& text)
{
    set_field(name, text.empty() ? std::string(missing_field) : text);
}

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
