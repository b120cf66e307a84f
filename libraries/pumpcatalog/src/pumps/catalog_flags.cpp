#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <limits>

namespace tdr {
namespace pump_catalog {
namespace catalog {

bool catalog_flags::is_true(const char* name) const
{
    const auto found = flags.find(name);
    return found != flags.end() && found->second == "true";
}

std::uint32_t catalog_flags::head_tolerance() const
{
    const auto found = flags.find("head_tolerance");
    if (found == flags.end() || found->second.empty()) return 0;
    std::uint64_t value = 0;
    for (const char c : found->second) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Too large for the tolerance: not a number this record can give.
        if (value > std::numeric_limits<std::uint32_t>::max()) return 0;
    }
    return static_cast<std::uint32_t>(value);
}

catalog_flags apply_calc_duty_point_flag(const catalog_flags& flags, const boost::optional<bool>& calc_duty_point)
{
    catalog_flags copy = flags;
    if (calc_duty_point) copy.set_calc_duty_point_at_design_flow(*calc_duty_point);
    return copy;
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
