/*
 * Derives pump efficiency from flow, head, density and absorbed power, and recognises plain water
 * at 20 degrees Celsius.
 */
#include <tdr/pumpcatalog/equations.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <cctype>
#include <cstring>

namespace tdr {
namespace pump_catalog {

using datatables::unit_ids::celsius;
using datatables::unit_ids::feet;
using datatables::unit_ids::horsepower;
using datatables::unit_ids::lb_per_ft3;
using datatables::unit_ids::us_gpm;

namespace {
constexpr double water_density_lb_ft3 = 62.3159837;
constexpr double gpm_ft_per_hp = 3960.0;
} // namespace

double efficiency_from_power(const UnitValue<FLOW>& flow, const UnitValue<HEAD>& head, const UnitValue<POWER>& power,
                             const UnitValue<DENSITY>& density)
{
    if (power.value() == 0.0) {
        utility::log_error("Cannot calculate efficiency with zero power.", "equations", 57);
        return 0.0;
    }
    // Hydraulic horsepower, scaled by density relative to water. At the reference density, 3960
    // gpm at 1 ft gives 1 hp, so a power of 2 hp yields 50 percent.
    const double whp = flow.value_in(us_gpm) * head.value_in(feet) * density.value_in(lb_per_ft3) / water_density_lb_ft3 /
                       gpm_ft_per_hp;
    return whp / power.value_in(horsepower) * 100.0;
}

bool is_standard_water(const CFluid& fluid)
{
    if (fluid.GetState() != 1) return false;
    if (!AreNearlyEqual(20.0, fluid.GetTemperature().value_in(celsius))) return false;
    const char* name = fluid.GetName();
    static const char water[] = "water";
    // Matching the length of five first keeps the loop inside the name and rejects longer names
    // that merely begin with water. Case is ignored.
    if (std::strlen(name) != sizeof water - 1) return false;
    for (std::size_t i = 0; i < sizeof water - 1; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != water[i]) return false;
    return true;
}

} // namespace pump_catalog
} // namespace tdr
