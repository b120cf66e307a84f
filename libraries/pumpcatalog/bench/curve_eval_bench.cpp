// Head, efficiency and power at a flow on a 12-point curve: ns per evaluation of the three.
#include <tdr/pumpcatalog/calcs/performance_curve.h>

#include <chrono>
#include <cstdio>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;

// Builds one curve, then reads it at changing flows; building it is not timed.
int main()
{
    performance_curve curve;
    for (int i = 0; i < 12; ++i) {
        // Flows run from 0 to 0.11 in steps of 0.01, and head falls from 60 to 35.8 at the last
        // point.
        const double q = 0.01 * i;
        curve.push_back(curve_point(si<flow_quantity>(q), si<length_quantity>(60.0 - 2000.0 * q * q),
                                    i == 0 ? 0.0 : 30.0 + 40.0 * q * 10 - 3.0 * i * i / 4,
                                    si<power_quantity>(5000.0 + 100000.0 * q), boost::none, boost::none,
                                    boost::none, boost::none, boost::none, boost::none, boost::none, boost::none,
                                    boost::none));
    }
    const int rounds = 200000;
    double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        // Steps through 1,000 flows from 0.001 to just under 0.106, then starts again. All lie
        // inside the curve's range.
        const auto q = si<flow_quantity>(0.001 + 0.105 * (i % 1000) / 1000.0);
        // Each evaluation may return no value, which then counts as zero. The sum is printed, so
        // the calls cannot be optimised away.
        sink += curve.head_at_flow(q, false, false).value_or(si<length_quantity>(0.0)).value();
        sink += curve.efficiency_at_flow(q, false, false).value_or(0.0);
        sink += curve.power_at_flow(q, false, false).value_or(si<power_quantity>(0.0)).value();
    }
    const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f ns per evaluation of head, efficiency and power (checksum %g)\n", ns / rounds, sink);
    return 0;
}
