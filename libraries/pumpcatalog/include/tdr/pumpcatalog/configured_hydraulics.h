#pragma once
// One pump as configured for one selection: the configured curve and the curve set after the
// same configuration, and the questions asked of them at a flow.

#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>
#include <tdr/pumpcatalog/calcs/viscosity_correction_info.h>
#include <tdr/pumpcatalog/pumps/pump_flags.h>
#include <tdr/pumpcatalog/visitor.h>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace configuration {
struct options;
}

namespace calcs {

class configured_hydraulics {
public:
    // Written by the point operations: below the lower flow limit, no head at the flow, or a point.
    enum : int { below_lower_limit = -1, point_found = 0, no_head = 1 };

    configured_hydraulics() = default;
    configured_hydraulics(performance_curve curve, pump_hydraulics hydraulics)
        : curve(std::move(curve)), hydraulics(std::move(hydraulics))
    {
    }
    configured_hydraulics(const configured_hydraulics&) = default;
    configured_hydraulics& operator=(const configured_hydraulics&) = default;
    configured_hydraulics(configured_hydraulics&&) = default;
    // Swaps with the source, which ends with this object's former contents.
    configured_hydraulics& operator=(configured_hydraulics&& other);
    virtual ~configured_hydraulics() = default;

    // The options see the visitor first.
    virtual void accept(utility::visitor& v) const;

    // The whole operating point at a flow; null curve: the configured curve.
    boost::optional<curve_point> get_point_at_flow(const performance_curve* on_curve, const UnitValue<FLOW>& flow,
                                                   const pumps::pump_flags& flags, int* status) const;
    boost::optional<curve_point> get_point(const UnitValue<FLOW>& flow, const pumps::pump_flags& flags,
                                           int* status) const;
    // The point of greatest power at or above the minimum flow.
    boost::optional<curve_point> get_max_power_point(const performance_curve& on_curve) const;
    boost::optional<curve_point> get_max_power_point() const { return get_max_power_point(curve); }
    // In US gpm.
    UnitValue<FLOW> get_min_flow(const performance_curve& on_curve) const;
    UnitValue<FLOW> get_min_flow() const { return get_min_flow(curve); }
    UnitValue<FLOW> get_lower_flow_limit(const performance_curve& on_curve, const pumps::pump_flags& flags) const;
    UnitValue<FLOW> get_lower_flow_limit(const pumps::pump_flags& flags) const
    {
        return get_lower_flow_limit(curve, flags);
    }

    performance_curve curve;
    pump_hydraulics hydraulics;
    // Default when no viscosity correction was applied.
    transforms::viscosity_correction_info viscosity_corrections;
    // The options that produced these hydraulics, shared with whoever holds them; may be empty.
    std::shared_ptr<configuration::options> options;
    bool flag = false;
};

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
