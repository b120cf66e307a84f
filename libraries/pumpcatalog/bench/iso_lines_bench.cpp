// The iso-efficiency lines of a 5-curve pump, and the curve of an intermediate diameter that
// follows them: microseconds per set of lines and per configured curve.
#include <tdr/pumpcatalog/graphing/iso_line.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <chrono>
#include <cstdio>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;
using namespace tdr::pump_catalog::pumps;

namespace {

// A curve that meets the same efficiencies as its neighbours, as catalogs publish them.
void add_points(performance_curve& c, double r)
{
    const double flows[] = {0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09};
    const double effs[] = {0, 40, 50, 60, 65, 70, 65, 60, 50, 40};
    for (int i = 0; i < 10; ++i) {
        const double q = flows[i];
        c.push_back(curve_point(si<flow_quantity>(q * r), si<length_quantity>((60.0 - 4000.0 * q * q) * r * r),
                                effs[i], boost::none, boost::none, boost::none, boost::none, boost::none, boost::none,
                                boost::none, boost::none, boost::none, boost::none));
    }
}

template <class F>
double micros_per_call(int rounds, F call)
{
    double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) sink += call();
    const auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("  (checksum %g)\n", sink);
    return us / rounds;
}

} // namespace

int main()
{
    pump_hydraulics h;
    const double sizes[] = {10, 9.5, 9, 8.5, 8};
    for (double size : sizes) {
        performance_curve d(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, size), 1750u, false, ""), 0, {});
        add_points(d, size / 10.0);
        h.Curves.push_back(d);
    }
    diameter_curve_container pump;
    auto flags = pump.flags();
    flags.allow_iso_efficiency = true;
    pump.set_flags(flags);
    pump.set_hydraulics(h);

    const double lines_us = micros_per_call(2000, [&] {
        graphing::iso_line_vector lines;
        graphing::make_iso_lines(lines, h, false);
        return static_cast<double>(lines.size());
    });
    graphing::iso_line_vector lines;
    graphing::make_iso_lines(lines, h, false);
    const iso_line_list list = graphing::as_iso_line_list(lines);
    const DiameterCurveType request(UnitValue<LENGTH>(4, 8.8), 1750u, false, "");
    const double curve_us = micros_per_call(20000, [&] {
        return static_cast<double>(pump.generate_curve(request, h, list, 1.5, false).size());
    });
    std::printf("%zu lines: %.1f us per set of iso lines, %.2f us per configured curve that follows them\n",
                lines.size(), lines_us, curve_us);
    return 0;
}
