#include "tdr/fluid_mechanics/valve_fitting.h"

#include <cmath>
#include <stdexcept>

#include <boost/throw_exception.hpp>

#include "tdr/utility/logging.h"

namespace tdr {
namespace fluid_mechanics {

double valve_fitting_friction_factor(si_length inner_diameter)
{
    const double D = inner_diameter.value();
    // A stand-in factor would make the fittings of such a pipe look nearly lossless;
    // the caller has to learn that the diameter is unusable (NaN included).
    if (!(D > valve_fitting_roughness_m)) {
        static const char message[] =
            "Valve fitting friction factor calculation requires that roughness < diameter.";
        utility::log_error(message, __FILE__, __LINE__);
        BOOST_THROW_EXCEPTION(std::range_error(message));
    }
    const double t = std::log10(valve_fitting_roughness_m / (3.7 * D));
    return 0.25 / (t * t);
}

}  // namespace fluid_mechanics
}  // namespace tdr
