#pragma once
// Where a pump curve meets the system curve of a design point: the point at which the pump
// actually runs. The system curve is H = H0 + k Q^2 in US gpm and feet.

#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/tdrgraph/types.h>

#include <memory>
#include <vector>

class CFluid;

namespace tdr {
namespace pump_catalog {
namespace calcs {

using search::design_point;
// (flow in US gpm, head in ft); point 0 is at zero flow, point 3 the design point.
using system_curve_points = std::vector<Point>;

// The curve's head at the design flow when at_design_flow, else the crossing with the system
// curve. Flow in US gpm, head in ft; empty when there is none.
boost::optional<design_point> calculate_duty_point(const std::shared_ptr<CFluid>& fluid,
                                                   const UnitValue<FLOW>& design_flow,
                                                   const UnitValue<HEAD>& design_head,
                                                   const UnitValue<HEAD>& static_head, const performance_curve& curve,
                                                   bool at_design_flow);
boost::optional<design_point> duty_point_at_design_flow(const std::shared_ptr<CFluid>& fluid,
                                                        const UnitValue<FLOW>& design_flow,
                                                        const UnitValue<HEAD>& design_head,
                                                        const performance_curve& curve);
boost::optional<design_point> duty_point_from_system_curve(const std::shared_ptr<CFluid>& fluid,
                                                           const UnitValue<FLOW>& design_flow,
                                                           const UnitValue<HEAD>& design_head,
                                                           const UnitValue<HEAD>& static_head,
                                                           const performance_curve& curve);
// Crossing of the straight segments between the curve points with the system parabola.
boost::optional<design_point> intersect_system_curve(const system_curve_points& points,
                                                     const performance_curve& curve);

// (h - h0) / q^2; 0 unless q > 0.
double system_curve_coefficient(double h, double q, double h0);

// For pumps whose motor slips: natural cubic splines through the curve's columns, crossed
// with the system parabola; every column evaluated at the crossing. Empty when there is none.
boost::optional<curve_point> motor_slip_duty_point(const std::shared_ptr<CFluid>& fluid,
                                                   const UnitValue<FLOW>& design_flow,
                                                   const UnitValue<HEAD>& design_head,
                                                   const UnitValue<HEAD>& static_head, const performance_curve& curve);

// Real roots of a3 x^3 + a2 x^2 + a1 x + a0, appended to roots; returns how many were
// appended: 3 (a double root twice at a tangent), 1, or 0. A zero a3 leaves a quadratic or
// a line, whose 2, 1 or 0 roots are appended.
int solve_cubic(double a3, double a2, double a1, double a0, std::vector<double>& roots);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
