// The lines of constant power of a 5-curve pump for twelve motors: milliseconds per set.
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/iso_power_lines.h>

#include <chrono>
#include <cstdio>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;

int main()
{
    configured_hydraulics h;
    const double flows[] = {0, 100, 200, 300, 400, 500};
    const double heads[] = {100, 98, 90, 78, 60, 38};
    const double effs[] = {0, 40, 60, 70, 68, 55};
    for (double d : {10.0, 9.5, 9.0, 8.5, 8.0}) {
        const double r = d / 10.0;
        performance_curve c(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, d), 1750u, false, ""), 0, {});
        for (int i = 0; i < 6; ++i) {
            const double q = flows[i] * r, ft = heads[i] * r * r;
            const double hp = effs[i] > 0 ? q * ft / (3960.0 * effs[i] / 100.0) : 2.0 * r * r * r;
            c.push_back(curve_point(si<flow_quantity>(tdr::units::gpm.to_base(q)),
                                    si<length_quantity>(tdr::units::ft.to_base(ft)), effs[i],
                                    si<power_quantity>(tdr::units::hp_elec.to_base(hp)), boost::none, boost::none,
                                    boost::none, boost::none, boost::none, boost::none, boost::none, boost::none,
                                    boost::none));
        }
        h.hydraulics.Curves.push_back(c);
    }
    std::vector<Motor> motors;
    for (double hp : {1.0, 1.5, 2.0, 3.0, 5.0, 7.5, 10.0, 15.0, 20.0, 25.0, 30.0, 40.0})
        motors.push_back(Motor(1800, hp, hp * 0.746, "", 1.15, "NEMA", "TEFC", 40.0));
    const auto units = std::make_shared<const Units>(US_UNITS);
    const CGraphSpec spec;
    const transforms::hydraulic_corrections corrections;
    const pumps::pump_flags flags;

    const int rounds = 200;
    double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        sink += graphing::build_iso_power_lines(h, units, nullptr, spec, nullptr, corrections, motors, boost::none,
                                                flags, false)
                    .size();
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("  (checksum %g)\n%.3f ms per set of iso-power lines (%g lines)\n", sink, ms / rounds, sink / rounds);
    return 0;
}
