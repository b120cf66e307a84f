#pragma once
// What a viscosity correction did to the curves of one configuration, and which limits of its
// method it met. The configured hydraulics keep one; the pump warnings read it.

#include <boost/optional.hpp>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

struct viscosity_correction_info {
    // Each present only when it differs from 1.
    boost::optional<double> flow_factor;
    boost::optional<double> efficiency_factor;
    boost::optional<double> head_factor;

    bool outside_limits = false;
    bool correction_required = false;
    bool correction_applied = false;
    bool flow_below_13_gpm = false;
    bool flow_above_1800_gpm = false;
    bool flow_above_10000_gpm = false;
    bool head_below_20_ft = false;
    bool head_above_430_ft = false;
    bool specific_speed_above_3000 = false;
    bool viscosity_above_3000_cst = false;
    bool viscosity_above_4000_cst = false;
    bool parameter_b_at_most_1 = false;
    bool parameter_b_at_least_40 = false;
    bool extra_limit = false;

    bool operator==(const viscosity_correction_info& o) const
    {
        return flow_factor == o.flow_factor && efficiency_factor == o.efficiency_factor &&
               head_factor == o.head_factor && outside_limits == o.outside_limits &&
               correction_required == o.correction_required && correction_applied == o.correction_applied &&
               flow_below_13_gpm == o.flow_below_13_gpm && flow_above_1800_gpm == o.flow_above_1800_gpm &&
               flow_above_10000_gpm == o.flow_above_10000_gpm && head_below_20_ft == o.head_below_20_ft &&
               head_above_430_ft == o.head_above_430_ft && specific_speed_above_3000 == o.specific_speed_above_3000 &&
               viscosity_above_3000_cst == o.viscosity_above_3000_cst &&
               viscosity_above_4000_cst == o.viscosity_above_4000_cst &&
               parameter_b_at_most_1 == o.parameter_b_at_most_1 &&
               parameter_b_at_least_40 == o.parameter_b_at_least_40 && extra_limit == o.extra_limit;
    }
    bool operator!=(const viscosity_correction_info& o) const { return !(*this == o); }
};

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
