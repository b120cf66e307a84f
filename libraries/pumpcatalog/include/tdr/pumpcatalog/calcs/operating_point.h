#pragma once
// The operating point of a configured pump for a design point: where an ordinary pump meets
// the system curve, the slip-adjusted crossing for pumps whose motor slips, or the design
// point itself for a circulator.

#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <memory>

class CFluid;

namespace tdr {
namespace pump_catalog {
class CPump;
namespace configuration {
struct options;
}
namespace calcs {

// A missing design flow or head is read from the curve at the other one. Empty when no point
// exists.
boost::optional<curve_point> calculate_operating_point(int circulator_mode, const pumps::pump_flags& flags,
                                                       const configured_hydraulics& hydraulics,
                                                       const performance_curve& curve,
                                                       const std::shared_ptr<CFluid>& fluid,
                                                       const boost::optional<bool>& calc_at_design_flow,
                                                       const UnitValue<HEAD>& static_head,
                                                       const UnitValue<FLOW>& design_flow,
                                                       const UnitValue<HEAD>& design_head,
                                                       const catalog::catalog_flags& catalog_flags);

// The same with the circulator mode and flags of the pump.
boost::optional<curve_point> get_operating_point(const CPump& pump, const configured_hydraulics& hydraulics,
                                                 const performance_curve& curve, const std::shared_ptr<CFluid>& fluid,
                                                 const boost::optional<bool>& calc_at_design_flow,
                                                 const UnitValue<HEAD>& static_head,
                                                 const UnitValue<FLOW>& design_flow,
                                                 const UnitValue<HEAD>& design_head,
                                                 const catalog::catalog_flags& catalog_flags);

// The point of the hydraulics at a flow, with the speed of a speed-basis curve.
boost::optional<curve_point> operating_point_at_flow(const UnitValue<FLOW>& flow, const CPump& pump,
                                                     const std::shared_ptr<CFluid>& fluid,
                                                     const configured_hydraulics& hydraulics);

// The point at the flow once the pump runs at the lowest whole speed that reaches the head
// there; empty when the options have no speed or no speed of the pump's range reaches it.
// without_corrections: the trial configurations skip the correction chain.
boost::optional<curve_point> operating_point_at_best_speed(const UnitValue<FLOW>& flow, const UnitValue<HEAD>& head,
                                                           const CPump& pump, const std::shared_ptr<CFluid>& fluid,
                                                           const configuration::options& options,
                                                           bool without_corrections);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
