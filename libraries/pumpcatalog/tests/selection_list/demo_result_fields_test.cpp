#include "result_fixtures.h"

#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace demo_result_fields_test {

using namespace result_fixtures;

namespace {

std::shared_ptr<CPumpCatalog> demo()
{
    return tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
}

std::shared_ptr<CPumpSelection> everything(const CPumpCatalog& catalog, double flow_gpm, double head_ft, bool us)
{
    auto c = criteria(flow_gpm, head_ft, us);
    for (const auto& t : catalog.get_pump_types()) c->select_pump_type(t, true);
    for (auto s : catalog.get_speeds()) c->select_speed(s, true);
    c->set_motor_sizing_method(2);
    c->set_calculate_plev(true);
    c->set_design_point_load(100);
    return c;
}

// Where the configured curve meets the system curve through the design point from no static
// head, by bisection on the difference of the two heads; none when they do not meet.
boost::optional<double> crossing_flow(const performance_curve& curve, double q_design, double h_design)
{
    const auto gap = [&](double q) {
        const auto h = curve.head_at_flow(Q(q), false, false);
        return h->value() - h_design * (q / q_design) * (q / q_design);
    };
    double lo = std::max(curve.first().flow().value(), 1e-9), hi = curve.last().flow().value();
    if (gap(lo) <= 0.0 || gap(hi) >= 0.0) return boost::none;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (gap(mid) > 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Every field of the groups the walk writes for an ordinary pump.
std::vector<std::string> every_field()
{
    std::vector<std::string> names = {
        "BestEfficiency", "BEP_flow", "BEP_head", "head_at_design", "impeller_diameter", "FLAGCOUNT", "Type", "Size",
        "Curve", "Impeller", "stages", "Diameter", "air_pressure", "shutoff_dp", "MotorPower", "motorpower_hp",
        "motorpower_kw", "Frame", "motor_speed", "motor_standard", "motor_enclosure", "max_curve_label", "NOL_power",
        "NOL_power_flow", "max_curve_power", "max_curve_power_flow", "min_rated_pressure", "max_rated_pressure",
        "NOL_test", "NOL_test_flow", "MinFlow", "CASING_MATERIAL_NAME", "CASING_MATERIAL_FACTOR",
        "IMPELLER_MATERIAL_NAME", "IMPELLER_MATERIAL_FACTOR", "PLEV", "WWE_IPLV", "circulator_mode", "synch_speed",
        "specific_energy"};
    for (const char* prefix : {"", "runout", "shutoff"})
        for (const auto& n : point_field_names(prefix)) names.push_back(n);
    return names;
}

} // namespace

TEST(DemoResultFields, EveryResultOfASearchAgreesWithItsCurve)
{
    // The catalog publishes power and efficiency, and its pumps take the power as the truth.
    // Its critics, which leave few results at these duties, are not what is checked here.
    const auto catalog = demo();
    catalog->critic_factories.factories.clear();
    const auto names = every_field();
    std::size_t compared = 0;
    struct duty {
        double gpm, ft;
    };
    for (const duty d : {duty{300, 60}, duty{100, 150}}) {
        for (bool us : {true, false}) {
            SCOPED_TRACE(std::to_string(d.gpm) + " gpm at " + std::to_string(d.ft) + (us ? " ft, US" : " ft, metric"));
            const auto c = everything(*catalog, d.gpm, d.ft, us);
            const auto found = search::pump_search().search(*catalog, *c);
            ASSERT_GE(found.size(), 3u);
            for (const auto& r : found) {
                SCOPED_TRACE(r.pump->props.size);
                const configured_pump cp = r.pump->make_configured_pump(*r.configuration);
                const field_map f = fields_of(*r.pump, cp, *c, true, catalog->flags);
                for (const auto& n : names) EXPECT_EQ(f.count(n), 1u) << n;
                EXPECT_EQ(f.at("Size"), r.pump->props.size);
                EXPECT_EQ(f.at("MotorPower") != "---", bool(cp.motor));

                // Evaluated here on the configured curve: the crossing, and the curve's values there.
                const auto& curve = cp.hydraulics.curve;
                const auto q = crossing_flow(curve, d.gpm * 6.30901964e-5, d.ft * 0.3048);
                ASSERT_TRUE(q);
                // The pump gives no point left of its selection window.
                const double lower = cp.hydraulics.get_lower_flow_limit(r.pump->get_pump_flags()).value_in(0);
                if (*q / 6.30901964e-5 < lower) {
                    for (const auto& n : point_field_names("")) EXPECT_EQ(f.at(n), "---") << n;
                    continue;
                }
                ++compared;
                const double head = curve.head_at_flow(Q(*q), false, false)->value();
                const double power = curve.power_at_flow(Q(*q), false, false)->value();
                // The fields show three or four significant digits.
                EXPECT_NEAR(number(f, "flow"), us ? *q / 6.30901964e-5 : *q * 3600.0, 0.005 * number(f, "flow"));
                EXPECT_NEAR(number(f, "head"), us ? head / 0.3048 : head, 0.005 * number(f, "head"));
                EXPECT_NEAR(number(f, "power"), us ? power / 746.0 : power / 1000.0, 0.006 * number(f, "power"));
                const auto eff = curve.efficiency_at_flow(Q(*q), true, false);
                ASSERT_TRUE(eff);
                EXPECT_NEAR(number(f, "efficiency"), *eff, 0.51);
                // The whole load at the duty point: the part-load value is that point's efficiency.
                EXPECT_NEAR(number(f, "PLEV"), *eff / 100.0, 0.006);
                // ρ g H / η per pumped volume, in kWh/ft³ or kWh/m³.
                const double energy = 998.2 * 9.80665 * head / (*eff / 100.0) / 3.6e6 * (us ? 0.028316846592 : 1.0);
                EXPECT_NEAR(number(f, "specific_energy"), energy, 0.006 * energy + 1e-4);
            }
        }
    }
    EXPECT_GE(compared, 15u);
}

TEST(DemoResultFields, SearchedPumpShowsThePublishedEfficiencyAtItsDuty)
{
    // Each duty is the published point at 60 % of the top curve's run-out flow, where the pump
    // was drawn to be best; the flow and head are worked out by hand from its shape.
    const struct {
        const char* size;
        double gpm, ft, best_percent;
    } cases[] = {
        {"4x6-13", 900, 148.16, 81},
        {"2x3-8", 252, 251.872, 68},
        {"65-160", 312, 92.6, 72},
        {"VS-80", 390, 177.792, 74},
    };
    const auto catalog = demo();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto pump = std::find_if(catalog->pumps.begin(), catalog->pumps.end(),
                                       [&](const auto& p) { return p->props.size == c.size; });
        ASSERT_NE(pump, catalog->pumps.end());
        const curve_point published = (*pump)->get_hydraulics().Curves.front().get_pt(6);
        // Published in the program's own US gallon.
        ASSERT_NEAR(tdr::units::gpm.from_base(published.flow().value()), c.gpm, 1e-9);
        ASSERT_NEAR(published.head().value() / 0.3048, c.ft, 1e-6);
        ASSERT_TRUE(published.power());
        // Water horsepower from the published flow and head over the published shaft power:
        // 62.3159837 lb/ft3 is 8.33044 lb/gal, and one horsepower lifts 33000 ft·lb a minute.
        const double water_hp = c.gpm * 8.33044 * c.ft / 33000.0;
        const double shaft_hp = published.power()->value() / 745.69987;
        const double expected = 100.0 * water_hp / shaft_hp;
        EXPECT_NEAR(expected, c.best_percent, 0.05);

        const auto s = everything(*catalog, c.gpm, c.ft, true);
        const auto found = search::pump_search().search(*catalog, *s);
        const auto r = std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.pump == *pump; });
        ASSERT_NE(r, found.end());
        const configured_pump cp = r->pump->make_configured_pump(*r->configuration);
        const field_map f = fields_of(*r->pump, cp, *s, true, catalog->flags);
        // The field shows the efficiency rounded to a whole percent.
        EXPECT_NEAR(number(f, "efficiency"), expected, 0.51);
        EXPECT_NEAR(number(f, "BestEfficiency"), c.best_percent, 1.0);
    }
}

} // namespace demo_result_fields_test
