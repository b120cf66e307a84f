#pragma once
// Design points and results in US gpm and ft, as the duty-point tests state them.

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/quantities.h>

#include <memory>

class CFluid;

namespace us_units {

inline UnitValue<FLOW> gpm(double v) { return UnitValue<FLOW>(0, v); }
inline UnitValue<HEAD> ft(double v) { return UnitValue<HEAD>(8, v); }
inline double to_gpm(tdr::pump_catalog::flow_quantity q) { return tdr::units::gpm.from_base(q.value()); }
inline double to_ft(tdr::pump_catalog::length_quantity h) { return tdr::units::ft.from_base(h.value()); }
const std::shared_ptr<CFluid> no_fluid;

} // namespace us_units
