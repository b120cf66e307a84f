/*
 * Computes Reynolds numbers from mass flow, either as m D / (mu A) or, for power-law fluids, from
 * the mean velocity and an apparent viscosity. The calculator stores the pipe data once and is
 * then called per flow; the can_calculate methods test a flow without throwing. The free function
 * is a checked Newtonian shortcut.
 */
#include "tdr/pipe/reynolds_number.h"

#include <cmath>

#include <boost/throw_exception.hpp>

#include "tdr/pipe/pipe_exception.h"
#include "tdr/pipe/pipe_geometry.h"

namespace tdr {
namespace pipe {

reynolds_number_calc::reynolds_number_calc(const pipe_params& params)
    : inner_diameter(params.inner_diameter()),
      dynamic_viscosity(params.dynamic_viscosity()),
      area(params.area()),
      density(0.0 * kilograms_per_cubic_metre)
{
    // Viscosity must be positive even for a power-law fluid, whose Reynolds number does not use
    // it.
    if (dynamic_viscosity.value() <= 0.0) BOOST_THROW_EXCEPTION(make_pipe_exception<2>());
    if (area.value() <= 0.0) BOOST_THROW_EXCEPTION(make_pipe_exception<8>());
    // Density is copied only in this case. A calculator built as Newtonian has zero density, so it
    // cannot simply be switched to power law later.
    if (params.non_newtonian()) {
        non_newtonian = true;
        consistency = params.consistency();
        flow_behaviour_index = params.flow_behaviour_index();
        density = params.density();
        area_density = area.value() * density.value();
    }
}

reynolds_number_calc::reynolds_number_calc(si_length inner_diameter, si_viscosity dynamic_viscosity, si_area area)
    : inner_diameter(inner_diameter),
      dynamic_viscosity(dynamic_viscosity),
      area(area),
      density(0.0 * kilograms_per_cubic_metre)
{
}

reynolds_number_calc::reynolds_number_calc(si_length inner_diameter, si_viscosity dynamic_viscosity, si_area area,
                                           bool non_newtonian, si_density density, double consistency,
                                           double flow_behaviour_index)
    : inner_diameter(inner_diameter),
      dynamic_viscosity(dynamic_viscosity),
      area(area),
      area_density(area.value() * density.value()),
      non_newtonian(non_newtonian),
      consistency(consistency),
      flow_behaviour_index(flow_behaviour_index),
      density(density)
{
}

double reynolds_number_calc::newtonian(double m) const
{
    // With m = 1, D = 0.1, mu = 0.001 and A = 0.00785398 this is about 12732.4.
    return m * inner_diameter.value() / (area.value() * dynamic_viscosity.value());
}

double reynolds_number_calc::operator()(si_mass_flow mass_flow) const
{
    if (!non_newtonian) return newtonian(mass_flow.value());
    // For 1 kg/s, 1000 kg/m^3 and A = 0.00785398 the mean velocity is about 0.1273 m/s.
    const double v = mass_flow.value() / area_density;
    const si_viscosity apparent =
        power_law_apparent_viscosity(consistency, flow_behaviour_index, inner_diameter, v * metres_per_second);
    return v * inner_diameter.value() * density.value() / apparent.value();
}

bool reynolds_number_calc::can_calculate(si_mass_flow mass_flow) const
{
    const double m = mass_flow.value();
    // NaN fails these comparisons, so a NaN flow gives false.
    return inner_diameter.value() > 0.0 && area.value() > 0.0 && m >= 0.0 && dynamic_viscosity.value() > 0.0 &&
           newtonian(m) >= 0.0;
}

bool reynolds_number_calc::can_calculate_turbulent(si_mass_flow mass_flow) const
{
    const double m = mass_flow.value();
    // Zero flow is excluded here, and a Reynolds number of exactly 17 still counts.
    return inner_diameter.value() > 0.0 && area.value() > 0.0 && m > 0.0 && dynamic_viscosity.value() > 0.0 &&
           newtonian(m) >= 17.0;
}

double reynolds_number(si_mass_flow mass_flow, si_length inner_diameter, si_viscosity dynamic_viscosity,
                       boost::optional<si_area> area)
{
    // Computed even when an area is given, because this call is also the diameter check; moving it
    // into the fallback below would drop that check.
    const si_area circle = calculate_area_of_circle(inner_diameter);
    if (dynamic_viscosity.value() <= 0.0) throw make_pipe_exception<2>();
    const double A = area ? area->value() : circle.value();
    if (A <= 0.0) throw make_pipe_exception<8>();
    return mass_flow.value() * inner_diameter.value() / (dynamic_viscosity.value() * A);
}

si_viscosity power_law_apparent_viscosity(double consistency, double flow_behaviour_index, si_length inner_diameter,
                                          si_velocity velocity)
{
    const double n = flow_behaviour_index;
    // With v = 0.1273 and D = 0.1 the rate is about 10.19 1/s; K' = 0.5 and n = 0.5 then give
    // about 0.140 Pa*s. For n = 1 both powers are 1 and the result is K' itself. A negative
    // velocity with a fractional n gives NaN.
    const double shear_rate = 8.0 * velocity.value() / inner_diameter.value();
    return consistency * std::pow((3.0 * n + 1.0) / (4.0 * n), n - 1.0) * std::pow(shear_rate, n - 1.0) *
           pascal_seconds;
}

}  // namespace pipe
}  // namespace tdr
