#include <tdr/pumpcatalog/motors/motor_selector.h>

#include <vector>

namespace tdr {
namespace pump_catalog {
namespace motors {

boost::optional<CMotorList> keyed_motor_selector::motor_list() const
{
    if (!motor_key) return boost::none;
    std::vector<Motor> keyed;
    const auto range = motor_map.equal_range(*motor_key);
    for (auto it = range.first; it != range.second; ++it) keyed.push_back(it->second);
    return *make_motor_list(keyed);
}

// The pump's visit, which records its flags, speed and motor data, comes with the catalog
// pump's motor members; until then no selector is ready and none chooses a motor.
boost::optional<Motor> keyed_motor_selector::selected_motor() const
{
    return boost::none;
}

boost::optional<Motor> motor_list_selector::selected_motor() const
{
    return boost::none;
}

} // namespace motors
} // namespace pump_catalog
} // namespace tdr
