#pragma once
// The shaft power a motor must cover for a configured pump, by the sizing method of the
// selection: none, the design point, or the limiting point of the configured or the largest curve.

#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {

enum motor_sizing_method : int {
    no_sizing = 0,
    size_to_design_point = 1,
    size_to_max_on_design_curve = 2,
    size_to_max_on_max_curve = 3
};

// 0 W for no sizing, an unknown method, or a point without power.
power_quantity sizing_power_for_method(const configured_hydraulics& hydraulics, int method,
                                       const boost::optional<power_quantity>& design_point_power);
// The configured curve's power at the design flow (for an NPSH-curve pump, where the curve
// reaches the design head); 0 W when there is none.
power_quantity design_point_power(const configured_hydraulics& hydraulics,
                                  const boost::optional<search::design_point>& design,
                                  const boost::optional<density_quantity>& density);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
