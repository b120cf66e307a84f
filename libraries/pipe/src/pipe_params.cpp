/*
 * Builds the parameter set and derives the flow area when none is given.
 */
#include "tdr/pipe/pipe_params.h"

namespace tdr {
namespace pipe {

// The factor is pi / 4, so D = 0.1 m gives about 0.00785 m^2. The power-law fields keep their
// Newtonian defaults until set.
pipe_params::pipe_params(si_length length, si_length inner_diameter, si_length roughness,
                         si_viscosity dynamic_viscosity, si_density density, boost::optional<double> c_value,
                         double transition_reynolds, double fittings_k, boost::optional<si_area> area)
    : length_(length),
      inner_diameter_(inner_diameter),
      area_(area ? *area : 0.7853981633974483 * (inner_diameter * inner_diameter)),
      roughness_(roughness),
      dynamic_viscosity_(dynamic_viscosity),
      density_(density),
      transition_reynolds_(transition_reynolds),
      c_value_(c_value),
      fittings_k_(fittings_k)
{
}

}  // namespace pipe
}  // namespace tdr
