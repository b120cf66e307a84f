#pragma once
// The sink that fills a database row, one column per field name, for the custom printout's
// results table. Names find their columns without regard to case.

#include <tdr/dtl/variant_row.h>
#include <tdr/pumpcatalog/selection_list/field_collector.h>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

template <>
class map_field_collector<dtl::variant_row> final : public field_collector {
public:
    explicit map_field_collector(dtl::variant_row& target) : target(target) {}

    // A name the row has no column for (a catalog's custom field, say) is logged and skipped,
    // so that one such field does not cost the whole row.
    void set_field(const std::string& name, const std::string& text) override;
    void set_field_or_missing(const std::string& name, const std::string& text) override;

private:
    dtl::variant_row& target;
};

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
