// What the demonstration catalog publishes besides its curves, and what a user sees of it:
// its critics, minimum flows, sphere sizes and specific speeds, and points up to the last
// published flow. Expected figures are worked by hand from the published shapes: at run-out
// the head is 0.28 of shut-off and the efficiency 5/9 of the best; the best-efficiency point
// lies at 60 % of run-out, 0.7408 of shut-off.

#include "../search/search_fixtures.h"

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/critics/run_critics.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace demo_catalog_data_test {

using namespace search_fixtures;

namespace {

std::shared_ptr<CPumpCatalog> demo()
{
    static const std::shared_ptr<CPumpCatalog> catalog =
        tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    return catalog;
}

std::shared_ptr<CPump> pump_of(const std::string& size)
{
    for (const auto& p : demo()->pumps)
        if (p->props.size == size) return p;
    return nullptr;
}

// The pump configured on its first published curve: the largest impeller or the top speed.
tdr::pump_catalog::configuration::options on_first_curve(const CPump& pump)
{
    tdr::pump_catalog::configuration::options o;
    o.curve.reset(pump.get_hydraulics().Curves.front().get_basis()->clone());
    o.fluid = water();
    return o;
}

// Every type and speed of the catalog selected, as a first search does.
std::shared_ptr<CPumpSelection> everything(double gpm, double ft)
{
    auto c = criteria(gpm, ft);
    for (const auto& t : demo()->get_pump_types()) c->select_pump_type(t, true);
    for (auto s : demo()->get_speeds()) c->select_speed(s, true);
    c->set_motor_sizing_method(2);
    return c;
}

} // namespace

TEST(DemonstrationCatalogData, PumpsWhoseWindowMissesTheDutyAreNotResults)
{
    // 300 US gpm at 90 ft. By hand, the largest impellers of 2x3-8, 3x4-10, 4x6-13, 6x8-17 and
    // 65-160 reach 90 ft at 300 gpm, and the two variable-speed pumps are offered at their top
    // speed. The selection windows start at 30 % of run-out and end at 95 %: 4x6-13 from
    // 342 gpm (smallest impeller), 6x8-17 from 593 gpm, and VS-50 ends at 285 gpm, so the
    // catalog's critics drop all three; the others' windows hold the duty.
    const auto c = everything(300, 90);
    std::set<std::string> found;
    for (const auto& r : tdr::pump_catalog::search::pump_search().search(*demo(), *c)) found.insert(r.pump->props.size);
    EXPECT_EQ(found, (std::set<std::string>{"2x3-8", "3x4-10", "65-160", "VS-80"}));

    // Judged on their own, the three carry the near-miss critique that drops them.
    for (const char* size : {"4x6-13", "6x8-17", "VS-50"}) {
        const auto pump = pump_of(size);
        ASSERT_TRUE(pump) << size;
        const auto configured = pump->make_configured_pump(on_first_curve(*pump));
        tdr::pump_catalog::critics::critique_list critiques;
        tdr::pump_catalog::critics::run_critics(demo()->critic_factories, configured, *pump, *c,
                                                tdr::pump_catalog::critics::collect_all_critiques(&critiques, false));
        const auto near_miss = std::find_if(critiques.begin(), critiques.end(), [](const auto& k) { return k->code() == 301; });
        ASSERT_NE(near_miss, critiques.end()) << size;
        EXPECT_EQ((*near_miss)->action(), 0) << size;
    }
}

TEST(DemonstrationCatalogData, EveryPumpGivesItsPointAtItsLastPublishedFlow)
{
    // A duty at the published run-out in the user's US gpm lies on the curve, not past it.
    const struct Case {
        const char* size;
        double runout_gpm, head_ft, efficiency;
    } cases[] = {
        {"1.5x2-6", 160, 0.28 * 210, 58 * 5.0 / 9}, {"3x4-10", 650, 0.28 * 118, 76 * 5.0 / 9},
        {"6x8-17", 2600, 0.28 * 150, 86 * 5.0 / 9}, {"65-160", 520, 0.28 * 125, 72 * 5.0 / 9},
        {"VS-50", 300, 0.28 * 160, 66 * 5.0 / 9},   {"VS-80", 650, 0.28 * 240, 74 * 5.0 / 9},
    };
    for (const Case& k : cases) {
        const auto pump = pump_of(k.size);
        ASSERT_TRUE(pump) << k.size;
        const auto hydraulics = pump->configure(on_first_curve(*pump));
        int status = -2;
        const auto point =
            hydraulics.get_point_at_flow(nullptr, UnitValue<FLOW>(0, k.runout_gpm), pump->get_pump_flags(), &status);
        ASSERT_TRUE(point) << k.size << " status " << status;
        EXPECT_NEAR(tdr::units::ft.from_base(point->head().value()), k.head_ft, 1e-6 * k.head_ft) << k.size;
        EXPECT_NEAR(point->efficiency().value_or(0), k.efficiency, 1e-4) << k.size;
    }
}

TEST(DemonstrationCatalogData, PumpsStateMinimumFlowsSpheresAndSpecificSpeeds)
{
    // Minimum flow: the published percentage of the best-efficiency flow of the first curve
    // (60 % of run-out). Ns = N Q^0.5 / H^0.75 and Nss = N (Q / eyes)^0.5 / NPSHr^0.75 at that
    // point, gpm and ft; the metric pumps state nq and S in m3/s and m, shown in US terms
    // through 51.655 (33 nq is 1704.6, 176 S is 9091.3). 6x8-17 is double suction.
    const struct Case {
        const char* size;
        double min_flow_gpm; // 0: none stated
        double sphere_in;    // 0: none stated
        double ns_us, nss_us;
    } cases[] = {
        {"1.5x2-6", 0.15 * 96, 0.3125, 790, 8082},
        {"2x3-8", 0.20 * 252, 0.4375, 891, 9330},
        {"3x4-10", 0.20 * 390, 0.6875, 1209, 6651},
        {"4x6-13", 0.25 * 900, 0.9375, 1236, 8143},
        {"6x8-17", 0.30 * 1560, 1.25, 1362, 4553},
        {"65-160", 0.20 * 312, 9 / 25.4, 33 * 51.655, 176 * 51.655},
        {"80-200", 0.15 * 420, 14 / 25.4, 33 * 51.655, 121 * 51.655},
        {"100-250", 0.20 * 750, 20 / 25.4, 32 * 51.655, 148 * 51.655},
        {"VS-50", 0.15 * 180, 0.375, 1307, 9872},
        {"D-3", 0, 3.0, 591, 5078},
        {"RT-1", 0.10 * 22.8, 0, 189, 4297},
        {"VS-80", 0.20 * 390, 0.5625, 1420, 12291},
    };
    ASSERT_EQ(demo()->pumps.size(), std::size(cases));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.size);
        const auto pump = pump_of(k.size);
        ASSERT_TRUE(pump);
        const auto hydraulics = pump->configure(on_first_curve(*pump));
        EXPECT_NEAR(hydraulics.get_min_flow().value_in(0), k.min_flow_gpm, 1e-6);
        EXPECT_EQ(pump->get_hydraulics().MinFlow.is_unset(), k.min_flow_gpm == 0);
        if (k.sphere_in > 0) {
            ASSERT_TRUE(pump->props.sphere_size);
            EXPECT_NEAR(pump->props.sphere_size->value() / 0.0254, k.sphere_in, 1e-9);
        } else {
            EXPECT_FALSE(pump->props.sphere_size);
        }
        ASSERT_TRUE(pump->pump_specific_speed && pump->suction_specific_speed);
        EXPECT_NEAR(pump->pump_specific_speed->value_in(0), k.ns_us, 0.01);
        EXPECT_NEAR(pump->suction_specific_speed->value_in(0), k.nss_us, 0.01);
    }
}

// Opening the catalog hands its sizing rule to the criteria, and the search then gives each
// configuration a motor. 3x4-10 meets 300 gpm at 90 ft trimmed to about 0.96 of its
// 10.5 in impeller: by affinity its shut-off is 118 x 0.93 = 109.7 ft and its run-out
// 650 x 0.964 = 627 gpm, where it gives 0.28 x 109.7 = 30.7 ft at 5/9 of 76 % = 42.2 %:
// 627 x 30.7 / (3960 x 0.422) = 11.5 hp, the most along the curve (11.4 hp at 0.9 of run-out).
// Even the bounding published curves, 12.8 hp (full impeller) and 10.0 hp (0.92), leave the
// next standard NEMA size at 15 hp; sized at the duty point alone (9.6 hp) it would be 10 hp.
TEST(DemonstrationCatalogData, OpeningTheCatalogSizesMotorsOnTheDesignCurve)
{
    EXPECT_EQ(demo()->get_motor_sizing_criteria(), CPumpCatalog::design_curve_sizing);

    auto c = criteria(300, 90);
    for (const auto& t : demo()->get_pump_types()) c->select_pump_type(t, true);
    for (auto s : demo()->get_speeds()) c->select_speed(s, true);
    c->set_motor_sizing_method(demo()->get_motor_sizing_criteria());
    const auto found = tdr::pump_catalog::search::pump_search().search(*demo(), *c);
    bool seen = false;
    for (const auto& r : found) {
        if (r.pump->props.size != "3x4-10") continue;
        seen = true;
        const auto cp = r.pump->make_configured_pump(*r.configuration);
        ASSERT_TRUE(cp.motor);
        EXPECT_DOUBLE_EQ(cp.motor->get_hp(), 15.0);
        EXPECT_EQ(cp.motor->get_standard(), "NEMA");
        EXPECT_FALSE(cp.motor->get_frame().empty());
    }
    EXPECT_TRUE(seen);
}

} // namespace demo_catalog_data_test
