#include <tdr/pumpcatalog/calcs/hydraulic_corrections.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

bool hydraulic_corrections::has_factors() const
{
    // Written as "not equal" so that a NaN counts as a change.
    return flo_factor != 1.0 || head_factor != 1.0 || eff_factor != 1.0 || NPSHr_factor != 1.0;
}

bool hydraulic_corrections::applies() const { return power_addend.value() != 0.0 || has_factors(); }

bool hydraulic_corrections::operator==(const hydraulic_corrections& o) const
{
    return flo_factor == o.flo_factor && head_factor == o.head_factor && eff_factor == o.eff_factor &&
           NPSHr_factor == o.NPSHr_factor && power_addend == o.power_addend && note == o.note;
}

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
