#include "search_fixtures.h"
#include "../catalog/vertical_turbine_test_pump.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/configuration_builder.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace configuration_builder_test {

using namespace search_fixtures;
using namespace tdr::pump_catalog::configuration;
using tdr::pump_catalog::coupling::magnetic_coupling;

namespace {

std::shared_ptr<magnetic_coupling> magnet(const std::string& id)
{
    auto c = std::make_shared<magnetic_coupling>();
    c->magnet.vendor_id = id;
    return c;
}

std::string magnet_of(const options& o)
{
    const auto* m = dynamic_cast<const magnetic_coupling*>(o.coupling.get());
    return m ? m->magnet.vendor_id : std::string("none");
}

// Proposes the given magnets and notes which coupling each configuration it was asked about held.
struct listing_selector : coupling_selector {
    explicit listing_selector(std::vector<std::string> ids) : ids(std::move(ids)) {}
    coupling_list select(const configured_hydraulics& h, const coupling_criteria&, const CPump&) const override
    {
        asked.push_back(h.options ? std::to_string(h.options->stage_count()) + " " + magnet_of(*h.options) : "?");
        coupling_list list;
        for (const auto& id : ids) list.push_back(magnet(id));
        return list;
    }
    bool equals(const coupling_selector& other) const override { return this == &other; }

    std::vector<std::string> ids;
    mutable std::vector<std::string> asked;
};

double inches_of(const options& o) { return dynamic_cast<const DiameterCurveType&>(*o.curve).get_diameter().value_in(4); }

template <class Builder = configuration_builder>
options_list build(const CPumpSelection& c, CPump& pump, int tolerance = 0,
                   std::shared_ptr<coupling_selector> selector = nullptr)
{
    Builder b(c, std::move(selector), nullptr, tolerance);
    pump.accept(b);
    return b.configurations();
}

// The configured head in ft at the design flow.
double configured_head(const CPump& pump, const options& o, double flow_gpm)
{
    return head_ft(pump.configure(o).curve, flow_gpm);
}

} // namespace

TEST(ConfigurationBuilder, StageEstimateFromTheOneStageHeadAtTheDesignFlow)
{
    // One stage gives 50 ft at 200 gpm and reaches 0 ft at 400 gpm.
    const performance_curve one_stage = curve_in_us_units({{0, 55}, {200, 50}, {300, 30}, {400, 0}});
    const auto c = criteria(200, 230);
    const configuration_builder builder(*c, nullptr, nullptr, 0);
    struct Case {
        const char* what;
        unsigned lo, hi;
        std::vector<std::pair<unsigned, double>> derates;
        double flow, head;
        int expected;
    };
    const Case cases[] = {
        {"no stage counts listed", 0, 0, {}, 200, 230, 1},
        {"1 to 6, 230 ft: 5 x 50 = 250 ft is enough", 1, 6, {}, 200, 230, 5},
        {"-10 % at 5 stages: 225 ft is not", 1, 6, {{5, -10}}, 200, 230, 6},
        {"a one-stage derate of 25 % leaves 40 ft a stage", 1, 6, {{1, 25}}, 200, 230, 6},
        {"one fixed stage count", 3, 3, {}, 200, 230, 3},
        {"fewer stages than listed are raised to the least", 3, 6, {}, 200, 40, 3},
        {"more stages than listed are cut to the most", 1, 4, {}, 200, 230, 4},
        {"beyond the curve the last point's head counts", 1, 6, {}, 300.0001, 200, 6},
        {"no head at the design flow: the most stages", 1, 6, {}, 400, 230, 6},
    };
    for (const Case& k : cases) {
        CPump pump;
        if (k.hi != 0) list_stages(pump, k.lo, k.hi, k.derates);
        EXPECT_EQ(builder.estimate_stage_count(pump, us_units::gpm(k.flow), k.head, one_stage), k.expected) << k.what;
    }
    // Past the last point, whose head is 0, the estimate must not divide by it.
    EXPECT_EQ(builder.estimate_stage_count(*[] {
        auto p = std::make_shared<CPump>();
        list_stages(*p, 2, 5);
        return p;
    }(), us_units::gpm(500), 230, one_stage), 5);
}

TEST(ConfigurationBuilder, SettingDepthAddsToTheHeadOfTheEstimate)
{
    // 10 in gives 50 ft a stage at 200 gpm; 240 ft needs 5 stages, 240 + 20 ft needs 6.
    auto pump = diameter_pump();
    list_stages(*pump, 1, 6);
    for (const auto& [depth_ft, stages] : {std::pair<double, int>{0, 5}, {20, 6}}) {
        const auto c = criteria(200, 240);
        if (depth_ft != 0) c->setting_depth = CPumpSelection::length_quantity(depth_ft, tdr::units::ft);
        const options_list made = build(*c, *pump);
        ASSERT_EQ(made.size(), 1u) << depth_ft;
        EXPECT_EQ(made[0]->stage_count(), stages) << depth_ft;
        EXPECT_GE(configured_head(*pump, *made[0], 200), 240 - 1e-3) << depth_ft;
        EXPECT_NEAR(dynamic_cast<const simple_multi_stage_options&>(*made[0]).well.setting_depth.value(),
                    depth_ft * 0.3048, 1e-12);
    }
}

TEST(ConfigurationBuilder, EachStageCountFromTheEstimateWithEachProposedCoupling)
{
    // 180 ft at 200 gpm: 4 stages of 45 ft are enough (10 in gives 50 ft); stages 3 to 5.
    auto pump = diameter_pump();
    list_stages(*pump, 3, 5);
    const auto c = criteria(200, 180);
    auto selector = std::make_shared<listing_selector>(std::vector<std::string>{"A", "B"});
    // With a head tolerance of 25 % the next smaller catalog curve of each fit still counts:
    // 4 x 40 ft and 5 x 30 ft are both above 0.75 x 180 ft.
    const options_list made = build(*c, *pump, 25, selector);
    struct Expected {
        int stages;
        const char* magnet;
        double alternative; // 0: the fit itself
    };
    const Expected expected[] = {{4, "A", 0}, {4, "A", 9}, {4, "B", 0}, {4, "B", 9},
                                 {5, "A", 0}, {5, "A", 8}, {5, "B", 0}, {5, "B", 8}};
    ASSERT_EQ(made.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i]->stage_count(), expected[i].stages);
        EXPECT_EQ(magnet_of(*made[i]), expected[i].magnet);
        if (expected[i].alternative != 0) {
            EXPECT_EQ(inches_of(*made[i]), expected[i].alternative);
        } else {
            EXPECT_GE(configured_head(*pump, *made[i], 200), 180 - 1e-3);
            EXPECT_GT(inches_of(*made[i]), expected[i].stages == 4 ? 9 : 8);
        }
    }
    // The next stage count is configured with the coupling last proposed.
    EXPECT_EQ(selector->asked, (std::vector<std::string>{"4 none", "5 B"}));

    // A selector that does not apply is not asked: one fitted configuration.
    const auto shallow = criteria(200, 180);
    const vertical_turbine_coupling_selector not_applying;
    ASSERT_FALSE(not_applying.applies(*shallow));
    EXPECT_EQ(build(*shallow, *pump, 0, std::make_shared<vertical_turbine_coupling_selector>()).size(), 1u);
}

TEST(ConfigurationBuilder, ToleranceAlternativeIsTheNextSmallerCatalogCurveWithinTheTolerance)
{
    // One stage; the catalog curves give 50, 40 and 30 ft at 200 gpm.
    auto pump = diameter_pump();
    struct Case {
        const char* what;
        int tolerance;
        double head;
        double alternative; // 0: none
    };
    const Case cases[] = {
        {"9 in gives 40 ft, within 5 % of 41 ft", 5, 41, 9},
        {"no tolerance, no alternative", 0, 41, 0},
        {"40 ft is more than 5 % short of 43 ft", 5, 43, 0},
        {"8 in gives 30 ft, within 5 % of 31 ft", 5, 31, 8},
        {"fitted at the smallest curve: nothing smaller", 5, 29, 0},
    };
    for (const Case& k : cases) {
        const auto c = criteria(200, k.head);
        const options_list made = build(*c, *pump, k.tolerance);
        ASSERT_EQ(made.size(), k.alternative != 0 ? 2u : 1u) << k.what;
        EXPECT_GE(configured_head(*pump, *made[0], 200), k.head - 1e-3) << k.what;
        if (k.alternative == 0) continue;
        EXPECT_EQ(inches_of(*made[1]), k.alternative) << k.what;
        EXPECT_EQ(dynamic_cast<const DiameterCurveType&>(*made[1]->curve).get_diameter().unit(), 4) << k.what;
        EXPECT_NEAR(configured_head(*pump, *made[1], 200), k.alternative == 9 ? 40 : 30, 1e-6) << k.what;
    }
}

TEST(ConfigurationBuilder, RegenerativeTurbineTakesTheCriteriaNpshWhenItIsNotAbove)
{
    auto container = std::make_shared<pumps::NPSH_curve_container>();
    pump_hydraulics h;
    h.Curves.push_back(published(std::make_shared<NPSHCurveType>(UnitValue<NPSH>(8, 10.0), 3450u, false, ""),
                                 {{0, 500}, {20, 400}, {40, 200}}));
    container->set_hydraulics(h);
    auto turbine = std::make_shared<pumps::regenerative_turbine>();
    turbine->set_curves(container);
    struct Case {
        double criteria_value;
        int criteria_unit;
        double value;
        int unit;
    };
    const Case cases[] = {
        {0, 8, 10, 8},   // none given
        {2.5, 9, 2.5, 9}, // 2.5 m is below 10 ft: taken with its unit
        {12, 8, 10, 8},  // above the curve's
        {10, 8, 10, 8},  // equal: taken, and the same
    };
    for (const Case& k : cases) {
        const auto c = criteria(20, 300);
        c->get_npsh_available().set_npsha(UnitValue<HEAD>(k.criteria_unit, k.criteria_value), 1.0);
        const options_list made = build(*c, *turbine);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(typeid(*made[0]), typeid(options));
        const auto& basis = dynamic_cast<const NPSHCurveType&>(*made[0]->curve);
        EXPECT_EQ(basis.get_NPSHa().value(), k.value) << k.criteria_value;
        EXPECT_EQ(basis.get_NPSHa().unit(), k.unit) << k.criteria_value;
        EXPECT_EQ(made[0]->fluid, c->get_fluid());
    }

    // Published with diameters, it is configured as a centrifugal pump and fitted.
    auto diameters = diameter_pump<pumps::regenerative_turbine>();
    const auto c = criteria(200, 45);
    const options_list made = build(*c, *diameters);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(typeid(*made[0]), typeid(simple_multi_stage_options));
    EXPECT_GT(inches_of(*made[0]), 9);
    EXPECT_LT(inches_of(*made[0]), 10);
}

TEST(ConfigurationBuilder, AirOperatedPumpFittedToTheLowestSufficientPressure)
{
    auto pump = air_pump();
    // At 50 gpm the 100 psi curve gives 180 ft; heads scale with the pressure.
    const auto c = criteria(50, 150);
    const options_list made = build(*c, *pump);
    ASSERT_EQ(made.size(), 1u);
    const double psi = dynamic_cast<const AirPressureCurveType&>(*made[0]->curve).get_air_pressure().value_in(0);
    EXPECT_GT(configured_head(*pump, *made[0], 50), 150);
    auto lower = made[0]->clone();
    dynamic_cast<AirPressureCurveType&>(*lower->curve).set_air_pressure(UnitValue<PRESSURE>(0, psi - 1));
    EXPECT_LE(configured_head(*pump, *lower, 50), 150);

    struct Case {
        const char* what;
        std::function<void(configuration_builder&)> run;
        const char* message;
    };
    const auto trims_as_air = diameter_pump<AODD_Pump>();
    const Case cases[] = {
        {"diameter curves", [&](configuration_builder& b) { trims_as_air->accept(b); },
         "Must have air pressure curve type for AODD pump configuration."},
        {"a diameter basis",
         [&](configuration_builder& b) {
             auto o = std::make_shared<options>();
             o->curve = std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 9.0), 1750u, false, "");
             b.add_air_operated_configuration(*pump, o);
         },
         "Must have valid air pressure curve for AODD pump configuration."},
    };
    for (const Case& k : cases) {
        tdr::testing::log_capture log;
        configuration_builder b(*c, nullptr, nullptr, 0);
        k.run(b);
        EXPECT_TRUE(b.configurations().empty()) << k.what;
        EXPECT_TRUE(log.contains(k.message)) << k.what;
        EXPECT_TRUE(log.contains("configuration_builder_base")) << k.what;
    }
}

TEST(ConfigurationBuilder, WellWithoutSuctionPressureIsOpenToTheAtmosphere)
{
    // A vertical turbine with its bowl geometry in a 30 m well, proposed four lineshaft and
    // column couplings: without a suction pressure every configuration used to throw.
    CPump pump = vertical_turbine_pump();
    vt_fixture column;
    auto selector = std::make_shared<vertical_turbine_coupling_selector>(
        std::make_shared<column_data>(column.data.lineshafts, column_pipes(), column.data.seals));
    const auto c = criteria(100, 20, false);
    c->setting_depth = CPumpSelection::length_quantity(30.0, tdr::units::meters);
    c->column_pipe_schedule = std::string("STD");

    simple_multi_stage_options o;
    configuration_builder builder(*c, selector, nullptr, 0);
    builder.setup_stage_options(o, pump, 1);
    EXPECT_NEAR(o.well.suction_pressure.value(), 14.7 * 6894.757, 1e-6);
    c->suction_pressure = CPumpSelection::pressure_quantity(2.0, tdr::units::bar);
    builder.setup_stage_options(o, pump, 1);
    EXPECT_NEAR(o.well.suction_pressure.value(), 2e5, 1e-6);
    c->suction_pressure.reset();

    pump.accept(builder);
    const options_list made = builder.configurations();
    ASSERT_FALSE(made.empty());
    for (const auto& m : made) {
        ASSERT_TRUE(m->coupling);
        const auto configured = pump.make_configured_pump(*m);
        ASSERT_TRUE(configured.hydraulics.curve.get_pt(1).total_thrust());
    }
}

TEST(ManualConfigurationBuilder, FirstCurveWithTheFirstCouplingFittedOnlyWithADesignPoint)
{
    auto pump = diameter_pump();
    struct Case {
        const char* what;
        double head; // 0: no design point
        std::vector<std::string> magnets;
        const char* magnet;
    };
    const Case cases[] = {
        {"no design point: the first curve, unfitted", 0, {"A", "B"}, "A"},
        {"nothing proposed: no coupling", 0, {}, "none"},
        {"a design point: fitted", 45, {"A", "B"}, "A"},
        {"a design point above every curve: unfitted", 70, {"B"}, "B"},
    };
    for (const Case& k : cases) {
        const auto c = criteria(k.head == 0 ? 0 : 200, k.head);
        auto selector = std::make_shared<listing_selector>(k.magnets);
        configuration_builder_manual b(*c, selector, nullptr, 5, 1);
        pump->accept(b);
        const options_list made = b.configurations();
        ASSERT_EQ(made.size(), 1u) << k.what;
        EXPECT_EQ(magnet_of(*made[0]), k.magnet) << k.what;
        EXPECT_EQ(made[0]->stage_count(), 1) << k.what;
        if (k.head == 45) {
            EXPECT_GT(inches_of(*made[0]), 9) << k.what;
            EXPECT_LT(inches_of(*made[0]), 10) << k.what;
            EXPECT_GE(configured_head(*pump, *made[0], 200), 45 - 1e-3) << k.what;
        } else {
            EXPECT_EQ(inches_of(*made[0]), 10) << k.what;
        }
    }
}

TEST(ManualConfigurationBuilder, AirOperatedPumpAtTheSupplyPressureWithinItsCurves)
{
    auto pump = air_pump();
    struct Case {
        const char* what;
        double flow, head, supply_psi;
        double expected_psi;
    };
    const Case cases[] = {
        {"120 psi on curves of 20 to 100 psi", 0, 0, 120, 100},
        {"10 psi", 0, 0, 10, 20},
        {"45 psi lies between", 0, 0, 45, 45},
        {"no design point, no supply pressure: the first curve", 0, 0, 0, 100},
        {"a design point above every curve: the first curve", 50, 500, 0, 100},
    };
    for (const Case& k : cases) {
        const auto c = criteria(k.flow, k.head);
        c->set_air_criteria(UnitValue<PRESSURE>(0, k.supply_psi), UnitValue<FLOW>(), UnitValue<LENGTH>());
        configuration_builder_manual b(*c, nullptr, nullptr, 0, 1);
        pump->accept(b);
        const options_list made = b.configurations();
        ASSERT_EQ(made.size(), 1u) << k.what;
        EXPECT_NEAR(dynamic_cast<const AirPressureCurveType&>(*made[0]->curve).get_air_pressure().value_in(0),
                    k.expected_psi, 1e-9)
            << k.what;
    }

    // A fit with a valid design point: the same pressure the search builder finds.
    const auto c = criteria(50, 150);
    configuration_builder_manual manual(*c, nullptr, nullptr, 0, 1);
    pump->accept(manual);
    configuration_builder search(*c, nullptr, nullptr, 0);
    pump->accept(search);
    ASSERT_EQ(manual.configurations().size(), 1u);
    ASSERT_EQ(search.configurations().size(), 1u);
    EXPECT_TRUE(manual.configurations()[0]->curve->equals(*search.configurations()[0]->curve));

    tdr::testing::log_capture log;
    const auto trims_as_air = diameter_pump<AODD_Pump>();
    configuration_builder_manual refused(*c, nullptr, nullptr, 0, 1);
    trims_as_air->accept(refused);
    EXPECT_TRUE(refused.configurations().empty());
    EXPECT_TRUE(log.contains("Must have air pressure curve type."));
    EXPECT_TRUE(log.contains("configuration_builder_manual"));
}

} // namespace configuration_builder_test
