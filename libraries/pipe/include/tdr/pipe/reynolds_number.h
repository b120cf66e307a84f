#pragma once

#include <boost/optional.hpp>

#include "tdr/pipe/pipe_params.h"
#include "tdr/pipe/quantities.h"

namespace tdr {
namespace pipe {

// Turns a mass flow into the Reynolds number of the pipe flow, for a Newtonian fluid or,
// through the apparent viscosity at the wall, for a power-law fluid.
class reynolds_number_calc {
public:
    // Checks mu > 0 (code 2) and then A > 0 (code 8); D is not tested.
    explicit reynolds_number_calc(const pipe_params& params);
    // Newtonian, unchecked.
    reynolds_number_calc(si_length inner_diameter, si_viscosity dynamic_viscosity, si_area area);
    // Unchecked.
    reynolds_number_calc(si_length inner_diameter, si_viscosity dynamic_viscosity, si_area area, bool non_newtonian,
                         si_density density, double consistency, double flow_behaviour_index);

    void set_non_newtonian(bool value) { non_newtonian = value; }

    double operator()(si_mass_flow mass_flow) const;

    bool can_calculate(si_mass_flow mass_flow) const;
    bool can_calculate_turbulent(si_mass_flow mass_flow) const;

private:
    double newtonian(double mass_flow) const;

    si_length inner_diameter;
    si_viscosity dynamic_viscosity;
    si_area area;
    double area_density = 0.0;  // A * rho, kg/m; 0 for a Newtonian fluid
    bool non_newtonian = false;
    double consistency = 1.0;
    double flow_behaviour_index = 1.0;
    si_density density;
};

// m D / (mu A). A defaults to the circle of D; D <= 0 throws std::range_error even when A is given.
double reynolds_number(si_mass_flow mass_flow, si_length inner_diameter, si_viscosity dynamic_viscosity,
                       boost::optional<si_area> area = boost::none);

// K' ((3n+1)/(4n))^(n-1) (8v/D)^(n-1): viscosity of a power-law fluid at the wall shear rate.
si_viscosity power_law_apparent_viscosity(double consistency, double flow_behaviour_index, si_length inner_diameter,
                                          si_velocity velocity);

}  // namespace pipe
}  // namespace tdr
