#pragma once
// The result fields that describe the pump rather than its operating point: speeds and specific
// speeds, the coupling, the construction limits, the low-NPSH first stage and the catalog
// properties. Each group whose evaluation throws is logged and written as "---"; a failure of
// the sink itself passes to the caller.

#include <tdr/pumpcatalog/pumps/catalog_flags.h>
#include <tdr/pumpcatalog/quantities.h>
#include <tdr/pumpcatalog/selection_list/field_collector.h>
#include <tdr/pumpcatalog/visitor.h>

#include <memory>
#include <string>

class CPumpSelection;
class Units;

namespace tdr {
namespace pump_catalog {

class CPump;
struct configured_pump;

namespace calcs {
struct configured_hydraulics;
}
namespace coupling {
class magnetic_coupling;
class vertical_turbine_coupling;
} // namespace coupling

namespace selection_list {

// "---" for 0, else the decimal digits.
std::string count_text(long long count);
// The speed in revolutions per minute, unrounded; "---" for 0.
std::string rpm_text(speed_quantity speed);

// "speed", "min_speed", "max_speed", "test_speed", "PumpSpecificSpeed", "SuctionSpecificSpeed".
// With a low-NPSH pump the range is the one both pumps can run in. `flags` are the catalog's
// flags with the selection's rating option applied.
void collect_speed_fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
                          field_collector& sink, const catalog::catalog_flags& flags,
                          const std::shared_ptr<const CPump>& low_npsh);

// The coupling's fields, then "thrust_k_factor", "sphere", "max_lateral", "BowlSize", then the
// seven low-NPSH fields when a low-NPSH pump is given.
void collect_construction_fields(const CPump& pump, const configured_pump& configured,
                                 const CPumpSelection& selection, field_collector& sink,
                                 const std::shared_ptr<const CPump>& low_npsh);

// The catalog properties, from "eye_area" to "energy_rating_variable_load".
void collect_property_fields(const CPump& pump, field_collector& sink, const Units& units);

// Writes what a coupling adds to a result: a magnetic drive's magnet in place of the pump's
// "Curve", "Impeller" and "Size"; a vertical turbine's column, lineshaft, net lineshaft
// elongation and column loss at the design flow. Numbers keep all 17 significant digits.
class coupling_visitor : public virtual utility::visitor,
                         public utility::visitor_of<const coupling::vertical_turbine_coupling>,
                         public utility::visitor_of<const coupling::magnetic_coupling> {
public:
    coupling_visitor(field_collector& sink, const calcs::configured_hydraulics& hydraulics,
                     const CPumpSelection& selection, std::shared_ptr<Units> units);

    void visit(const coupling::vertical_turbine_coupling& c) override;
    void visit(const coupling::magnetic_coupling& c) override;

private:
    field_collector& sink;
    const calcs::configured_hydraulics& hydraulics;
    const CPumpSelection& selection;
    std::shared_ptr<Units> units;
};

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
