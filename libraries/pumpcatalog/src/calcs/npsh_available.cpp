/*
 * Works out the suction head available to a pump from pressures, elevations and friction loss,
 * keeps it, and compares it with the head the pump requires. The available head is either set
 * directly or computed, and the later of the two calls decides what the comparison uses. A stored
 * head of zero means that it is not known.
 */
#include <tdr/pumpcatalog/calcs/npsh_available.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {

using datatables::unit_ids::feet;
using datatables::unit_ids::lb_per_ft3;
using datatables::unit_ids::length_feet;
using datatables::unit_ids::psi;

NpshAvailable::NpshAvailable(const UnitValue<DENSITY>& density, const UnitValue<PRESSURE>& vapor_pressure)
    : density_(density), vapor_pressure_(vapor_pressure)
{
}

void NpshAvailable::set_npsha(const UnitValue<HEAD>& npsha, double margin_ratio)
{
    // A ratio below 1, or NaN, is ignored and the earlier ratio stays.
    if (margin_ratio >= 1.0) margin_ratio_ = margin_ratio;
    npsha_ = npsha;
}

UnitValue<HEAD> NpshAvailable::compute_npsha(const UnitValue<PRESSURE>& surface_pressure,
                                             const UnitValue<PRESSURE>& atmospheric_pressure,
                                             const UnitValue<LENGTH>& suction_elevation,
                                             const UnitValue<LENGTH>& reference_elevation,
                                             const UnitValue<HEAD>& friction_loss)
{
    // Zero vapor pressure or density counts as not given: the call returns zero and leaves npsha_
    // as it was.
    if (vapor_pressure_.value() == 0.0 || density_.value_in(lb_per_ft3) == 0.0) return UnitValue<HEAD>(feet, 0.0);

    const double pressure_psi =
        surface_pressure.value_in(psi) + atmospheric_pressure.value_in(psi) - vapor_pressure_.value_in(psi);

    // The pressure head is a column of the pumped liquid, whatever its table properties.
    CFluid liquid;
    liquid.SetUserFluidValues("", 3, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(), density_,
                              UnitValue<VISCOSITY>(), UnitValue<PRESSURE>(), 0.0);
    // At 62.4 lb/ft3, 1 psi is a column of 144 / 62.4 = 2.31 ft.
    const double pressure_head = UnitValue<PRESSURE>(psi, liquid, pressure_psi).value_in(feet);

    const double rise = suction_elevation.value_in(length_feet) - reference_elevation.value_in(length_feet);
    const double npsha = pressure_head + rise - friction_loss.value_in(feet);
    npsha_ = UnitValue<HEAD>(feet, liquid, npsha);
    return npsha_;
}

bool NpshAvailable::npsh_insufficient(const UnitValue<HEAD>& npshr) const
{
    if (npsha_.value() == 0.0) return false;
    // With 12 ft available, 10 ft required and a ratio of 1.25, the limit is 12.5 ft and the head
    // is insufficient.
    return npsha_.value() < npshr.value_in_fluid(npsha_.unit(), npsha_.fluid()) * margin_ratio_;
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
