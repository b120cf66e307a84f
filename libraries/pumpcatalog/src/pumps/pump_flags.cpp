#include <tdr/pumpcatalog/pumps/pump_flags_utils.h>

#include <tdr/utility/logging.h>

namespace tdr {
namespace pump_catalog {
namespace pumps {

namespace {

// Every field in declaration order; the legacy bit, 0 for none.
struct field_bit {
    bool pump_flags::*field;
    std::uint32_t bit;
};

constexpr field_bit fields[] = {
    {&pump_flags::allow_iso_efficiency, 0x00400000u},
    {&pump_flags::convert_power_to_efficiency, 0x00800000u},
    {&pump_flags::dont_draw_to_shutoff, 0x40000000u},
    {&pump_flags::efficiency_show_tenths, 0x00100000u},
    {&pump_flags::iso_power_affects_graph_range, 0x00020000u},
    {&pump_flags::iso_power_best_fit, 0x20000000u},
    {&pump_flags::iso_power_motor_weeding, 0x01000000u},
    {&pump_flags::iso_power_natural, 0x80000000u},
    {&pump_flags::keep_close_points, 0x00000002u},
    {&pump_flags::metric_air_consumption_in_hours, 0x04000000u},
    {&pump_flags::no_iso_power, 0x10000000u},
    {&pump_flags::no_motor_sizing, 0x08000000u},
    {&pump_flags::show_top_efficiency_only, 0x00040000u},
    {&pump_flags::show_top_npshr_only, 0x00000001u},
    {&pump_flags::show_top_power_only, 0x00080000u},
    {&pump_flags::staging_precalculated, 0x00000004u},
    {&pump_flags::variable_increment_efficiency_scale, 0x02000000u},
    {&pump_flags::motor_slip, 0},
    {&pump_flags::disallow_auto_iso_efficiency, 0},
};

} // namespace

bool pump_flags::operator==(const pump_flags& o) const
{
    for (const auto& f : fields)
        if (this->*f.field != o.*f.field) return false;
    return true;
}

void test_bit(std::uint32_t word, std::uint32_t mask, bool& field)
{
    const std::uint32_t set = word & mask;
    if (set == mask)
        field = true;
    else if (set != 0)
        utility::log_error("Trying to test more than one bit.", __FILE__, __LINE__);
}

void flags_from_bits(std::uint32_t word, pump_flags& flags)
{
    for (const auto& f : fields)
        if (f.bit != 0) test_bit(word, f.bit, flags.*f.field);
}

} // namespace pumps
} // namespace pump_catalog
} // namespace tdr
