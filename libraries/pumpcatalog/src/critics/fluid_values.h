#pragma once
// The criteria's values in SI units for the fluid the critics judge: the critics compare them
// with the curves, which are stored in SI.

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/unitvalue.h>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace critics {

inline double flow_m3s(const UnitValue<FLOW>& flow, const std::shared_ptr<CFluid>& fluid)
{
    return flow.value_in_fluid(datatables::unit_ids::cubic_metres_per_second, fluid.get());
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
