/*
 * Hands out the values of a curve point as plain doubles in their base units. Flow and head are
 * returned directly. The optional values pass through one shared check, which logs and throws
 * invalid_curve_point when the value is missing, so a caller that can do without a value must test
 * the optional first.
 */
#include <tdr/pumpcatalog/calcs/curve_point_adapter.h>

#include <tdr/utility/logging.h>

#include <type_traits>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace adapter {

namespace {

// Serves both plain doubles, such as the efficiencies, and quantity types. The line is the number
// the accessor passes in, so the log entry tells the accessors apart.
template <class Q>
double required(const boost::optional<Q>& v, const char* message, int line)
{
    if (!v) {
        utility::log_error(message, __FILE__, line);
        throw invalid_curve_point(message);
    }
    // The choice must be made at compile time, because a plain double has no value() and the other
    // branch would not compile for it.
    if constexpr (std::is_arithmetic_v<Q>)
        return *v;
    else
        return v->value();
}

} // namespace

double flow(const curve_point& p) { return p.flow().value(); }
double head(const curve_point& p) { return p.head().value(); }
double npshr(const curve_point& p) { return required(p.npshr(), "NPSHr not initialized.", 83); }
double efficiency(const curve_point& p) { return required(p.efficiency(), "Efficiency not initialized.", 103); }
double overall_efficiency(const curve_point& p)
{
    return required(p.overall_efficiency(), "Overall efficiency not initialized.", 123);
}
double power(const curve_point& p) { return required(p.power(), "Power not initialized.", 143); }
double input_power(const curve_point& p) { return required(p.input_power(), "Input power not initialized.", 163); }
double thrust_factor(const curve_point& p)
{
    return required(p.thrust_factor(), "Thrust factor not initialized.", 182);
}
double hydraulic_thrust(const curve_point& p)
{
    return required(p.hydraulic_thrust(), "Hydraulic thrust not initialized.", 201);
}
double total_thrust(const curve_point& p)
{
    return required(p.total_thrust(), "Total thrust not initialized.", 220);
}

} // namespace adapter
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
