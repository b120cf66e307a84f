/*
 * Runs pump searches over the demonstration catalog and checks the answers against heads worked
 * out separately. `everything` builds criteria that leave no pump type or speed out, the search
 * returns pumps with their configurations, and the tests configure those again to read the head at
 * the duty flow. Duties are given in gpm and feet, while heads are compared in metres. Tests that
 * only read share the catalog from `demo`; those that alter pumps or critics load their own.
 */
#include "search_fixtures.h"

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace demo_search_test {

using namespace search_fixtures;
using namespace tdr::pump_catalog::search;
using tdr::pump_catalog::configuration::options;

namespace {

// Head in metres by which a diameter pump may miss the duty and still count as meeting it. For 150
// ft, or 45.72 m, a head of 45.7199 m passes and 45.7197 m does not.
constexpr double allowance_m = 0.0002;

std::shared_ptr<CPumpCatalog> demo()
{
    // Loaded on the first call and then kept for the whole process, so a change made through this
    // pointer would carry over into later tests.
    static const std::shared_ptr<CPumpCatalog> catalog =
        tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    return catalog;
}

// Every speed and type of the catalog selected.
std::shared_ptr<CPumpSelection> everything(double flow_gpm, double head_ft, bool us,
                                           std::shared_ptr<CFluid> fluid = water())
{
    auto c = criteria(flow_gpm, head_ft, us, std::move(fluid));
    for (const auto& t : demo()->get_pump_types()) c->select_pump_type(t, true);
    for (auto s : demo()->get_speeds()) c->select_speed(s, true);
    c->set_motor_sizing_method(2);
    return c;
}

double metres(double ft) { return ft * 0.3048; }
flow_quantity flow_of(double gpm) { return Q(tdr::units::gpm.to_base(gpm)); }

// The configured head in metres at the flow, or -1 outside the curve.
double configured_head_m(const configured_hydraulics& h, double gpm)
{
    // The -1 lies below every duty head used here, so a flow outside the curve counts as falling
    // short in the comparisons without a separate check.
    const auto head = h.curve.head_at_flow(flow_of(gpm), false, false);
    return head ? head->value() : -1.0;
}

// The head at the flow of a variable-speed configuration run at a whole speed, without
// corrections: what its speed fit compares.
double head_at_rpm(const CPump& pump, const options& o, unsigned rpm, double gpm)
{
    const auto trial = o.clone();
    // The cast to a reference throws for a configuration without a speed basis, so this helper
    // suits variable-speed results only.
    dynamic_cast<speed_basis&>(*trial->curve).set_rpm(rpm);
    return configured_head_m(pump.configure(*trial), gpm);
}

struct duty {
    double gpm, ft;
};
const duty duties[] = {{100, 150}, {300, 60}, {500, 100}, {1000, 50}, {30, 300}, {2000, 120}};

} // namespace

TEST(DemoSearch, DiameterPumpsFoundAreThoseWhoseLargestTrimReachesTheDuty)
{
    // The search alone: the catalog's critics, which drop more pumps, are tested on their own.
    const std::shared_ptr<CPumpCatalog> catalog =
        tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    // Clearing the factories changes the catalog itself, which is why this test does not use the
    // shared one.
    catalog->critic_factories.factories.clear();
    ASSERT_EQ(catalog->pumps.size(), 12u);
    for (const duty& d : duties) {
        // Brute force: the published largest impeller reaches the duty head at the duty flow.
        std::set<std::string> expected;
        for (const auto& p : catalog->pumps) {
            if (p->get_curve_type() != 'D') continue;
            const auto curves = p->get_curves().get_hydraulics().Curves;
            // The front curve stands for the largest impeller, so the check relies on curves being
            // listed from the largest down.
            const auto head = curves.front().head_at_flow(flow_of(d.gpm), false, false);
            if (head && head->value() + allowance_m >= metres(d.ft)) expected.insert(p->props.size);
        }
        // The expected set is the same for both passes: the unit system of the criteria must not
        // change which pumps are found.
        for (bool us : {true, false}) {
            SCOPED_TRACE(std::to_string(d.gpm) + " gpm, " + std::to_string(d.ft) + (us ? " ft, US" : " ft, metric"));
            const auto c = everything(d.gpm, d.ft, us);
            const search_results found = pump_search().search(*catalog, *c);
            std::set<std::string> diameter_pumps;
            // A multiset keeps repeats, so a variable-speed pump returned twice fails the
            // comparison below; a set would hide it.
            std::multiset<std::string> variable;
            std::size_t previous = 0;
            for (const auto& r : found) {
                // Catalog order.
                const std::size_t at = *catalog->index_of(*r.pump);
                // Equal positions pass here; repeated diameter pumps are caught by the insert
                // below.
                EXPECT_GE(at, previous);
                previous = at;
                const configured_pump cp = r.pump->make_configured_pump(*r.configuration);
                // Pumps published at several speeds take no motor from a list.
                EXPECT_EQ(bool(cp.motor), r.pump->get_curve_type() == 'D') << r.pump->props.size;
                if (r.pump->get_curve_type() == 'D') {
                    EXPECT_TRUE(diameter_pumps.insert(r.pump->props.size).second) << "twice: " << r.pump->props.size;
                    EXPECT_GE(configured_head_m(cp.hydraulics, d.gpm) + allowance_m, metres(d.ft)) << r.pump->props.size;
                    continue;
                }
                ASSERT_EQ(r.pump->get_curve_type(), 'S');
                variable.insert(r.pump->props.size);
                // The lowest whole speed that meets the duty, or the maximum speed when none does.
                const unsigned s = dynamic_cast<const speed_basis&>(*r.configuration->curve).rpm();
                // Adding 0.5 before the cast rounds to the nearest whole speed; a converted
                // 3549.9999 would otherwise be cut to 3549.
                const unsigned max = static_cast<unsigned>(tdr::units::rpm.from_base(r.pump->get_max_speed().value()) + 0.5);
                const double at_s = head_at_rpm(*r.pump, *r.configuration, s, d.gpm);
                if (at_s >= metres(d.ft)) {
                    // One rpm less must fall short, which proves that s is the lowest speed that
                    // works. A flow beyond the slower curve gives -1 and counts as short too.
                    EXPECT_LT(head_at_rpm(*r.pump, *r.configuration, s - 1, d.gpm), metres(d.ft)) << r.pump->props.size;
                } else {
                    EXPECT_EQ(s, max) << r.pump->props.size;
                    EXPECT_LT(head_at_rpm(*r.pump, *r.configuration, max, d.gpm), metres(d.ft));
                }
            }
            EXPECT_EQ(diameter_pumps, expected);
            // Both pumps are expected at every duty, even one they cannot meet, because the search
            // then returns them at maximum speed.
            EXPECT_EQ(variable, (std::multiset<std::string>{"VS-50", "VS-80"}));
        }
    }
}

TEST(DemoSearch, TheRegenerativeTurbineIsConfiguredFromItsDiameterCurves)
{
    const auto catalog = demo();
    const auto c = everything(20, 300, true);
    const search_results found = pump_search().search(*catalog, *c);
    const auto rt = std::find_if(found.begin(), found.end(), [](const search_result& r) { return r.pump->props.size == "RT-1"; });
    // Stops the test before the end iterator is dereferenced below.
    ASSERT_NE(rt, found.end());
    EXPECT_TRUE(rt->pump->is_pump_type(0));
    EXPECT_NE(dynamic_cast<const pumps::regenerative_turbine*>(rt->pump.get()), nullptr);
    const auto& basis = dynamic_cast<const DiameterCurveType&>(*rt->configuration->curve);
    EXPECT_LT(basis.get_diameter().value_in(4), 5.5);
    EXPECT_EQ(rt->configuration->stage_count(), 1);
}

TEST(DemoSearch, ViscousSearchGivesCorrectedCurves)
{
    const auto catalog = demo();
    const auto c = everything(300, 60, true, liquid(900, UnitValue<VISCOSITY>(1, 100.0)));
    const search_results found = pump_search().search(*catalog, *c);
    // Without this an empty result would skip the loop and pass with nothing checked.
    ASSERT_FALSE(found.empty());
    for (const auto& r : found) {
        SCOPED_TRACE(r.pump->props.size);
        const configured_pump viscous = r.pump->make_configured_pump(*r.configuration);
        EXPECT_TRUE(viscous.hydraulics.viscosity_corrections.correction_applied);
        // The variable-speed pumps run at their top speed when nothing meets the duty.
        if (r.pump->get_curve_type() != 'D') continue;
        // Only the fluid differs between the two configurations, so the lower head comes from the
        // viscosity correction and not from another trim.
        const auto as_water = r.configuration->clone();
        as_water->fluid = water();
        const configured_pump plain = r.pump->make_configured_pump(*as_water);
        EXPECT_LT(configured_head_m(viscous.hydraulics, 300), configured_head_m(plain.hydraulics, 300));
        // Also guards the line above, where a viscous head of -1 would pass as lower than water.
        // The duty of 60 ft is 18.288 m.
        EXPECT_GE(configured_head_m(viscous.hydraulics, 300) + allowance_m, metres(60));
    }
}

TEST(DemoSearch, SpeedAdjustedSearchFitsThePumpsWithASpeedRange)
{
    // Two fixed-speed pumps of the catalog given a speed range of 40 % to 100 % of their speed.
    auto catalog = tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    std::map<std::string, unsigned> ranged = {{"3x4-10", 1750}, {"4x6-13", 1750}};
    for (const auto& p : catalog->pumps)
        if (ranged.count(p->props.size)) {
            const unsigned rpm = ranged[p->props.size];
            // Integer arithmetic from left to right: 1750 * 4 / 10 gives 700 rpm, whereas 4 / 10
            // taken first would give 0.
            set_speeds(*p, speeds_rpm(1800, rpm, rpm * 4 / 10, rpm));
        }
    const auto c = everything(300, 40, true);
    c->set_speed_adjusted_search(50);
    const search_results found = pump_search().search(*catalog, *c);
    std::set<std::string> sizes;
    for (const auto& r : found) {
        SCOPED_TRACE(r.pump->props.size);
        sizes.insert(r.pump->props.size);
        const unsigned s = dynamic_cast<const speed_basis&>(*r.configuration->curve).rpm();
        // The bound must be computed with the same 50 that the criteria received. Both limits are
        // strict, so the fitted speed is neither the lowest allowed nor the full 1750 rpm.
        EXPECT_GT(s, lowest_search_speed(*r.pump, 50));
        EXPECT_LT(s, 1750u);
        const auto at = [&](unsigned rpm) {
            const auto trial = r.configuration->clone();
            dynamic_cast<speed_basis&>(*trial->curve).set_rpm(rpm);
            // Heads are read without transforms here, unlike in `head_at_rpm`, and are held to the
            // duty of 12.192 m with no allowance.
            return configured_head_m(r.pump->configure_without_transforms(*trial), 300);
        };
        EXPECT_GE(at(s), metres(40));
        EXPECT_LT(at(s - 1), metres(40));
    }
    // Rejects an empty result, which the loop would let through, and any pump beyond the two given
    // a range.
    EXPECT_EQ(sizes, (std::set<std::string>{"3x4-10", "4x6-13"}));
}

} // namespace demo_search_test
