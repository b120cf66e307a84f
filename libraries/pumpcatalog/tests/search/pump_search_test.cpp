/*
 * Builds small pump catalogs in memory, runs searches over them and checks which pumps and
 * configurations come back, in what order, what is logged and what ends a search. Test pumps carry
 * a type and an identifier, which both steer the critics defined here and let the results be told
 * apart. Those critics exclude a pump, count themselves, write to the log or throw, depending on
 * the pump's type. Several tests repeat a search on one thread and on more and expect the same
 * outcome, so state shared between threads here has to be atomic.
 */
#include "search_fixtures.h"
#include "speed_test_pumps.h"
#include "../catalog/vertical_turbine_test_pump.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/pumpcatalog/calcs/speed_search.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/critic.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/pumpcatalog/search/configuration_builder.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>

namespace pump_search_test {

using namespace search_fixtures;
using namespace tdr::pump_catalog::search;
using tdr::pump_catalog::critics::critic;
using tdr::pump_catalog::critics::critic_factory;
using tdr::pump_catalog::critics::critique;
using tdr::pump_catalog::critics::critique_list;

namespace {

// Changes the pump in place and hands the same pointer back, so that a pump can be built, tagged
// and put in a catalog within one expression. The identifier has to be well-formed UUID text, as
// the Boost generator throws on anything else.
std::shared_ptr<CPump> typed(std::shared_ptr<CPump> pump, const std::string& type, const std::string& id)
{
    pump->props.mfg_type = type;
    pump->set_id(boost::uuids::string_generator()(id));
    return pump;
}

// A pump becomes a candidate when both its type and its speed are selected, so leaving either list
// empty yields a search without candidates.
void select(CPumpSelection& c, std::vector<std::string> types, std::vector<int> speeds)
{
    for (const auto& t : types) c.select_pump_type(t, true);
    for (int s : speeds) c.select_speed(s, true);
}

// Excludes (action 0) the pumps of one type, and counts the critics it makes. A type "Throw"
// makes the critic fail.
struct type_critic : critic, tdr::utility::visitor_of<const CPump> {
    explicit type_critic(std::string excluded) : critic(0), excluded(std::move(excluded)) {}
    // Runs before check(), which gets no pump of its own and judges by the type remembered here.
    void visit(const CPump& p) override { type = p.props.mfg_type; }
    // The excluded type gets two critiques, the first with action 1 and the second with action 0.
    // This shows that a single 0 drops a configuration, even behind a critique that would keep it.
    critique_list check() override
    {
        // Tested before the excluded type, so a "Throw" pump fails whatever type the factory was
        // told to exclude. It is a plain runtime_error, which costs the search this one pump and
        // does not end it.
        if (type == "Throw") throw std::runtime_error("critic failed");
        if (type != excluded) return {std::make_shared<critique>(301, 1, 1)};
        return {std::make_shared<critique>(302, 1, 1), std::make_shared<critique>(303, 0, 1)};
    }
    std::string excluded;
    std::string type;
};

// Counts the critics it made, also when a search's threads make them at once.
struct type_critic_factory : critic_factory {
    type_critic_factory(std::string excluded, std::atomic<int>* made)
        : critic_factory(0), excluded(std::move(excluded)), made(made)
    {
    }
    // The count goes up when a critic is made, not when it judges. As the search makes a critic
    // for each configuration it puts to this factory, the count tells how many configurations got
    // this far.
    std::unique_ptr<critic> create() const override
    {
        ++*made;
        return std::make_unique<type_critic>(excluded);
    }
    // Compares identity, not settings: two factories that exclude the same type still count as
    // different, which fits their separate counters.
    bool same_as(const critic_factory& other) const override { return this == &other; }
    std::string excluded;
    // Not owned. The counter has to outlive the searches that use this factory.
    std::atomic<int>* made;
};

// Logs each pump it judges, from whichever thread configures that pump; a pump of type "Stop"
// ends the search with a criteria error, logged as the library's errors are.
struct logging_critic : critic, tdr::utility::visitor_of<const CPump> {
    logging_critic() : critic(1) {}
    void visit(const CPump& p) override
    {
        id = p.get_id_text();
        type = p.props.mfg_type;
    }
    // Logs first and stops afterwards, so the pump that ends the search still leaves its "judged"
    // line ahead of the "stopped at" line. An empty list raises no objection, and the
    // configuration goes on to the next factory's critic.
    critique_list check() override
    {
        tdr::utility::log_error("judged " + id, nullptr, 0);
        // The criteria_exception wrapper makes the difference: the search passes it on to its
        // caller, while a plain runtime_error from a critic is logged and skips the pump.
        if (type == "Stop")
            tdr::utility::throw_logged<
                tdr::pump_catalog::configuration::criteria_exception<std::runtime_error>>("stopped at " + id, nullptr,
                                                                                           0);
        return {};
    }
    std::string id, type;
};

// Hands out a new critic at each call, so the id and type it remembers are not shared between
// threads.
struct logging_critic_factory : critic_factory {
    logging_critic_factory() : critic_factory(1) {}
    std::unique_ptr<critic> create() const override { return std::make_unique<logging_critic>(); }
    bool same_as(const critic_factory& other) const override { return this == &other; }
};

// The log's lines without their time stamps and line ends.
std::vector<std::string> logged_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline splits at the line feed, so a log written with CR LF line ends leaves the
        // carriage return behind.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Each line needs a "]: " after its stamp. The text kept starts right behind it, at the
        // level, as in "[error] stopped at ...".
        lines.push_back(line.substr(line.find("]: ") + 3));
    }
    return lines;
}

// One entry per result, in result order and with repeats: a pump that comes back with two
// configurations gives its type twice.
std::vector<std::string> types_of(const search_results& results)
{
    std::vector<std::string> t;
    for (const auto& r : results) t.push_back(r.pump->props.mfg_type);
    return t;
}

} // namespace

// The expected speed is the larger of the minimum speed and the test speed lowered by the
// percentage, with the percentage capped at 100 and the fraction cut off.
TEST(PumpSearch, LowestSearchSpeed)
{
    struct Case {
        unsigned test, min;
        std::uint32_t percent;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {1750, 1200, 100, 1200}, // all the way down: the minimum speed
        {1750, 1200, 10, 1575},  // 90 % of 1750
        {1750, 1200, 0, 1750},
        {1750, 1200, 150, 1200}, // capped at 100 %
        {1750, 0, 100, 0},
        {1751, 1200, 33, 1200}, // 67 x 1751 / 100 = 1173.17: the minimum wins
        {3550, 1200, 33, 2378},                       // 67 x 3550 / 100 = 2378.5, truncated
    };
    for (const Case& k : cases) {
        auto pump = diameter_pump();
        // The arguments are the synchronous, test, minimum and maximum speeds. The cases vary the
        // test and minimum speeds and keep the other two at 1800.
        set_speeds(*pump, speeds_rpm(1800, k.test, k.min, 1800));
        EXPECT_EQ(lowest_search_speed(*pump, k.percent), k.expected) << k.test << " " << k.min << " " << k.percent;
    }
}

// Checks that the speed a pump needs for the duty has to lie strictly above the lowest search
// speed, and that a pump without a proper speed range is left out.
TEST(PumpSearch, SpeedAdjustedSearchKeepsSpeedsAboveTheLowest)
{
    // 40 ft at 200 gpm: the 9 in curve meets it exactly at 1750 rpm, smaller speeds need larger
    // trims. With 50 % allowed the lowest speed is 875 rpm unless the minimum speed is higher.
    const auto c = criteria(200, 40);
    select(*c, {"End Suction"}, {1800});
    c->set_speed_adjusted_search(50);
    // Works out the fitted speed through the configuration builder, without pump_search, so the
    // expected value does not come from the code under test. The pump has to accept the builder
    // before configurations() is read, and the criteria need a design point, since it is
    // dereferenced.
    const auto fitted_speed = [&](const std::shared_ptr<CPump>& pump) {
        tdr::pump_catalog::configuration::configuration_builder b(*c, nullptr, nullptr, 0);
        pump->accept(b);
        const auto duty = *c->get_design_point();
        return *tdr::pump_catalog::configuration::find_best_speed(*b.configurations().front(), duty, *pump, 0, 1, true);
    };
    auto probe = typed(diameter_pump(), "End Suction", "00000000-0000-0000-0000-000000000001");
    set_speeds(*probe, speeds_rpm(1800, 1750, 600, 2000));
    const std::uint32_t s = fitted_speed(probe);
    // The cases rest on this bound. With s above 875, s - 1 is at least 875, so a minimum speed of
    // s - 1 is itself the lowest search speed and not the 50 % limit.
    ASSERT_GT(s, 875u);
    ASSERT_LE(s, 1750u);

    struct Case {
        const char* what;
        unsigned test, min, max;
        bool found;
    };
    // The first two cases pin the boundary: a lowest speed of s - 1 keeps the pump, one of exactly
    // s drops it. In the other three the lowest speed stays at 875, below s, so it is the speed
    // range, with equal ends or a missing end, that rules the pump out.
    const Case cases[] = {
        {"minimum speed one below the fit", 1750, s - 1, 2000, true},
        {"minimum speed at the fit", 1750, s, 2000, false},
        {"equal minimum and maximum", 1750, 600, 600, false},
        {"no maximum speed", 1750, 600, 0, false},
        {"no minimum speed", 1750, 0, 2000, false},
    };
    for (const Case& k : cases) {
        // A new pump for each case, so that no speeds carry over from the case before.
        auto pump = typed(diameter_pump(), "End Suction", "00000000-0000-0000-0000-000000000001");
        set_speeds(*pump, speeds_rpm(1800, k.test, k.min, k.max));
        CPumpCatalog catalog;
        catalog.pumps = {pump};
        const search_results found = pump_search().search(catalog, *c);
        // Fatal on a mismatch, because found[0] is read below.
        ASSERT_EQ(found.size(), k.found ? 1u : 0u) << k.what;
        if (!k.found) continue;
        EXPECT_EQ(dynamic_cast<const speed_basis&>(*found[0].configuration->curve).rpm(), s) << k.what;
        // The search has to return a speed that really delivers the duty: at least 40 ft at 200
        // gpm, less a margin for rounding.
        EXPECT_GE(head_ft(found[0].pump->configure_without_transforms(*found[0].configuration).curve, 200), 40 - 1e-6);
    }

    // Overspeed asks for a test speed; speed containers have no synchronous speed.
    c->set_overspeed_percentage(10);
    auto no_test = typed(diameter_pump(), "End Suction", "00000000-0000-0000-0000-000000000001");
    // The range of 600 to 2000 rpm is the probe's; what is missing is the test speed, given as 0.
    set_speeds(*no_test, speeds_rpm(1800, 0, 600, 2000));
    CPumpCatalog catalog;
    catalog.pumps = {no_test};
    EXPECT_TRUE(pump_search().search(catalog, *c).empty());
}

// Checks the filters that run before any configuring: type, speed and identifier have to match
// together, and the pumps left keep their catalog order.
TEST(PumpSearch, CandidatesBySpeedTypeAndIdentifier)
{
    // 1779.6 rpm tells rounding from truncation: rounded it matches a selected 1780, while
    // truncated it would match 1779. The synchronous speed is therefore set separately, converted
    // to base units.
    auto at_1779_6 = typed(diameter_pump(), "End Suction", "00000000-0000-0000-0000-00000000000a");
    {
        auto s = speeds_rpm(0, 1750, 0, 0);
        s.synch = speed_quantity::from_value(tdr::units::rpm.to_base(1779.6));
        set_speeds(*at_1779_6, s);
    }
    auto at_3550 = typed(diameter_pump(three_diameters(), 3550), "Inline", "00000000-0000-0000-0000-00000000000b");
    auto variable = typed(std::make_shared<CPump>(speed_test_pumps::variable_speed_pump()), "Variable", "00000000-0000-0000-0000-00000000000c");
    auto air = typed(air_pump(), "Air", "00000000-0000-0000-0000-00000000000d");
    CPumpCatalog catalog;
    catalog.pumps = {at_1779_6, at_3550, variable, air};

    struct Case {
        const char* what;
        std::vector<std::string> types;
        std::vector<int> speeds;
        std::string identifier;
        std::vector<std::string> expected;
    };
    // Expected types are listed in catalog order, not in the order of selection. The last case
    // shows that identifiers are compared as text: the pump's own text is in lower case, so the
    // same UUID written with a capital B finds nothing.
    const Case cases[] = {
        {"1779.6 rpm is 1780", {"End Suction", "Inline", "Variable", "Air"}, {1780}, "", {"End Suction"}},
        {"1779 does not match", {"End Suction", "Inline", "Variable", "Air"}, {1779}, "", {}},
        {"9999: the pumps without a synchronous speed", {"End Suction", "Inline", "Variable", "Air"}, {9999}, "",
         {"Variable", "Air"}},
        {"types must be selected too", {"Air"}, {9999, 1780, 3550}, "", {"Air"}},
        {"no types", {}, {9999, 1780, 3550}, "", {}},
        {"no speeds", {"End Suction", "Inline", "Variable", "Air"}, {}, "", {}},
        {"one identifier", {"End Suction", "Inline", "Variable", "Air"}, {9999, 1780, 3550},
         "00000000-0000-0000-0000-00000000000b", {"Inline"}},
        {"an identifier that is filtered out", {"End Suction"}, {9999, 1780, 3550}, "00000000-0000-0000-0000-00000000000b",
         {}},
        {"an identifier in upper case", {"End Suction", "Inline"}, {1780, 3550}, "00000000-0000-0000-0000-00000000000B",
         {}},
    };
    for (const Case& k : cases) {
        // Made anew for each case, because select() only adds types and speeds and would otherwise
        // pile them up.
        const auto c = criteria(200, 40);
        select(*c, k.types, k.speeds);
        c->set_pump_filter(k.identifier);
        std::vector<std::string> got;
        for (const auto& p : pump_search().candidates(catalog, *c)) got.push_back(p->props.mfg_type);
        EXPECT_EQ(got, k.expected) << k.what;
    }
}

// Checks the filter on its own first and then inside a search, where the liquid's viscosity
// decides whether it applies.
TEST(PumpSearch, CurveDataFilterForViscousLiquids)
{
    // The first curve's second point: efficiency, or power when powers are turned into
    // efficiencies; disc pumps need neither.
    const auto pump_with = [](boost::optional<double> eff, boost::optional<double> power, bool convert, auto kind) {
        using Kind = typename decltype(kind)::type;
        auto pump = diameter_pump<Kind>();
        auto h = pump->get_curves().get_hydraulics();
        performance_curve c(h.Curves.front().get_basis(), 0, {});
        // The outer points are the same in all cases. This one has zero efficiency and the third
        // has 60, so neither the passing nor the failing cases could come out as expected if the
        // filter read one of them instead.
        c.push_back(point(0, 18.0, 0.0, 1000.0));
        c.push_back(point(0.006, 17.0, eff, power));
        c.push_back(point(0.012, 15.0, 60.0, 3000.0));
        h.Curves.front() = c;
        // h is a copy, so the new curve reaches the pump only once it is set on a cloned container
        // and that container is given to the pump.
        auto container = pump->get_curves().clone();
        container->set_hydraulics(h);
        auto flags = container->flags();
        flags.convert_power_to_efficiency = convert;
        container->set_flags(flags);
        pump->set_curves(container);
        return pump;
    };
    struct type_of_cpump { using type = CPump; };
    struct type_of_disc { using type = Disc_Pump; };
    struct Case {
        const char* what;
        std::shared_ptr<CPump> pump;
        bool passes;
    };
    // Zero counts as missing, for efficiency and for power alike. Power helps only when it is to
    // be turned into efficiency: 2000 fails without the flag and passes with it.
    const Case cases[] = {
        {"efficiency", pump_with(50.0, boost::none, false, type_of_cpump()), true},
        {"zero efficiency", pump_with(0.0, 2000.0, false, type_of_cpump()), false},
        {"power only", pump_with(boost::none, 2000.0, false, type_of_cpump()), false},
        {"power, turned into efficiency", pump_with(boost::none, 2000.0, true, type_of_cpump()), true},
        {"zero power, turned into efficiency", pump_with(boost::none, 0.0, true, type_of_cpump()), false},
        {"disc pump without either", pump_with(boost::none, boost::none, false, type_of_disc()), true},
        {"air-operated", air_pump(), true},
    };
    for (const Case& k : cases) EXPECT_EQ(pump_curve_data_filter(*k.pump), k.passes) << k.what;

    // In a search it applies to viscous liquids only, and a disc pump in the catalog no
    // longer switches it off for the other pumps.
    CPumpCatalog catalog;
    // Pump 1 is a disc pump without efficiency, pump 2 an ordinary pump with power only, and pump
    // 3 has an efficiency. With the filter on, pump 2 alone should drop out.
    catalog.pumps = {typed(pump_with(boost::none, 2000.0, false, type_of_disc()), "T", "00000000-0000-0000-0000-000000000001"),
                     typed(pump_with(boost::none, 2000.0, false, type_of_cpump()), "T", "00000000-0000-0000-0000-000000000002"),
                     typed(pump_with(50.0, boost::none, false, type_of_cpump()), "T", "00000000-0000-0000-0000-000000000003")};
    // Returns the last digit of each candidate's identifier, joined in candidate order, so "13"
    // means that pumps 1 and 3 were left.
    const auto ids = [&](const std::shared_ptr<CFluid>& fluid) {
        const auto c = criteria(100, 40, true, fluid);
        select(*c, {"T"}, {1750});
        std::string found;
        for (const auto& p : pump_search().candidates(catalog, *c)) found += p->get_id_text().back();
        return found;
    };
    EXPECT_EQ(ids(water()), "123");
    EXPECT_EQ(ids(liquid(900, UnitValue<VISCOSITY>(1, 100.0))), "13");
    // A viscosity of 4.2 still leaves the filter off, whereas 100 in the same unit turns it on.
    EXPECT_EQ(ids(liquid(900, UnitValue<VISCOSITY>(1, 4.2))), "123");

    // A first curve of one point cannot be read there: that pump is logged and left out.
    auto short_curve = pump_with(50.0, boost::none, false, type_of_cpump());
    {
        auto h = short_curve->get_curves().get_hydraulics();
        performance_curve one(h.Curves.front().get_basis(), 0, {});
        one.push_back(point(0, 18.0, 0.0, 1000.0));
        h.Curves.front() = one;
        auto container = short_curve->get_curves().clone();
        container->set_hydraulics(h);
        short_curve->set_curves(container);
    }
    // Goes in at the front, so the pumps after it show that the search carries on past the
    // failure.
    catalog.pumps.insert(catalog.pumps.begin(), typed(short_curve, "T", "00000000-0000-0000-0000-000000000009"));
    tdr::testing::log_capture log;
    EXPECT_EQ(ids(liquid(900, UnitValue<VISCOSITY>(1, 100.0))), "13");
    EXPECT_TRUE(log.contains("Pump 00000000-0000-0000-0000-000000000009 skipped"));
    EXPECT_TRUE(log.contains("out of range"));
}

// Checks the rated point in its parts: the duty's flow against the rated flow, then the pressure
// against the table for the stage count, then the table's power against the pump's limit.
TEST(PumpSearch, RatedPointTest)
{
    // Rated for 200 gpm; the table lists 40 and 60 psi for one stage. 100 ft of water of
    // 998.2 kg/m³ is 43.27 psi.
    const auto fluid = water();
    auto rated = diameter_pump();
    rated->props.rated_flow = flow_quantity::from_value(tdr::units::gpm.to_base(200.0));
    rated->nol_power_table = NOLPowerTable(1, {{40.0, UnitValue<POWER>(1, 10.0)}, {60.0, UnitValue<POWER>(1, 20.0)}});
    const double sg = fluid->GetSpecificGravity();
    ASSERT_NEAR(sg, 998.2 / 999.0, 2e-3);
    const auto duty = [](double gpm, double ft) { return design_point(UnitValue<FLOW>(0, gpm), UnitValue<HEAD>(8, ft)); };
    // Horsepower to watts, at 746 W each.
    const auto limit = [](double hp) { return boost::optional<power_quantity>(power_quantity::from_value(hp * 746)); };
    auto unrated = diameter_pump();
    struct Case {
        const char* what;
        const CPump* pump;
        boost::optional<design_point> point;
        int stages;
        boost::optional<power_quantity> max_power;
        bool acceptable;
    };
    // The flow cases use two stages, for which the table has no rows, so the flow alone decides
    // them. For one stage, 80 ft is about 34.6 psi, below the 40 psi row, and 150 ft about 64.9
    // psi, above the 60 psi row. 100 ft falls between the rows and takes the upper one: 20 hp
    // times a specific gravity of about 0.999 is 19.98 hp, which a limit of 20 allows and one of
    // 19.9 does not.
    const Case cases[] = {
        {"no rated flow", unrated.get(), duty(150, 100), 1, boost::none, true},
        {"no design point", rated.get(), boost::none, 1, boost::none, true},
        {"0.0002 gpm off", rated.get(), duty(200.0002, 100), 2, boost::none, false},
        {"0.00005 gpm off", rated.get(), duty(200.00005, 100), 2, boost::none, true},
        {"no rows for two stages: the flow decides", rated.get(), duty(200, 300), 2, boost::none, true},
        {"43 psi lies within the table", rated.get(), duty(200, 100), 1, boost::none, true},
        {"below its lowest pressure", rated.get(), duty(200, 80), 1, boost::none, false},
        {"above its highest", rated.get(), duty(200, 150), 1, boost::none, false},
        {"60 psi row: 20 hp x SG under 20 hp", rated.get(), duty(200, 100), 1, limit(20), true},
        {"... over 19.9 hp", rated.get(), duty(200, 100), 1, limit(19.9), false},
    };
    for (const Case& k : cases) {
        // Set for each case, boost::none included, so that a limit does not linger on a pump the
        // cases share. The cast is legal because the pumps themselves were not created const.
        const_cast<CPump*>(k.pump)->maximum_nol_power = k.max_power;
        EXPECT_EQ(rated_point_acceptable(*k.pump, k.point, *fluid, k.stages), k.acceptable) << k.what;
    }
}

TEST(PumpSearch, CriticsJudgeEveryConfigurationInBuilderOrder)
{
    // Two pumps that meet 41 ft at 200 gpm; with a 5 % tolerance each has its fit and the 9 in
    // alternative. The critic excludes the second type.
    auto first = typed(diameter_pump(), "Kept", "00000000-0000-0000-0000-000000000001");
    auto second = typed(diameter_pump(), "Dropped", "00000000-0000-0000-0000-000000000002");
    CPumpCatalog catalog;
    catalog.pumps = {first, second};
    // 5 % of 41 ft is 2.05 ft, so heads down to 38.95 ft pass. The 9 in curve gives 40 ft at 200
    // gpm and so becomes an alternative to the exact fit.
    catalog.flags.set_head_tolerance(5);
    const auto c = criteria(200, 41);
    select(*c, {"Kept", "Dropped"}, {1750});
    // On the calling thread, and with each pump on a thread of its own.
    for (unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(threads);
        // New counters for each round. The catalog's factories from the round before point at
        // counters that no longer exist, so they are replaced before the search runs.
        std::atomic<int> made_first{0}, made_second{0};
        catalog.critic_factories.factories = {std::make_shared<type_critic_factory>("Dropped", &made_first),
                                              std::make_shared<type_critic_factory>("none", &made_second)};
        const search_results found = pump_search(threads).search(catalog, *c);
        ASSERT_EQ(types_of(found), (std::vector<std::string>{"Kept", "Kept"}));
        EXPECT_EQ(found[0].pump.get(), first.get());
        const auto& fitted = dynamic_cast<const DiameterCurveType&>(*found[0].configuration->curve);
        // The fit comes first and is larger than 9 in, as it has to reach 41 ft where the 9 in
        // curve gives 40.
        EXPECT_GT(fitted.get_diameter().value_in(4), 9);
        EXPECT_EQ(dynamic_cast<const DiameterCurveType&>(*found[1].configuration->curve).get_diameter().value_in(4),
                  9);
        // Four configurations met the first critic; the second ran only for the two kept ones.
        EXPECT_EQ(made_first, 4);
        EXPECT_EQ(made_second, 2);
    }
}

// Sets the two kinds of failure side by side: one that belongs to a single pump, which is logged
// and skipped, and one that lies in the criteria, which ends the search.
TEST(PumpSearch, AFailingPumpIsSkippedAndCriteriaErrorsEndTheSearch)
{
    auto before = typed(diameter_pump(), "Kept", "00000000-0000-0000-0000-000000000001");
    auto failing = typed(diameter_pump(), "Throw", "00000000-0000-0000-0000-000000000002");
    auto after = typed(diameter_pump(), "Kept", "00000000-0000-0000-0000-000000000003");
    CPumpCatalog catalog;
    catalog.pumps = {before, failing, after};
    // Not checked in this test, but the factory writes to it, so it has to exist.
    std::atomic<int> made{0};
    catalog.critic_factories.factories = {std::make_shared<type_critic_factory>("none", &made)};
    const auto c = criteria(200, 41);
    select(*c, {"Kept", "Throw"}, {1750, 1770});
    // A failure on a worker thread reaches the calling thread, which logs it or throws it.
    const unsigned thread_counts[] = {1, 3};
    for (unsigned threads : thread_counts) {
        SCOPED_TRACE(threads);
        // A new capture for each round, so that the message of the first round cannot satisfy the
        // check in the second.
        tdr::testing::log_capture log;
        const search_results found = pump_search(threads).search(catalog, *c);
        ASSERT_EQ(found.size(), 2u);
        // The two kept pumps have the same type, so they are told apart by pointer. This also
        // shows that the results stay in catalog order around the gap.
        EXPECT_EQ(found[0].pump.get(), before.get());
        EXPECT_EQ(found[1].pump.get(), after.get());
        EXPECT_TRUE(log.contains("Pump 00000000-0000-0000-0000-000000000002 skipped: critic failed"));
    }

    // A seal the catalog does not have concerns every pump: the search ends with its text.
    vt_fixture column;
    // Gives the catalog real lineshafts, pipes and seals to choose from, so the error comes from
    // the unknown key and not from an absent selector.
    catalog.coupling_selector = std::make_shared<tdr::pump_catalog::configuration::vertical_turbine_coupling_selector>(
        std::make_shared<column_data>(column.data.lineshafts, column_pipes(), column.data.seals));
    catalog.pumps = {before, typed(std::make_shared<CPump>(vertical_turbine_pump()), "Kept",
                                   "00000000-0000-0000-0000-000000000004")};
    c->setting_depth = CPumpSelection::length_quantity(30.0, tdr::units::meters);
    c->column_pipe_schedule = std::string("STD");
    c->seal_key = std::string("no such seal");
    for (unsigned threads : thread_counts) {
        SCOPED_TRACE(threads);
        // Caught by hand because the exact text matters: a failure over another criterion would
        // also be a runtime_error. ADD_FAILURE does not leave the test, so the other thread count
        // still runs.
        try {
            pump_search(threads).search(catalog, *c);
            ADD_FAILURE() << "the search went on";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid seal key. Matching seal not found. Seal key = no such seal");
        }
    }
}

// What configuring the candidates logs is written in candidate order, and nothing of the
// candidates after the one whose criteria error ends the search: on four threads the log is
// the one thread's, line for line.
TEST(PumpSearch, LogOfASearchIsTheSameOnOneThreadAndOnFour)
{
    CPumpCatalog catalog;
    for (int i = 0; i < 64; ++i) {
        char id[40];
        // Numbers the pumps from 1, padded to twelve digits: i = 40 gives the identifier ending in
        // 041. The text takes 36 characters and a terminator, which fits the 40 bytes.
        std::snprintf(id, sizeof id, "00000000-0000-0000-0000-%012d", i + 1);
        // Pumps 41 to 48 would each stop the search; the first of them does. Pump 6 is skipped.
        catalog.pumps.push_back(typed(diameter_pump(), i >= 40 && i < 48 ? "Stop" : i == 5 ? "Throw" : "Kept", id));
    }
    std::atomic<int> made{0};
    // The order matters: the logging critic comes first, so pump 6 leaves its "judged" line before
    // the second factory's critic throws.
    catalog.critic_factories.factories = {std::make_shared<logging_critic_factory>(),
                                          std::make_shared<type_critic_factory>("none", &made)};
    const auto c = criteria(200, 41);
    select(*c, {"Kept", "Throw", "Stop"}, {1750, 1770});
    std::vector<std::string> logs[2];
    const unsigned thread_counts[] = {1, 4};
    for (int k = 0; k < 2; ++k) {
        tdr::testing::log_capture log;
        // Also satisfied by the criteria error, which is derived from runtime_error.
        EXPECT_THROW(pump_search(thread_counts[k]).search(catalog, *c), std::runtime_error);
        logs[k] = logged_lines(log.text());
    }
    // One thread: pumps 1 to 41 judged in order, pump 6's skip after its judging, the stop last.
    ASSERT_FALSE(logs[0].empty());
    EXPECT_EQ(logs[0].back(), "[error] stopped at 00000000-0000-0000-0000-000000000041");
    // Exactly one such line: the error is logged where it is thrown, so the search must not log it
    // again while passing it on, and pumps 42 to 48 must not add theirs.
    EXPECT_EQ(std::count_if(logs[0].begin(), logs[0].end(),
                            [](const std::string& l) { return l.find("stopped at") != std::string::npos; }),
              1);
    EXPECT_NE(std::find(logs[0].begin(), logs[0].end(), "[error] judged 00000000-0000-0000-0000-000000000040"),
              logs[0].end());
    // On four threads, pumps behind number 41 may already have been configured when it stops the
    // search. Equal logs show that none of their lines got out and that the rest were written in
    // candidate order.
    EXPECT_EQ(logs[1], logs[0]);
}

// Without a motor table there is no selector, whatever sizing method is asked for; once the table
// is set, the selector takes the method from the criteria.
TEST(PumpSearch, CatalogChoosesTheMotorSelectorForTheCriteria)
{
    CPumpCatalog catalog;
    const auto c = criteria(200, 41);
    c->set_motor_sizing_method(2);
    EXPECT_FALSE(pump_search().select_motor(catalog, *c));
    catalog.set_motor_table(CMotorTable::make_default());
    const auto factory = pump_search().select_motor(catalog, *c);
    // Fatal, because the factory is dereferenced next.
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->motor_method(), 2);
    EXPECT_TRUE(factory->select_motor_at_test_speed());
}

} // namespace pump_search_test
