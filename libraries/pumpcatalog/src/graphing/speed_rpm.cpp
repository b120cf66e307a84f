#include <tdr/pumpcatalog/graphing/speed_rpm.h>

#include <tdr/datatables/unit_catalogue.h>

namespace tdr {
namespace pump_catalog {

unsigned speed_to_rpm(const speed_quantity& speed)
{
    return static_cast<unsigned>(units::rpm.from_base(speed.value()) + 0.5);
}

speed_quantity rpm_to_speed(unsigned rpm)
{
    return speed_quantity::from_value(units::rpm.to_base(static_cast<double>(rpm)));
}

} // namespace pump_catalog
} // namespace tdr
