/*
 * Tests the critics for viscosity, materials, pump type, pressure, magnets and the column and
 * shaft of vertical turbines. As a rule a test varies one part of the pump, its options or the
 * criteria per row and compares the result of findings() with the expected code, action and
 * category. Some inputs, such as the viscosity correction record, are written directly into the
 * configured pump, so the critic is tested apart from the calculation. Rows with an absent value
 * matter as much as the others: a missing limit or coupling must end in silence, not in a
 * critique.
 */
#include "critic_fixtures.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/critics/critic_factories.h>
#include <tdr/pumpcatalog/critics/fluid_critics.h>
#include <tdr/pumpcatalog/critics/vertical_turbine_critics.h>

#include <gtest/gtest.h>

namespace fluid_and_drive_critics_test {

using namespace critic_fixtures;

namespace {

using F = std::vector<finding>;

// Published without efficiencies or powers: nothing a viscosity correction could work on.
performance_curve bare_curve() { return with_basis(curve_of({{0, 64}, {0.02, 32}, {0.04, 16}}), diameter(10)); }
// Has the same heads as the bare curve, so that the efficiencies are the only difference between
// the two.
performance_curve efficiency_curve()
{
    return with_basis(curve_of({{0, 64, 30.0}, {0.02, 32, 70.0}, {0.04, 16, 60.0}}), diameter(10));
}

// The first argument stays the same for all fluids here, so tests vary the viscosity alone.
std::shared_ptr<CFluid> viscous(double cst) { return liquid(998.2, UnitValue<VISCOSITY>(1, cst)); }

// Sets only the key, the part that the selected material is compared with. The correction factors
// stay at their defaults.
configuration::material_choice made_of(const std::string& key)
{
    materials::material m;
    m.key = key;
    return std::make_pair(m, materials::correction_factors());
}

} // namespace

// Raised when a correction is needed but the pump's curves offer no efficiencies or powers to
// correct. The viscosity is rounded to one decimal before it is judged, so 4.26 and 4.24 fall on
// different sides.
TEST(CantDoViscosityCritic, ViscousFluidAndNothingToCorrect)
{
    const auto bare = pump_of({bare_curve()});
    const auto with_data = pump_of({efficiency_curve()});
    const auto air = pump_of<AODD_Pump>({bare_curve()});
    struct Case {
        const CPump& pump;
        double cst;
        F expected;
    };
    // 4.26 cSt shows as 4.3 and needs a correction; 4.24 shows as 4.2.
    const Case cases[] = {
        {*bare, 4.26, {{155, 0, 1}}}, {*bare, 4.24, {}}, {*with_data, 4.26, {}}, {*air, 500, {}},
    };
    // The configured curve is the bare one in each row. The silence for the second pump therefore
    // comes from the efficiencies on the pump's own curves.
    for (const auto& c : cases)
        EXPECT_EQ(findings(cant_do_viscosity_critic_factory(), configured_on(c.pump, bare_curve()), c.pump,
                           *criteria(0.02, 30, viscous(c.cst))),
                  c.expected)
            << c.cst;
}

// Each limit flag of the record has its own code, and the codes come out in a fixed order,
// whatever order the flags were set in.
TEST(ViscosityWarningsCritic, LimitFlagsOfTheCorrectionInTheirOrder)
{
    const auto pump = pump_of({bare_curve()});
    using info = calcs::transforms::viscosity_correction_info;
    const auto run = [&](const info& record) {
        auto cp = configured_on(*pump, bare_curve());
        // Overwrites whatever record the fixture left, so the critic sees just the flags of this
        // case.
        cp.hydraulics.viscosity_corrections = record;
        return findings(viscosity_advanced_warnings_critic_factory(), cp, *pump, *criteria(0.02, 30));
    };

    info record;
    record.correction_required = true;
    record.flow_below_13_gpm = true;
    record.parameter_b_at_least_40 = true;
    EXPECT_EQ(run(record), (F{{356, 1, 3}, {365, 1, 3}}));

    info all = record;
    // Combines flags that no real flow could raise together, such as below 13 and above 1800 gpm.
    // With the two already set this makes nine flags and nine codes, so no flag hides another.
    all.flow_above_1800_gpm = all.flow_above_10000_gpm = all.head_below_20_ft = all.head_above_430_ft = true;
    all.specific_speed_above_3000 = all.viscosity_above_3000_cst = all.viscosity_above_4000_cst = true;
    EXPECT_EQ(codes(run(all)), (std::vector<int>{356, 357, 358, 359, 360, 361, 362, 363, 365}));

    info no_correction = all;
    no_correction.parameter_b_at_most_1 = true;
    EXPECT_EQ(run(no_correction), F{}) << "B at most 1 silences every limit; 364 never comes";
    // Starts from the record that gave two critiques and clears a single flag, so the silence
    // comes from that flag alone.
    info not_required = record;
    not_required.correction_required = false;
    EXPECT_EQ(run(not_required), F{});
}

// Casing and impeller are judged apart, with 342 for the casing and 343 for the impeller. A
// selected material that meets an unset choice is reported like a different one, and both
// critiques only report.
TEST(MaterialsCritic, SelectedMaterialsAgainstTheConfiguration)
{
    const auto pump = pump_of({bare_curve()});
    struct Case {
        const char *casing, *impeller;
        configuration::material_choice configured_casing, configured_impeller;
        F expected;
    };
    const Case cases[] = {
        {"", "", {}, {}, {}},
        {"CI", "", {}, {}, {{342, 1, 3}}},
        {"CI", "SS", made_of("CI"), made_of("SS"), {}},
        {"CI", "SS", made_of("SS"), {}, {{342, 1, 3}, {343, 1, 3}}},
        {"", "BR", made_of("SS"), made_of("SS"), {{343, 1, 3}}},
    };
    for (const auto& c : cases) {
        auto o = std::make_shared<configuration::options>();
        o->casing_material = c.configured_casing;
        o->impeller_material = c.configured_impeller;
        auto s = criteria(0.02, 30);
        s->casing_material = c.casing;
        s->impeller_material = c.impeller;
        EXPECT_EQ(findings(materials_of_construction_critic_factory(), configured_on(*pump, bare_curve(), o), *pump, *s),
                  c.expected)
            << c.casing << "/" << c.impeller;
    }
}

// Runs each kind of pump through the same three steps: no type selected, a wrong one, and then the
// right one in addition.
TEST(MfgTypeCritic, PumpTypeAmongTheSelectedTypesForEveryKind)
{
    // The critic knows only CPump; the other kinds reach it as one.
    std::vector<std::shared_ptr<CPump>> pumps = {pump_of({bare_curve()}), pump_of<AODD_Pump>({bare_curve()}),
                                                 pump_of<pumps::regenerative_turbine>({bare_curve()})};
    for (const auto& pump : pumps) {
        pump->props.mfg_type = "Inline";
        const auto cp = configured_on(*pump, bare_curve());
        auto none = criteria(0.02, 30);
        EXPECT_EQ(findings(mfg_type_critic_factory(), cp, *pump, *none), F{});
        auto other = criteria(0.02, 30);
        other->select_pump_type("End Suction", true);
        EXPECT_EQ(findings(mfg_type_critic_factory(), cp, *pump, *other), (F{{302, 0, 3}})) << typeid(*pump).name();
        // Selections add up: "End Suction" is still selected, and one matching type among several
        // is enough.
        other->select_pump_type("Inline", true);
        EXPECT_EQ(findings(mfg_type_critic_factory(), cp, *pump, *other), F{});
    }
}

// Needs both a rating and a working pressure. An absent rating, a rating of 0 and a working
// pressure of 0 each mean that there is nothing to compare.
TEST(MaxWorkingPressureCritic, WorkingPressureOverThePumpRating)
{
    struct Case {
        boost::optional<double> rating_pa;
        double working_pa;
        F expected;
    };
    const Case cases[] = {
        {1.0e6, 1.5e6, {{353, 0, 2}}}, {1.0e6, 0.5e6, {}}, {1.0e6, 0, {}}, {boost::none, 1.5e6, {}}, {0.0, 1.5e6, {}},
    };
    for (const auto& c : cases) {
        // A new pump for each row, so that a rating from one row cannot remain in the row without
        // one.
        auto pump = pump_of({bare_curve()});
        if (c.rating_pa) pump->props.max_pressure = pressure_quantity::from_value(*c.rating_pa);
        auto s = criteria(0.02, 30);
        // The working pressure is the fifth argument; the other limits are left empty so that they
        // play no part.
        s->set_limits(UnitValue<POWER>(), UnitValue<LENGTH>(), UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                      UnitValue<PRESSURE>(7, c.working_pa), 0);
        EXPECT_EQ(findings(max_working_pressure_critic_factory(), configured_on(*pump, bare_curve()), *pump, *s),
                  c.expected)
            << c.working_pa;
    }
}

// A magnet is invalid if its error mark is set, even with a proper vendor id, or if the id reads
// "ERROR", even without the mark. Couplings of another type, and no coupling at all, are not
// judged.
TEST(MagnetInvalidCritic, MagneticCouplingWithoutAValidMagnet)
{
    const auto pump = pump_of({bare_curve()});
    const auto with = [](const std::string& vendor, bool error) {
        auto m = std::make_shared<coupling::magnetic_coupling>();
        m->magnet.vendor_id = vendor;
        m->magnet.is_error = error;
        return m;
    };
    vt_fixture vt;
    struct Case {
        std::shared_ptr<coupling::coupling> c;
        F expected;
    };
    const Case cases[] = {
        {with("M12", false), {}},
        {with("", false), {{368, 1, 1}}},
        {with("ERROR", false), {{368, 1, 1}}},
        {with("M12", true), {{368, 1, 1}}},
        {std::make_shared<coupling::vertical_turbine_coupling>(), {}},
        {nullptr, {}},
    };
    for (const auto& c : cases) {
        auto o = std::make_shared<configuration::options>();
        o->coupling = c.c;
        EXPECT_EQ(findings(magnet_invalid_critic_factory(), configured_on(*pump, bare_curve(), o), *pump,
                           *criteria(0.02, 30)),
                  c.expected);
    }
}

namespace {

// A steel lineshaft (0: 1 in, 1: 1.5 in) in the 6 in column pipe, set at 30 m.
std::shared_ptr<coupling::vertical_turbine_coupling> six_inch_column(const vt_fixture& f, std::size_t shaft = 0,
                                                                     double wall = 0.007)
{
    // 0.154 m is the inner diameter. A 1 mm wall thus gives an outer one of 0.156 m and a steel
    // area of pi/4 x (0.156² - 0.154²) = 4.8695e-4 m², the figure used in the elongation test.
    const tdr::pipe_table::size pipe(L"6 in", L"150 mm", tdr::pipe_table::si_length::from_value(0.154),
                                     tdr::pipe_table::si_length::from_value(wall));
    return std::make_shared<coupling::vertical_turbine_coupling>(length_quantity::from_value(30.0),
                                                                 f.data.lineshafts[shaft], nullptr, pipe,
                                                                 length_quantity::from_value(4.6e-5));
}

std::shared_ptr<configuration::options> vertical_turbine_options(std::shared_ptr<coupling::coupling> c)
{
    // Starts from empty options, so fluid and coupling are all that the vertical turbine critics
    // get from here.
    auto o = std::make_shared<configuration::options>();
    o->fluid = water();
    o->coupling = std::move(c);
    return o;
}

std::shared_ptr<configuration::options> vertical_turbine_options(const vt_fixture& f)
{
    // Uses the defaults, the 1 in shaft and the 7 mm wall, for tests that don't depend on the
    // elongation.
    return vertical_turbine_options(six_inch_column(f));
}

} // namespace

// The limit applies to the size of the length change and not to its sign. Were the sign kept,
// -1.6765 mm would be below any positive limit and never be reported.
TEST(ShaftElongationCritic, ShorteningCountsAsStretch)
{
    vt_fixture f;
    // A 1.5 in shaft in a column pipe of 1 mm wall: the pipe shortens more than the shaft
    // stretches. 10 kN over 28.5 m, both 200 GPa: 1.425e-6 m·m² x (1/1.1401e-3 - 1/4.8695e-4)
    // = -1.6765 mm.
    performance_curve curve = bare_curve();
    // The bowl is taken off the setting depth: 30 - 1.5 = 28.5 m of shaft carry the load.
    curve.get_geometry().bowl_height = H(1.5);
    // The same thrust on every point makes the result independent of the point that the critic
    // picks.
    for (auto& p : curve.points()) p.set_hydraulic_thrust(force_quantity::from_value(10000));
    const auto options = vertical_turbine_options(six_inch_column(f, 1, 0.001));
    struct Case {
        boost::optional<double> lateral;
        F expected;
    };
    // The two limits enclose the calculated 1.6765 mm closely: 1.67 mm is exceeded and 1.68 mm is
    // not. Both 0 and an absent value mean no limit.
    const Case cases[] = {{0.00167, {{315, 0, 2}}}, {0.00168, {}}, {0.0, {}}, {boost::none, {}}};
    for (const auto& c : cases) {
        auto pump = pump_of({curve});
        if (c.lateral) pump->props.max_lateral = H(*c.lateral);
        EXPECT_EQ(findings(shaft_elongation_critic_factory(), configured_on(*pump, curve, options), *pump,
                           *criteria(0.02, 30)),
                  c.expected)
            << (c.lateral ? *c.lateral : -1);
    }
    // No coupling: nothing to judge.
    auto pump = pump_of({curve});
    // A limit this small would be exceeded if there were a shaft, so only the missing coupling
    // explains the silence.
    pump->props.max_lateral = H(0.0001);
    EXPECT_EQ(findings(shaft_elongation_critic_factory(), configured_on(*pump, curve), *pump, *criteria(0.02, 30)), F{});
}

// Compares the shaft stress at each point with the limit but raises one critique at most, however
// many points exceed it.
TEST(LineshaftPowerRatingCritic, AtMostOneCritiqueForTheFirstPointOverTheLimit)
{
    vt_fixture f;
    // 0.02286 m minor size at 1750 rpm: with no thrust the stress is 8 P / (pi² n d³), about
    // 2326 Pa per watt, so 62 MPa is reached at 26.65 kW.
    const auto points = [](std::initializer_list<std::pair<double, bool>> powers) {
        performance_curve c = bare_curve();
        // Adjusts the number of points to the powers given; each point is then replaced in the
        // loop.
        c.points().resize(powers.size());
        std::size_t i = 0;
        for (const auto& [watts, thrust] : powers) {
            auto& p = c.points()[i];
            p = point(0.01 * static_cast<double>(i), 64.0 - 10.0 * static_cast<double>(i), boost::none, watts);
            // Has to follow the assignment above, which replaces the whole point. A thrust of zero
            // is a known value and differs from having none, which keeps the point from being
            // judged.
            if (thrust) p.set_total_thrust(force_quantity::from_value(0.0));
            ++i;
        }
        return c;
    };
    struct Case {
        performance_curve curve;
        F expected;
    };
    // At 2326 Pa per watt, 26000 W gives about 60.5 MPa and passes, while 27000 W gives about 62.8
    // MPa and does not. The 90000 W point has no thrust and is passed over in spite of its power.
    const Case cases[] = {
        {points({{10000, true}, {40000, true}, {50000, true}}), {{316, 0, 2}}},
        {points({{10000, true}, {26000, true}}), {}},
        {points({{10000, true}, {27000, true}}), {{316, 0, 2}}},
        {points({{10000, true}, {90000, false}}), {}},
    };
    for (const auto& c : cases) {
        const auto pump = pump_of({c.curve});
        EXPECT_EQ(findings(lineshaft_power_rating_critic_factory(),
                           configured_on(*pump, c.curve, vertical_turbine_options(f)), *pump, *criteria(0.02, 30)),
                  c.expected);
    }
}

// Compares the friction loss of the column, per length, with the factory's criterion at the design
// flow. Options without a coupling raise nothing, even with the strictest criterion.
TEST(ColumnFrictionCritic, HeadLossPerLengthAtTheDesignFlow)
{
    vt_fixture f;
    const auto pump = pump_of({bare_curve()});
    const auto cp = configured_on(*pump, bare_curve(), vertical_turbine_options(f));
    // Any friction at a design flow exceeds the default criterion of 0.
    EXPECT_EQ(findings(column_friction_head_loss_critic_factory(), cp, *pump, *criteria(0.02, 30)), (F{{317, 0, 2}}));
    // The same pump and flow with a criterion of 1.0, which shows that the factory's setting
    // decides and not the mere presence of friction.
    EXPECT_EQ(findings(column_friction_head_loss_critic_factory(1.0), cp, *pump, *criteria(0.02, 30)), F{});
    // Without a coupling there is no column.
    EXPECT_EQ(findings(column_friction_head_loss_critic_factory(), configured_on(*pump, bare_curve()), *pump,
                       *criteria(0.02, 30)),
              F{});
}

} // namespace fluid_and_drive_critics_test
