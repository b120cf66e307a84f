#include <tdr/pumpcatalog/calcs/curve_functions.h>

#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {

UnitValue<HEAD> get_curve_end_point(const performance_curve& curve)
{
    const auto& pts = curve.points();
    double top = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (i == 0 || pts[i].head().value() > top) top = pts[i].head().value();
    return UnitValue<HEAD>(9, top);
}

boost::optional<speed_quantity> get_curve_speed(const performance_curve& curve)
{
    boost::optional<speed_quantity> fastest;
    for (const auto& p : curve.points()) {
        const auto s = p.speed();
        if (s && (!fastest || s->value() > fastest->value())) fastest = s;
    }
    return fastest;
}

bool is_speed_curve_container(const pumps::pump_curve_container& container)
{
    return container.is_single_speed() || container.is_variable_speed();
}

double pad_upper_limit(double limit) { return limit * 1.00041; }

std::string get_circulator_mode_name(int mode)
{
    static const char* const names[] = {"No Circulator", "Constant Pressure", "Proportional Pressure", "Fixed Speed"};
    return names[mode < 0 || mode > 3 ? 0 : mode];
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
