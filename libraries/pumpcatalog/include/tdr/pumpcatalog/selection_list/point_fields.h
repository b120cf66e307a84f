#pragma once
// The result fields that describe single points of a configured curve: the point group written
// for the operating, run-out and shut-off points, the best-efficiency point, the head at the
// design flow and the explicit shut-off head, with the motor estimates that fill in a missing
// input power or wire-to-water efficiency.

#include <tdr/pumpcatalog/calcs/curve_point.h>
#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/motors/motor.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>
#include <tdr/pumpcatalog/selection_list/field_collector.h>

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <vector>

class CFluid;
class CPumpSelection;
class Units;

namespace tdr {
namespace pump_catalog {

class CPump;
struct configured_pump;

namespace selection_list {

// The name alone without a prefix, else prefix + "_" + name.
std::string field_name(const std::string& name, const std::string& prefix);
// The names collect_point_fields writes, in its order.
std::vector<std::string> point_field_names(const std::string& prefix);

// Head, flow, percent of run-out, air consumption, efficiencies, powers, NPSHr and thrusts of
// one point; every field "---" without the point.
void collect_point_fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
                          field_collector& sink, bool aodd, const boost::optional<calcs::curve_point>& point,
                          const std::string& prefix);

// "BestEfficiency", "BEP_flow" and, only with the head-at-design flag, "BEP_head".
void collect_bep_fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
                        field_collector& sink, bool head_at_design,
                        const boost::optional<calcs::curve_point>& operating_point);

// The head of the configured curve at the design flow in the user's head unit; "---" without a
// design point or a point there.
std::string head_at_design_text(const CPump& pump, const boost::optional<search::design_point>& design,
                                const calcs::configured_hydraulics& hydraulics, const Units& units,
                                const std::shared_ptr<CFluid>& fluid, const catalog::catalog_flags& flags);

// "shutoff_head" and "shutoff_dp" from the first point of the configured curve.
void collect_shutoff_fields(const configured_pump& configured, const CPumpSelection& selection,
                            field_collector& sink);

// The electrical power that delivers the point's shaft power through motor and drive; none
// without a motor, a pump efficiency or a motor efficiency.
boost::optional<power_quantity> input_power_estimate(const boost::optional<calcs::curve_point>& point,
                                                     const boost::optional<::Motor>& motor,
                                                     const boost::optional<double>& vfd_efficiency, int power_unit);
// Percent; the same preconditions.
boost::optional<double> wire_to_water_estimate(const boost::optional<calcs::curve_point>& point,
                                               const boost::optional<::Motor>& motor,
                                               const boost::optional<double>& vfd_efficiency, int power_unit);

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
