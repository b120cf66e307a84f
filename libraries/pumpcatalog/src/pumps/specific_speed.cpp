#include <tdr/pumpcatalog/pumps/specific_speed.h>

#include <tdr/utility/numbers.h>

namespace tdr {
namespace pump_catalog {
namespace pumps {

specific_speed::specific_speed(double value, double conversion, std::int32_t unit_type)
    : value_(value), conversion_(conversion), unit_type_(unit_type)
{
    // The catalogs' factors were single precision: 51.655f and (51.655 / 60)f.
    if (conversion_ == 0.0) conversion_ = unit_type <= 1 && unit_type >= 0 ? 51.654998779296875 : 0.8609166741371155;
}

double specific_speed::value_in(std::int32_t unit_system) const
{
    if (unit_system == unit_type_) return value_;
    const double rounded = RoundTo7Digits(value_);
    return unit_system == 0 ? rounded * conversion_ : rounded / conversion_;
}

} // namespace pumps
} // namespace pump_catalog
} // namespace tdr
