// The operating point of a pump configured at an intermediate trim of a 3-curve, 12-point
// pump, on the system curve of a design point: microseconds per call.
#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <chrono>
#include <cstdio>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;
using namespace tdr::pump_catalog::pumps;

int main()
{
    pump_hydraulics published;
    for (double size : {10.0, 9.0, 8.0}) {
        const double r = size / 10.0;
        performance_curve c(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, size), 1750u, false, ""), 0, {});
        for (int i = 0; i < 12; ++i) {
            const double q = 0.005 * i;
            c.push_back(curve_point(si<flow_quantity>(q * r), si<length_quantity>((40.0 - 9000.0 * q * q) * r * r),
                                    i == 0 ? 0.0 : 20.0 + 2400.0 * q - 0.5 * i * i,
                                    si<power_quantity>((3000.0 + 200000.0 * q) * r * r * r), boost::none,
                                    boost::none, boost::none, boost::none, boost::none, boost::none, boost::none,
                                    boost::none, boost::none));
        }
        published.Curves.push_back(c);
    }
    diameter_curve_container pump;
    pump.set_hydraulics(published);
    const DiameterCurveType trim(UnitValue<LENGTH>(4, 9.4), 1750u, false, "");
    const configured_hydraulics configured(pump.generate_curve(trim, published, {}, 1.6, false), published);

    const pump_flags flags;
    const catalog::catalog_flags catalog_flags;
    const std::shared_ptr<CFluid> fluid;
    const UnitValue<HEAD> static_head(8, 30.0);
    const UnitValue<HEAD> design_head(8, 90.0);
    const int rounds = 200000;
    double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        // A slightly different design flow each round keeps the call from being hoisted.
        const UnitValue<FLOW> design_flow(0, 400.0 + (i % 64));
        const auto p = calculate_operating_point(0, flags, configured, configured.curve, fluid, boost::none,
                                                 static_head, design_flow, design_head, catalog_flags);
        if (p) sink += p->flow().value();
    }
    const auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("operating point of a configured pump: %.3f us per call (checksum %g)\n", us / rounds, sink);
    return sink > 0.0 ? 0 : 1;
}
