#include <tdr/pumpcatalog/equations.h>

#include <tdr/datatables/fluid.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <cctype>
#include <cstring>

namespace tdr {
namespace pump_catalog {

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
    const double whp = flow.value_in(0) * head.value_in(8) * density.value_in(0) / water_density_lb_ft3 / gpm_ft_per_hp;
    return whp / power.value_in(1) * 100.0;
}

bool is_standard_water(const CFluid& fluid)
{
    if (fluid.GetState() != 1) return false;
    if (!AreNearlyEqual(20.0, fluid.GetTemperature().value_in(2))) return false;
    const char* name = fluid.GetName();
    static const char water[] = "water";
    if (std::strlen(name) != sizeof water - 1) return false;
    for (std::size_t i = 0; i < sizeof water - 1; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != water[i]) return false;
    return true;
}

} // namespace pump_catalog
} // namespace tdr
