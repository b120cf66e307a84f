#pragma once
// The NPSH available at the pump for a selection, the margin a pump's NPSHr must keep below
// it, and the fluid data to work it out from the suction conditions.

#include <tdr/datatables/unitvalue.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {

class NpshAvailable {
public:
    NpshAvailable() = default;
    NpshAvailable(const UnitValue<DENSITY>& density, const UnitValue<PRESSURE>& vapor_pressure);

    // A margin below 1 is ignored; the NPSHa is always taken.
    void set_npsha(const UnitValue<HEAD>& npsha, double margin_ratio);
    const UnitValue<HEAD>& get_npsha() const { return npsha_; }
    double get_margin_ratio() const { return margin_ratio_; }

    // Surface and atmospheric pressure, the static suction head as the difference of two
    // elevations, and the suction friction loss. Without a vapour pressure or a density the
    // result is 0 ft, which reads as no NPSHa, and the record keeps its value.
    UnitValue<HEAD> compute_npsha(const UnitValue<PRESSURE>& surface_pressure,
                                  const UnitValue<PRESSURE>& atmospheric_pressure,
                                  const UnitValue<LENGTH>& suction_elevation,
                                  const UnitValue<LENGTH>& reference_elevation, const UnitValue<HEAD>& friction_loss);

    // An NPSHa of 0 means none is set and never fails a pump.
    bool npsh_insufficient(const UnitValue<HEAD>& npshr) const;

private:
    UnitValue<HEAD> npsha_{8, 0.0};
    double margin_ratio_ = 1.0;
    UnitValue<DENSITY> density_;
    UnitValue<PRESSURE> vapor_pressure_;
};

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
