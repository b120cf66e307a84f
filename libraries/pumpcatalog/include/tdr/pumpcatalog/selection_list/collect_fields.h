#pragma once
// Everything known about one configured pump as named display texts in the selection's units,
// for the custom printout, report programs and any other consumer of results.

#include <tdr/pumpcatalog/calcs/curve_point.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>
#include <tdr/pumpcatalog/selection_list/field_collector.h>

#include <boost/optional.hpp>

#include <cstddef>
#include <memory>
#include <string>

class CFluid;
class CPumpSelection;
class Units;

namespace tdr {
namespace pump_catalog {

class CPump;
struct configured_pump;

namespace selection_list {

// Calls the sink once per field, in a fixed order; a later text under a name replaces an
// earlier one. A group of fields whose evaluation throws is logged and written as "---", and
// the walk goes on; a failure of the sink itself ends the walk. The head-at-design flag asks
// for "head_at_design" and "BEP_head".
void collect_fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
                    field_collector& sink, const catalog::catalog_flags& flags, const bool& head_at_design);
// The same with the warning count already known: a search result's, when the search ran the
// warning count's own critics under these criteria (search::search_result::warning_count).
// Without one the critics run again.
void collect_fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
                    field_collector& sink, const catalog::catalog_flags& flags, const bool& head_at_design,
                    const boost::optional<std::size_t>& warning_count);

// name: the point's power and name + "_flow" its flow; both "---" without a point, without a
// power or a power of 0, or when suppressed.
void collect_power_point_fields(field_collector& sink, const std::string& name,
                                const boost::optional<calcs::curve_point>& point, const Units& units,
                                const std::shared_ptr<CFluid>& fluid, bool suppress);

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
