/*
 * Configures catalog pumps for a requested speed or diameter and checks the curves, efficiencies,
 * options and motor that come back. A test takes a fixture pump, fills an options object whose
 * curve carries the speed or diameter, and sends it through make_options, configure,
 * configure_without_transforms or make_configured_pump. The results are compared with
 * hand-calculated numbers or with a second configuration of the same pump. Speeds the pump has
 * settled on are read from the options it returns, not from those passed in.
 */
#include "../search/search_fixtures.h"
#include "../search/speed_test_pumps.h"

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>

#include <gtest/gtest.h>

#include <string>

namespace pump_configuration_test {

using namespace speed_test_pumps;

namespace {

// The curve must be set and be a speed_basis. A cast to a reference has no null result, so another
// curve type throws std::bad_cast and fails the test.
unsigned rpm_of(const options& o) { return dynamic_cast<const speed_basis&>(*o.curve).rpm(); }

double pump_density_lb_ft3(const CPump& pump, const options& o) { return pump.get_fluid_density(o).value_in(0); }

} // namespace

// A speed outside the range is moved to the nearest limit instead of being refused: 4000 becomes
// 3550 and 1000 becomes 1750. The one-speed pump has an upper limit alone, so 500 passes unchanged
// while 2000 drops to 1750.
TEST(PumpConfiguration, OptionSpeedsArePulledIntoThePumpsRange)
{
    struct row {
        const char* name;
        bool variable_speed;
        unsigned requested, expected;
    };
    const row rows[] = {
        {"above the maximum", true, 4000, 3550},
        {"below the minimum", true, 1000, 1750},
        {"inside the range", true, 2000, 2000},
        {"no minimum speed is no lower limit", false, 500, 500},
        {"above the only speed", false, 2000, 1750},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const CPump pump = r.variable_speed ? variable_speed_pump() : one_trim_pump(false);
        const options o = r.variable_speed ? speed_options(r.requested) : trim_options(r.requested);
        const auto clamped = pump.make_options(o);
        EXPECT_EQ(rpm_of(*clamped), r.expected);
        // make_options answers with its own options; the caller's object must still hold the speed
        // it asked for.
        EXPECT_EQ(rpm_of(o), r.requested);
    }
}

// The same options go through both paths, so the head factor of 0.9 is the one cause of the
// difference in head at the first point.
TEST(PumpConfiguration, CorrectionsApplyOnlyThroughTheFullChain)
{
    const CPump pump = variable_speed_pump();
    options o = speed_options(2950);
    o.corrections.head_factor = 0.9;
    const auto plain = pump.configure_without_transforms(o);
    const auto corrected = pump.configure(o);
    // Equal sizes are required first, because the points are then compared by index.
    ASSERT_EQ(plain.curve.size(), corrected.curve.size());
    EXPECT_NEAR(corrected.curve.get_pt(0).head().value(), 0.9 * plain.curve.get_pt(0).head().value(), 1e-12);
    // Head follows the square of the speed: 2950 / 3550 is 0.831, its square 0.6905, and the 200
    // ft at full speed become about 138.1 ft. The corrected curve then starts at about 124.3 ft.
    EXPECT_NEAR(to_ft(plain.curve.get_pt(0).head()), 200 * (2950.0 / 3550) * (2950.0 / 3550), 1e-6);
    // The chain computes powers from the efficiencies at the water density.
    EXPECT_FALSE(plain.curve.get_pt(2).power());
    ASSERT_TRUE(corrected.curve.get_pt(2).power());
    ASSERT_TRUE(corrected.options);
    EXPECT_EQ(rpm_of(*corrected.options), 2950u);
}

// The pump can be built with catalog powers in place of efficiencies. Configured at 1750 rpm, such
// a pump has efficiencies only if convert_power_to_efficiency is set, whereas the efficiency
// catalog has them without the flag.
TEST(PumpConfiguration, CatalogPowersKeepEfficienciesOnlyWhenConverted)
{
    const double water = pump_density_lb_ft3(one_trim_pump(true), options());
    EXPECT_EQ(water, 62.3159837);

    struct row {
        const char* name;
        bool with_power, convert;
        bool efficiencies_kept;
    };
    const row rows[] = {
        {"efficiency catalog", false, false, true},
        {"power catalog, not converted", true, false, false},
        {"power catalog, converted", true, true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CPump pump = one_trim_pump(r.with_power);
        // The flags are read, changed and written back, so the pump's other flags keep their
        // values.
        auto flags = pump.get_pump_flags();
        flags.convert_power_to_efficiency = r.convert;
        pump.set_pump_flags(flags);
        const auto h = pump.configure(trim_options(1750));
        // Point 3 is read below, so the curve needs at least four points.
        ASSERT_GT(h.curve.size(), 3u);
        EXPECT_EQ(bool(h.curve.get_pt(3).efficiency()), r.efficiencies_kept);
        ASSERT_FALSE(h.hydraulics.Curves.empty());
        // The flag must reach the curves in the hydraulics as well as the selected curve.
        EXPECT_EQ(bool(h.hydraulics.Curves.front().get_pt(3).efficiency()), r.efficiencies_kept);
        if (r.convert) {
            // From the catalog power: 300 gpm x 155 ft at full speed over 32 hp, all scaled; the
            // 3960 rule of thumb and the SI water-power constants differ in the fourth digit.
            const double ratio = 1750.0 / 3550.0;
            // The speed ratios cancel, flow by one, head by two and power by three, so the
            // efficiency equals that at full speed: 300 x 155 / 3960 / 32 is 0.367, or about 36.7
            // percent.
            const double expected = 300 * ratio * 155 * ratio * ratio / 3960.0 / (32 * ratio * ratio * ratio) * 100;
            EXPECT_NEAR(*h.curve.get_pt(3).efficiency(), expected, 0.05);
        }
    }
}

// Without a selector in the options the configured pump has no motor. With a fixed selector it
// carries an equal motor, and the curve has as many points as a plain configure gives.
TEST(PumpConfiguration, ConfiguredPumpTakesTheMotorOfTheOptionsSelector)
{
    CPump pump = variable_speed_pump();
    options o = speed_options(2950);
    EXPECT_FALSE(pump.make_configured_pump(o).motor);

    const Motor motor(3600, 40.0, 30.0, "324T", 1.15, "NEMA", "TEFC", 40.0);
    o.motor_selector = std::make_shared<tdr::pump_catalog::motors::fixed_motor_selector_factory>(motor);
    const auto configured = pump.make_configured_pump(o);
    ASSERT_TRUE(configured.motor);
    EXPECT_EQ(*configured.motor, motor);
    EXPECT_EQ(configured.hydraulics.curve.size(), pump.configure(o).curve.size());
}

TEST(PumpConfiguration, AConfigurationOverAnEarlierOneEqualsANewOne)
{
    // Configuring into hydraulics that hold another configuration reuses their storage; nothing
    // of the earlier configuration may show in the later one.
    const auto pump = search_fixtures::diameter_pump();
    // The unit 4 of the diameter is inches whatever in_inches says; that flag sets the system the
    // pump is configured in, not the unit of the request.
    const auto option_set = [](double inches, bool in_inches, std::shared_ptr<CFluid> fluid, double head_factor) {
        options o;
        o.curve = std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, inches), 1750u, false, "");
        o.trim_in_inches = in_inches;
        o.fluid = std::move(fluid);
        o.corrections.head_factor = head_factor;
        return o;
    };
    // The sets differ in diameter, unit system, fluid and head factor, so a value left over from
    // one shows up in the next.
    const options sets[] = {
        option_set(9.5, true, nullptr, 1.0),
        option_set(8.0, false, search_fixtures::liquid(880, UnitValue<VISCOSITY>(1, 100.0)), 1.0),
        option_set(10.0, true, search_fixtures::water(), 0.9),
    };
    // Three first sets, three second sets and two ways of holding the options make 18 runs,
    // including a set configured over itself.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (bool held : {false, true}) {
                SCOPED_TRACE(std::to_string(i) + " then " + std::to_string(j) + (held ? ", options held" : ""));
                calcs::configured_hydraulics h = pump->configure(sets[i]);
                // Options an earlier result still holds stay those of its configuration.
                const auto earlier = held ? h.options : nullptr;
                pump->configure(sets[j], h);
                const calcs::configured_hydraulics fresh = pump->configure(sets[j]);
                // Two empty curves would compare equal and prove nothing, hence the check for
                // points.
                ASSERT_GT(fresh.curve.size(), 0u);
                EXPECT_TRUE(h.curve == fresh.curve);
                EXPECT_TRUE(h.hydraulics == fresh.hydraulics);
                EXPECT_TRUE(h.viscosity_corrections == fresh.viscosity_corrections);
                ASSERT_TRUE(h.options);
                EXPECT_TRUE(h.options->equals(*fresh.options));
                if (earlier) EXPECT_TRUE(earlier->equals(*pump->configure(sets[i]).options));
            }
}

TEST(PumpConfiguration, DiameterInTheOtherUnitSystemIsNoTrimOutOfRange)
{
    // Published at 10, 9 and 8 in with the pump's trim steps: configured in millimetres the
    // published diameters are converted, and a diameter asked for in inches is compared with
    // them in millimetres. Heads at 200 gpm: 50, 40 and 30 ft.
    const auto pump = search_fixtures::diameter_pump();
    struct Case {
        UnitValue<LENGTH> diameter;
        bool trim_in_inches;
        double head_ft; // < 0: between two curves
    };
    // Unit 3 is millimetres: 228.6 mm is 9 in and gives 40 ft, 203.2 mm is 8 in and gives 30 ft.
    // The last row, 9.5 in, lies between the 9 and 10 in curves, so just the bounds of 40 and 50
    // ft are checked.
    const Case cases[] = {
        {UnitValue<LENGTH>(4, 8.0), false, 30},  {UnitValue<LENGTH>(4, 10.0), false, 50},
        {UnitValue<LENGTH>(3, 228.6), true, 40}, {UnitValue<LENGTH>(3, 203.2), true, 30},
        {UnitValue<LENGTH>(4, 9.5), false, -1},
    };
    for (const Case& k : cases) {
        options o;
        o.curve = std::make_shared<DiameterCurveType>(k.diameter, 1750u, false, "");
        o.trim_in_inches = k.trim_in_inches;
        const double head = search_fixtures::head_ft(pump->configure(o).curve, 200);
        if (k.head_ft > 0)
            EXPECT_NEAR(head, k.head_ft, 1e-6) << k.diameter.value();
        else {
            EXPECT_GT(head, 40);
            EXPECT_LT(head, 50);
        }
    }
}

} // namespace pump_configuration_test
