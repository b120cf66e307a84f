#include <tdr/pumpcatalog/calcs/air_consumption.h>

#include <cmath>
#include <map>

namespace tdr {
namespace pump_catalog {
namespace calcs {

std::pair<double, double> air_consumption_range(const pump_hydraulics& hydraulics)
{
    const auto& curves = hydraulics.Curves;
    if (curves.empty() || curves.front().size() == 0 || !curves.front().first().efficiency()) return {0.0, 0.0};

    std::map<double, int> counts;
    const auto count = [&counts](double v) { ++counts[std::round(v / 10.0) * 10.0]; };
    for (const auto& curve : curves)
        for (const auto& p : curve.points())
            if (p.flow().value() > 0.0 && p.efficiency()) count(*p.efficiency());
    for (const auto& iso : hydraulics.IsoWork) count(iso.Eff);

    bool any = false;
    double low = 0.0, high = 0.0;
    for (const auto& [value, n] : counts) {
        if (n < 2) continue;
        if (!any) low = value;
        high = value;
        any = true;
    }
    return {low, high};
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
