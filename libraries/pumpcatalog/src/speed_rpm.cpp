/*
 * Converts between speed quantities and rpm, rounded, fractional or floored, and prints speeds as
 * hertz text.
 */
#include <tdr/pumpcatalog/speed_rpm.h>

#include <tdr/datatables/unit_catalogue.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace tdr {
namespace pump_catalog {

// Rounds by adding 0.5 and truncating, so 1749.6 gives 1750. The rounded result must fit an
// unsigned, as converting an out-of-range double is undefined.
unsigned speed_to_rpm(const speed_quantity& speed) { return static_cast<unsigned>(speed_in_rpm(speed) + 0.5); }

boost::optional<unsigned> optional_speed_to_rpm(const boost::optional<speed_quantity>& speed)
{
    if (!speed) return boost::none;
    return speed_to_rpm(*speed);
}

double speed_in_rpm(const speed_quantity& speed) { return units::rpm.from_base(speed.value()); }

std::uint32_t whole_rpm(double rpm)
{
    // Written as a negated test so that NaN also returns 0.
    if (!(rpm > 0.0)) return 0;
    // Lifts a product that fell just short of a whole number: 1749.9999999999998 floors to 1750,
    // not 1749.
    const double nudged = rpm * (1.0 + 1e-12);
    if (nudged >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::floor(nudged));
}

speed_quantity rpm_to_speed(unsigned rpm)
{
    return speed_quantity::from_value(units::rpm.to_base(static_cast<double>(rpm)));
}

boost::optional<speed_quantity> optional_rpm_to_speed(const boost::optional<unsigned>& rpm)
{
    if (!rpm) return boost::none;
    return rpm_to_speed(*rpm);
}

std::string format_hz(double hz)
{
    std::ostringstream text;
    // Precision counts significant digits here: 29.1667 prints as 29.17 and 5.8333 as 5.83.
    text.precision(hz >= 10.0 ? 4 : 3);
    text << hz;
    return text.str();
}

std::string format_rpm_as_hz(unsigned rpm) { return format_hz(rpm_to_speed(rpm).value()); }

} // namespace pump_catalog
} // namespace tdr
