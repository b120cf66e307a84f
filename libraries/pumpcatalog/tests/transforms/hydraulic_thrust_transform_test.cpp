/*
 * Tests the transform that gives a curve point its hydraulic thrust from a thrust factor, the head
 * and the fluid density. Each table row builds a curve of one point, applies the transform and
 * checks both the thrust and the log text. A separate test covers a density of zero.
 */
#include "../test_curves.h"

#include <tdr/pumpcatalog/calcs/transforms/hydraulic_thrust_transform.h>
#include <tdr/utility/testing/scratch_folder.h>
#include <tdr/vertical_turbine_calculations/exceptions.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace hydraulic_thrust_transform_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::calcs::transforms;

namespace {

// At this density the thrust is simply factor times head, 100 x 30 = 3000 N; twice the density
// doubles it to 6000 N.
constexpr double water = 998.2060929;

curve_point with_factor(double head, boost::optional<double> factor)
{
    curve_point p = point(0.01, head);
    if (factor) p.set_thrust_factor(si<thrust_factor_quantity>(*factor));
    // The stale value of -1 N shows that the transform clears an old thrust when it cannot compute
    // a new one, rather than leaving it in place.
    p.set_hydraulic_thrust(si<force_quantity>(-1.0));
    return p;
}

} // namespace

TEST(HydraulicThrustTransform, ThrustFromTheOwnOrTheDefaultFactor)
{
    struct Case {
        const char* what;
        double density, head;
        boost::optional<double> own, fallback;
        boost::optional<double> thrust;
        const char* logged;
    };
    // A factor of the point itself takes precedence even when it is unusable: 0 is logged and
    // yields no thrust instead of falling back to 50. Having no factor, or a negative head, also
    // yields none but logs nothing. Head 0 differs from these, as its thrust is present and equal
    // to 0.
    const Case cases[] = {
        {"own factor at water", water, 30, 100.0, 50.0, 3000.0, nullptr},
        {"own factor in a heavier fluid", 2 * water, 30, 100.0, boost::none, 6000.0, nullptr},
        {"default factor", water, 30, boost::none, 50.0, 1500.0, nullptr},
        {"head 0", water, 0, 100.0, boost::none, 0.0, nullptr},
        {"no factor at all", water, 30, boost::none, boost::none, boost::none, nullptr},
        {"own factor 0 wins over a default", water, 30, 0.0, 50.0, boost::none,
         "If thrust factor is initialized, it must be positive."},
        {"default factor below 0", water, 30, boost::none, -5.0, boost::none,
         "If default thrust factor is initialized, it must be positive."},
        {"negative head: cut off later, no thrust now", water, -2, 100.0, 50.0, boost::none, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tdr::testing::log_capture capture;
        performance_curve curve;
        curve.push_back(with_factor(c.head, c.own));
        make_hydraulic_thrust_transform(c.density, c.fallback)->apply(curve);
        const auto thrust = curve.get_pt(0).hydraulic_thrust();
        // ASSERT leaves the test on a mismatch, so the dereference below cannot touch an empty
        // optional.
        ASSERT_EQ(bool(thrust), bool(c.thrust));
        if (c.thrust) {
            EXPECT_NEAR(thrust->value(), *c.thrust, 1e-9);
        }
        if (c.logged) {
            EXPECT_TRUE(capture.contains(c.logged));
        } else {
            EXPECT_EQ(capture.text(), "");
        }
    }
}

TEST(HydraulicThrustTransform, ADensityOfZeroIsRefused)
{
    performance_curve curve;
    curve.push_back(with_factor(30, 100.0));
    EXPECT_THROW(make_hydraulic_thrust_transform(0.0, boost::none)->apply(curve),
                 tdr::vertical_turbine::calcs::exceptions::density_range_exception);
}

} // namespace hydraulic_thrust_transform_test
