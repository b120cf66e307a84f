// The energy cost of the sample catalog's VS-80 run with a variable-speed drive, with criteria,
// system curves and loads in metric units, against figures worked by hand.
//
// VS-80 publishes eleven points on each speed curve; at speed ratio s = n / 3500 rpm, point i
// (x = i/10) is at q = 650 s x US gpm, h = 240 s^2 (1 - 0.72 x^2) ft, with efficiency
// e = 74 (1 - ((x - 0.6) / 0.6)^2) % and power = water power / e (water of 998.2 kg/m3, the
// catalog's 62.3159837 lb/ft3). The curves are straight between published points, and the
// points of every speed follow the affinity laws.
//
// System: 13 m static, 24.5 m at 45 m3/h, so k = 11.5 / 45^2 = 0.0056790 m/(m3/h)^2; at
// 35 m3/h 13 + 0.0056790 * 35^2 = 19.957 m. In US units 45 m3/h = 198.129 gpm, 24.5 m =
// 80.381 ft; 35 m3/h = 154.100 gpm, 19.957 m = 65.475 ft.
// Both loads fall between points i = 4 and 5, where the head at flow Q is
// 212.352 s^2 - 15.552 s^2 (Q / (65 s) - 4) = 274.56 s^2 - 0.239262 Q s ft.
// - 45 m3/h: 274.56 s^2 - 47.405 s = 80.381, s = 0.634254, 2219.9 rpm: the first whole speed
//   that reaches the head is 2220 rpm. x = 198.129 / (650 * 0.634286) = 0.48057. Powers at
//   3500 rpm: P4 = 260 gpm * 212.352 ft / 3961.4 / 0.657778 = 21.19 hp (15.80 kW) and
//   P5 = 325 * 196.8 / 3961.4 / 0.719444 = 22.44 hp (16.74 kW); at 2220 rpm times
//   0.634286^3 = 0.25518: 4.032 kW and 4.271 kW, at x = 0.48057: 4.224 kW. Efficiency
//   rho g Q H / P = 9789 N/m3 * 0.0125 m3/s * 24.504 m / 4224 W = 71.0 %.
// - 35 m3/h: 274.56 s^2 - 36.870 s = 65.475, s = 0.560081, 1960.3 rpm: 1961 rpm; x = 0.42329,
//   s^3 = 0.17585: 2.778 kW and 2.944 kW, at x = 0.42329: 2.817 kW; efficiency 67.5 %.
// Annual energy: 4.224 kW * 2000.5 h + 2.817 kW * 3000.25 h = 8450 + 8452 = 16902 kWh.
// Between its published speeds (3500, 2900, 2300, 1750, 1150 rpm) the catalog blends the two
// curves beside the speed instead of scaling one by the affinity laws: the same head comes up to
// 1 % below the affinity speed, at the same operating point and power.

#include "../search/search_fixtures.h"

#include <tdr/pumpcatalog/catalog/srcfactory.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace demo_variable_speed_cost_test {

using namespace search_fixtures;
using tdr::pump_catalog::calcs::resistance_curve;
using tdr::pump_catalog::catalog::make_src_curve;

namespace {

constexpr int m3_per_hour = 9;
constexpr int metres = 9;

// Both ways the user gives the system curve: made from the design point on the Resistance
// Curves page, and typed as four points.
resistance_curve made_curve(const CFluid* fluid)
{
    return make_src_curve(UnitValue<HEAD>(metres, 24.5), UnitValue<FLOW>(m3_per_hour, 45),
                          UnitValue<HEAD>(metres, 0), UnitValue<HEAD>(metres, 13), fluid);
}

resistance_curve typed_curve()
{
    const std::vector<Point> points = {{0, 13}, {30, 18.11}, {45, 24.5}, {60, 33.44}};
    resistance_curve curve;
    curve.SetPointVector(&points);
    return curve;
}

} // namespace

TEST(DemoVariableSpeedCost, MetricLoadsOnTheSystemCurveGiveTheHandFigures)
{
    const auto catalog =
        tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    auto record = criteria(0, 0, false);
    record->get_design_points().AddPointValues(UnitValue<FLOW>(m3_per_hour, 45), UnitValue<HEAD>(metres, 24.5));
    record->set_static_head(UnitValue<HEAD>(metres, 13));
    for (const auto& t : catalog->get_pump_types()) record->select_pump_type(t, true);
    for (auto s : catalog->get_speeds()) record->select_speed(s, true);
    const auto found = tdr::pump_catalog::search::pump_search().search(*catalog, *record);
    const auto vs80 =
        std::find_if(found.begin(), found.end(), [](const auto& r) { return r.pump->props.size == "VS-80"; });
    ASSERT_NE(vs80, found.end());

    for (const resistance_curve& curve : {made_curve(record->get_fluid().get()), typed_curve()}) {
        SCOPED_TRACE(curve.GetCoefficient() > 0 ? "made from the design point" : "typed");
        CLifeCycleCost model;
        for (const double flow : {45.0, 35.0}) {
            CEnergyLoad l;
            l.flow = flow;
            l.hours = flow == 45 ? 2000.5 : 3000.25;
            l.cost_per_kwh = 0.12;
            l.set_resistance_curve(&curve);
            model.set_load(l, flow == 45 ? 0 : 1);
        }
        model.set_selection(vs80->pump, record, vs80->configuration.get());
        model.set_variable_speed(true);

        const struct {
            unsigned rpm;
            double kw, efficiency, head;
        } expected[] = {{2220, 4.224, 71.0, 24.5}, {1961, 2.817, 67.5, 19.957}};
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const CEnergyLoad* l = model.get_load(i);
            ASSERT_NE(l, nullptr);
            ASSERT_FALSE(l->is_out_of_range());
            EXPECT_NEAR(l->get_speed(), expected[i].rpm, 0.012 * expected[i].rpm);
            EXPECT_NEAR(l->get_shaft_power() * 0.746, expected[i].kw, 0.02);
            EXPECT_NEAR(l->get_efficiency(), expected[i].efficiency, 0.2);
            // The lowest speed that meets the load: at most a whole rpm's worth of head above.
            EXPECT_GE(l->get_head(), expected[i].head - 0.01);
            EXPECT_LT(l->get_head(), expected[i].head + 0.05);
        }
        EXPECT_FALSE(model.any_load_out_of_range());
        EXPECT_NEAR(model.get_annual_kwh(), 16902, 60);
        EXPECT_NEAR(model.get_annual_energy_cost(), 16902 * 0.12, 8);
    }
}

} // namespace demo_variable_speed_cost_test
