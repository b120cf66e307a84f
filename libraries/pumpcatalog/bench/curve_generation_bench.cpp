// The curve of an intermediate diameter and of an intermediate speed of a 5-curve pump:
// microseconds per generation.
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>

#include <chrono>
#include <cstdio>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;
using namespace tdr::pump_catalog::pumps;

namespace {

// Scales one base curve by the affinity laws: flow by r, head by its square, power by its cube,
// with efficiency unchanged. With r = 0.5 the point at flow 0.04, head 56.8 and power 9000 moves
// to 0.02, 14.2 and 1125.
void add_points(performance_curve& c, double r)
{
    for (int i = 0; i < 12; ++i) {
        const double q = 0.01 * i;
        c.push_back(curve_point(si<flow_quantity>(q * r), si<length_quantity>((60.0 - 2000.0 * q * q) * r * r),
                                i == 0 ? 0.0 : 30.0 + 400.0 * q - 0.75 * i * i,
                                si<power_quantity>((5000.0 + 100000.0 * q) * r * r * r), boost::none, boost::none,
                                boost::none, boost::none, boost::none, boost::none, boost::none, boost::none,
                                boost::none));
    }
}

// A template, so that both kinds of container run through the same loop. The hydraulics are
// fetched once before the clock starts, and only generate_curve is timed.
template <class Container>
double time_generation(const Container& pump, const curve_basis& request)
{
    const auto h = pump.get_hydraulics();
    const int rounds = 20000;
    double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    // Summing the sizes of the generated curves uses every result, so no call can be left out.
    for (int i = 0; i < rounds; ++i) sink += pump.generate_curve(request, h, {}, 1.5, false).size();
    const auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("  (checksum %g)\n", sink);
    return us / rounds;
}

} // namespace

// Builds two families of five curves, one of diameters at a fixed speed and one of speeds at a
// fixed diameter, and asks each pump for a curve it does not hold.
int main()
{
    pump_hydraulics diameters, speeds;
    const double sizes[] = {10, 9.5, 9, 8.5, 8};
    const unsigned rpms[] = {3550, 2950, 2400, 1750, 1150};
    for (int i = 0; i < 5; ++i) {
        performance_curve d(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, sizes[i]), 1750u, false, ""), 0,
                            {});
        // The ratio is taken to the largest size, so the first curve is the base curve itself and
        // the 8 inch one has r = 0.8.
        add_points(d, sizes[i] / 10.0);
        diameters.Curves.push_back(d);
        performance_curve s(std::make_shared<SpeedCurveType>(rpms[i], UnitValue<LENGTH>(4, 10.0), false, ""), 0, {});
        // The same for speed: 1750 of 3550 gives r of about 0.49.
        add_points(s, rpms[i] / 3550.0);
        speeds.Curves.push_back(s);
    }
    diameter_curve_container diameter_pump;
    diameter_pump.set_hydraulics(diameters);
    speed_curve_container speed_pump;
    speed_pump.set_hydraulics(speeds);

    // 8.8 lies between the listed 9 and 8.5, and 2700 below between 2950 and 2400, so neither
    // request matches a listed curve.
    const double d_us = time_generation(diameter_pump, DiameterCurveType(UnitValue<LENGTH>(4, 8.8), 1750u, false, ""));
    const double s_us = time_generation(speed_pump, SpeedCurveType(2700u, UnitValue<LENGTH>(4, 10.0), false, ""));
    std::printf("%.2f us per curve at an intermediate diameter, %.2f us at an intermediate speed\n", d_us, s_us);
    return 0;
}
