#pragma once
// The thrust on a vertical turbine's thrust bearing at every curve point, and the power that
// the lineshaft and the thrust bearing absorb.

#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>
#include <tdr/pumpcatalog/vertical_turbine/vertical_turbine_data.h>

#include <boost/optional.hpp>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

using pressure_quantity = units::base_quantity<units::pressure>;
using area_quantity = vertical_turbine::area_quantity;

// Hydraulic thrust less the suction pressure on the bowl shaft end and on the seal sleeve,
// plus the weights of bowls, lineshaft and couplings. A point without hydraulic thrust gets 0;
// a curve without complete geometry or a lineshaft without material is left unchanged.
class total_thrust_transform : public transform_pump {
public:
    total_thrust_transform(pressure_quantity atmospheric_pressure, density_quantity density,
                           pressure_quantity suction_pressure, length_quantity setting_depth,
                           std::shared_ptr<const vertical_turbine::lineshaft> shaft,
                           boost::optional<area_quantity> sleeve_area);

protected:
    void transform_curve(performance_curve& curve) override;

private:
    pressure_quantity atmospheric_pressure_;
    density_quantity density_;
    pressure_quantity suction_pressure_;
    length_quantity setting_depth_;
    std::shared_ptr<const vertical_turbine::lineshaft> shaft_;
    // Empty without a seal.
    boost::optional<area_quantity> sleeve_area_;
};

// Adds the lineshaft friction and the thrust bearing loss under each point's total thrust to
// its power; efficiencies are not recomputed.
class vertical_turbine_power_transform : public transform_pump {
public:
    vertical_turbine_power_transform(length_quantity lineshaft_diameter, length_quantity setting_depth);

protected:
    void transform_curve(performance_curve& curve) override;

private:
    length_quantity lineshaft_diameter_;
    length_quantity setting_depth_;
};

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
