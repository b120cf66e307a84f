// The energy and life-cycle cost model, against figures worked by hand: a pump whose curve
// carries 10 hp (7460 W) at 100 gpm and 15 hp (11190 W) at 200 gpm.

#include "worked_energy_model.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/speed_search.h>
#include <tdr/pumpcatalog/catalog/srcfactory.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <boost/optional/optional_io.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace life_cycle_cost_test {

using namespace worked_energy;
using tdr::pump_catalog::catalog::make_src_curve;
using tdr::pump_catalog::configuration::find_best_speed_curve;
using tdr::pump_catalog::calcs::resistance_curve;
using tdr::pump_catalog::search::design_point;

namespace {

const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// The variable-speed pump of the speed search tests: efficiencies, powers derived from them.
std::shared_ptr<CPump> speed_pump() { return std::make_shared<CPump>(variable_speed_pump()); }

// A motor whose efficiency is 90 % from a quarter to full load.
Motor motor_90(double hp, double kw)
{
    Motor m(1750, hp, kw, "", 1.0, "NEMA", "TEFC", 90, 90, 90, 90, inf);
    // Built on the larger rating, so that the efficiency holds up to either.
    const double rated = std::max(hp * 746.0, kw * 1000.0);
    Motor::curve_type curve;
    for (double f : {0.25, 0.5, 0.75, 1.0}) {
        tdr::pump_catalog::motors::motor_curve_point p;
        p.output = P(rated * f);
        p.input = P(rated * f / 0.9);
        curve.push_back(p);
    }
    m.set_motor_curve(curve);
    return m;
}

options with_motor(options o, const Motor& m)
{
    o.motor_selector = std::make_shared<tdr::pump_catalog::motors::fixed_motor_selector_factory>(m);
    return o;
}

// A system curve through (flow gpm, head ft) from a static head, its last point at max_head ft.
resistance_curve system_curve(double flow, double head, double static_head, double max_head)
{
    return make_src_curve(ft(head), gpm(flow), ft(max_head), ft(static_head), nullptr);
}

} // namespace

TEST(PresentValue, DiscountsByTheRateOverTheYears)
{
    // 1000 / 1.05^10 and the sum of 1000 / 1.05^i for i = 1..10 (annuity factor 7.7217349).
    EXPECT_DOUBLE_EQ(*present_value(0.05, 10, 1000), 613.9132535407591);
    EXPECT_DOUBLE_EQ(*present_value_of_series(0.05, 10, 1000), 7721.734929184811);
    // A fractional term counts its whole years only; below one year nothing.
    EXPECT_DOUBLE_EQ(*present_value_of_series(0.05, 2.5, 1000), 1000 / 1.05 + 1000 / 1.1025);
    EXPECT_EQ(*present_value_of_series(0.05, 0.99, 1000), 0.0);
    EXPECT_EQ(*present_value(0.05, 0, 1000), 1000.0);
    EXPECT_EQ(*present_value(0.05, 10, 0), 0.0);
    // The whole bounded term is summed.
    EXPECT_NEAR(*present_value_of_series(0.0, max_term_years, 1), max_term_years, 1e-9);
}

TEST(PresentValue, GivesNoneWhereDiscountingHasNoFiniteValue)
{
    struct row {
        const char* name;
        double rate, years;
    };
    const row rows[] = {
        {"rate of -100 %", -1.0, 10},  {"rate below -100 %", -1.5, 10}, {"rate not a number", not_a_number, 10},
        {"infinite term", 0.05, inf},  {"term not a number", 0.05, not_a_number}, {"term beyond the bound", 0.05, 1001},
        {"overflowing result", -0.999999, 1000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(present_value(r.rate, r.years, 1000));
        EXPECT_FALSE(present_value_of_series(r.rate, r.years, 1000));
    }
}

TEST(EnergyLoad, FixedSpeedLoadsGiveTheWorkedEnergyAndCost)
{
    auto m = worked_model(fixed_speed_pump(), trim_options(1750));
    const CEnergyLoad* a = m.get_load(0);
    const CEnergyLoad* b = m.get_load(1);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->is_out_of_range());
    EXPECT_NEAR(a->get_shaft_power(), 10.0, 1e-6);
    EXPECT_NEAR(a->get_input_power(), 10.0, 1e-6); // no motor and no drive efficiency
    EXPECT_NEAR(a->get_cost(), 7.46 * 4000 * 0.12, 1e-3);
    EXPECT_NEAR(b->get_shaft_power(), 15.0, 1e-6);
    EXPECT_NEAR(b->get_input_power(), 15.0 / 0.9, 1e-6);
    EXPECT_NEAR(b->get_cost(), 2984.0, 1e-3);
    EXPECT_EQ(a->get_speed(), 1750u);
    EXPECT_NEAR(a->get_head(), 110.0, 1e-6);
    EXPECT_EQ(b->get_efficiency(), 0.0); // the catalog gives powers, no efficiencies
    EXPECT_NEAR(a->get_npshr(), 8.0, 1e-6);
    EXPECT_NEAR(b->get_npshr(), 12.0, 1e-6);

    // 29840 + 24866.67 kWh, 3580.8 + 2984.0 in money; both floored.
    EXPECT_EQ(m.get_annual_kwh(), 54706.0);
    EXPECT_EQ(m.get_annual_energy_cost(), 6564.0);
}

TEST(LifeCycleCost, WorkedPresentValuesOverSeveralTerms)
{
    auto m = worked_model(fixed_speed_pump(), trim_options(1750));
    set_worked_finances(m);
    struct row {
        double term, interest;
        double annual, one_time, total;
    };
    // Annual total 6564 + 850 = 7414, one-time 17000 + the present value of 1500; net rate 5 %.
    const row rows[] = {
        {10, 8, 57248, 17920, 75168},
        {2.5, 8, 13785, 18327, 32112},
        {0, 8, 0, 18500, 18500},
        {10, 3, 74140, 18500, 92640}, // interest equal to inflation: no discount
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.term);
        m.term_years = r.term;
        m.interest_rate = r.interest;
        EXPECT_EQ(m.get_annual_costs_present_value(), r.annual);
        EXPECT_EQ(m.get_one_time_costs(), r.one_time);
        EXPECT_EQ(m.get_total_cost(), r.total);
    }
    EXPECT_DOUBLE_EQ(m.get_net_rate(), 0.0);

    // No decommissioning and nothing else one-time: exactly the two costs paid now.
    m.decommissioning = m.other_one_time = 0;
    m.installation = 2000.75;
    EXPECT_EQ(m.get_one_time_costs(), 17000.0);

    // A net rate of -100 % has no present values; the energy figures stay.
    m.interest_rate = 0;
    m.inflation_rate = 100;
    EXPECT_FALSE(m.get_annual_costs_present_value());
    EXPECT_FALSE(m.get_one_time_costs());
    EXPECT_FALSE(m.get_total_cost());
    EXPECT_EQ(m.get_annual_energy_cost(), 6564.0);
}

TEST(LifeCycleCost, ALoadOutOfRangeCountsNoEnergy)
{
    auto m = worked_model(fixed_speed_pump(), trim_options(1750));
    set_worked_finances(m);
    // Beyond the curve's last point.
    EXPECT_EQ(m.set_load(load(400, 1000, 0.12), 2), 2);
    EXPECT_EQ(m.get_annual_kwh(), 0.0);
    EXPECT_EQ(m.get_annual_energy_cost(), 0.0);
    EXPECT_TRUE(m.any_load_out_of_range());
    EXPECT_TRUE(m.get_load(2)->is_out_of_range());
    EXPECT_EQ(m.get_load(2)->get_shaft_power(), 0.0);
    // 850 a year over ten years at 5 %.
    EXPECT_EQ(m.get_annual_costs_present_value(), 6563.0);
}

TEST(LifeCycleCost, SetLoadStoresAppendsAndRemoves)
{
    struct row {
        const char* name;
        int index;
        CEnergyLoad given;
        int result;
        std::size_t count;
        bool recomputed;
    };
    const row rows[] = {
        {"inside: stored", 1, load(150, 10, 0), 1, 3, true},
        {"inside, all zero: removed", 1, load(0, 0, 0, 80), 0, 2, false},
        {"at the end: appended", 3, load(0, 0, 0.2), 3, 4, true},
        {"far past the end: appended", 9, load(50, 0, 0), 3, 4, true},
        {"past the end, all zero: nothing", 3, load(0, 0, 0, 80), 0, 3, false},
        {"negative: refused", -1, load(50, 10, 0.1), -1, 3, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CLifeCycleCost m;
        for (double flow : {100.0, 200.0, 300.0})
            m.set_load(load(flow, 1000, 0.1), static_cast<int>(m.get_load_count()));
        auto pump = fixed_speed_pump();
        const options o = trim_options(1750);
        m.set_selection(pump, us_criteria(), &o);
        double_the_power(*pump);

        EXPECT_EQ(m.set_load(r.given, r.index), r.result);
        ASSERT_EQ(m.get_load_count(), r.count);
        EXPECT_EQ(m.get_load(r.count), nullptr);
        // Only a stored or appended load has the model ask the pump again.
        EXPECT_NEAR(m.get_load(0)->get_shaft_power(), r.recomputed ? 20.0 : 10.0, 1e-6);
        // The load behind a removed one moves up with its own results.
        if (r.count == 2) {
            EXPECT_NEAR(m.get_load(1)->get_shaft_power() * 746, 13000, 1e-3);
        }
        if (r.result > 0) {
            const CEnergyLoad* l = m.get_load(static_cast<std::size_t>(r.result));
            EXPECT_EQ(l->flow, r.given.flow);
            EXPECT_EQ(l->hours, r.given.hours);
            EXPECT_EQ(l->cost_per_kwh, r.given.cost_per_kwh);
        }
    }
}

TEST(LifeCycleCost, ResultsAreComputedOncePerChange)
{
    auto pump = fixed_speed_pump();
    auto m = worked_model(pump, trim_options(1750));
    EXPECT_EQ(m.get_annual_energy_cost(), 6564.0);
    double_the_power(*pump);
    EXPECT_EQ(m.get_annual_energy_cost(), 6564.0);
    EXPECT_NEAR(m.get_load(0)->get_shaft_power(), 10.0, 1e-6);
    // The criteria's system curves changed, say: now the doubled powers count (2 x 6564.8).
    m.invalidate();
    EXPECT_EQ(m.get_annual_energy_cost(), 13129.0);
    EXPECT_EQ(m.get_annual_kwh(), 109413.0);
}

TEST(EnergyLoad, TheMotorGivesTheDriveEfficiencyAndMustCarryThePoint)
{
    struct row {
        const char* name;
        double motor_hp, motor_kw;
        int power_unit; // the user's
        double flow, typed;
        bool out_of_range;
        double applied; // drive efficiency, percent
    };
    const row rows[] = {
        {"motor carries the point", 20, 15, 1, 100, 0, false, 90},
        {"exactly at the hp rating", 10, 7.5, 1, 100, 0, false, 90},
        {"above the hp rating", 10, 7.5, 1, 200, 0, true, 0},
        {"kW user: the kW rating counts", 10, 11.5, 0, 200, 0, false, 90},
        {"W user: the kW rating counts", 10, 11, 2, 200, 0, true, 0},
        {"typed efficiency: no motor test", 10, 7.5, 1, 200, 95, false, 95},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto criteria = us_criteria();
        criteria->get_units()->SetUserUnit(POWER, r.power_unit);
        const options o = with_motor(trim_options(1750), motor_90(r.motor_hp, r.motor_kw));
        CLifeCycleCost m;
        m.set_load(load(r.flow, 1000, 0.1, r.typed), 0);
        m.set_selection(fixed_speed_pump(), criteria, &o);
        const CEnergyLoad* l = m.get_load(0);
        EXPECT_EQ(l->is_out_of_range(), r.out_of_range);
        EXPECT_DOUBLE_EQ(l->get_applied_drive_efficiency(), r.applied);
        EXPECT_EQ(l->drive_efficiency, r.typed);
        if (r.out_of_range) {
            EXPECT_EQ(l->get_shaft_power(), 0.0);
            EXPECT_EQ(m.get_annual_kwh(), 0.0);
        } else {
            const double shaft_hp = r.flow == 100 ? 10.0 : 15.0;
            EXPECT_NEAR(l->get_input_power(), shaft_hp * 100 / r.applied, 1e-6);
        }
    }
}

TEST(EnergyLoad, TypedDriveEfficienciesOutliveSelectionAndSpeedModeChanges)
{
    const options o = with_motor(trim_options(1750), motor_90(20, 15));
    auto m = worked_model(fixed_speed_pump(), o);
    // A: the motor's 90 %, 10 / 0.9 hp for 4000 h; B: the typed 90 %, 15 / 0.9 hp for 2000 h.
    const double expected_kwh = (10 / 0.9 * 4000 + 15 / 0.9 * 2000) * 0.746;
    EXPECT_EQ(m.get_annual_kwh(), std::floor(expected_kwh));
    EXPECT_DOUBLE_EQ(m.get_load(0)->get_motor_drive_efficiency(), 90.0);
    EXPECT_EQ(m.get_load(1)->get_motor_drive_efficiency(), 0.0);

    m.set_variable_speed(true);
    m.set_variable_speed(false);
    m.set_selection(fixed_speed_pump(), us_criteria(), &o);
    // Another result without a motor: A is no longer divided by anything.
    const options no_motor = trim_options(1750);
    m.set_selection(fixed_speed_pump(), us_criteria(), &no_motor);
    EXPECT_EQ(m.get_load(1)->drive_efficiency, 90.0);
    EXPECT_EQ(m.get_load(0)->get_motor_drive_efficiency(), 0.0);
    EXPECT_EQ(m.get_annual_kwh(), 54706.0);
    m.set_selection(fixed_speed_pump(), us_criteria(), &o);
    EXPECT_EQ(m.get_annual_kwh(), std::floor(expected_kwh));
}

TEST(EnergyLoad, VariableSpeedMeetsTheLoadsSystemCurve)
{
    auto pump = speed_pump();
    const options o = speed_options(3550);
    auto criteria = us_criteria();
    criteria->set_static_head(ft(40));
    const resistance_curve curve = system_curve(200, 100, 40, 150);

    CEnergyLoad l = load(200, 1000, 0.1);
    l.set_resistance_curve(&curve);
    EXPECT_NEAR(l.get_system_head(*criteria->get_units()), 100.0, 1e-6);
    l.compute(pump, criteria, true, &o);
    ASSERT_FALSE(l.is_out_of_range());

    const auto s = find_best_speed_curve(o, design_point(gpm(200), ft(100)), *pump, ft(40), 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(l.get_speed(), *s);
    EXPECT_GT(l.get_speed(), 1750u);
    EXPECT_LT(l.get_speed(), 3550u);
    // The lowest whole speed whose curve reaches the system head at the load's flow.
    EXPECT_GE(l.get_head(), 100 - 1e-9);
    EXPECT_LT(configured_head(*pump, o, l.get_speed() - 1, 200), 100);
    EXPECT_NEAR(l.get_head(), configured_head(*pump, o, l.get_speed(), 200), 1e-6);
    EXPECT_GT(l.get_efficiency(), 40.0);
    EXPECT_GT(l.get_shaft_power(), 0.0);
    const double slower_power = l.get_shaft_power();

    // At fixed speed the same load runs on the options' 3550 rpm curve: 180 ft at 60 %, so
    // 200 gpm x 180 ft / 3960 / 0.6 = 15.15 hp of water at about 62.3 lb/ft3.
    l.compute(pump, criteria, false, &o);
    EXPECT_EQ(l.get_speed(), 3550u);
    EXPECT_NEAR(l.get_head(), 180.0, 1e-5);
    EXPECT_NEAR(l.get_efficiency(), 60.0, 1e-5);
    EXPECT_NEAR(l.get_shaft_power(), 15.15, 0.05);
    EXPECT_LT(slower_power, l.get_shaft_power());
}

TEST(EnergyLoad, VariableSpeedEdgeCases)
{
    const resistance_curve curve = system_curve(200, 100, 40, 150);
    auto criteria = us_criteria();
    struct row {
        const char* name;
        std::shared_ptr<CPump> pump;
        options o;
        double flow;
        bool with_curve;
        bool flag_before; // from a fixed-speed pass
        bool flag_after;
    };
    const row rows[] = {
        // 280 gpm lies past the last control point, 271 gpm at 150 ft.
        {"past the end of the system curve", speed_pump(), speed_options(3550), 280, true, false, true},
        {"no system curve", speed_pump(), speed_options(3550), 200, false, false, true},
        {"speed cannot change: in range before", fixed_speed_pump(1750), trim_options(1750), 100, true, false, false},
        {"speed cannot change: out of range before", fixed_speed_pump(1750), trim_options(1750), 400, true, true, true},
        {"no flow", speed_pump(), speed_options(3550), 0, true, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CEnergyLoad l = load(r.flow, 1000, 0.1);
        if (r.with_curve) l.set_resistance_curve(&curve);
        l.compute(r.pump, criteria, false, &r.o);
        EXPECT_EQ(l.is_out_of_range(), r.flag_before);
        l.compute(r.pump, criteria, true, &r.o);
        EXPECT_EQ(l.is_out_of_range(), r.flag_after);
        EXPECT_EQ(l.get_speed(), 0u);
        EXPECT_EQ(l.get_shaft_power(), 0.0);
        EXPECT_EQ(l.get_head(), 0.0);
        EXPECT_EQ(l.get_efficiency(), 0.0);
    }
}

TEST(EnergyLoad, SystemHeadInTheUsersUnits)
{
    // 40 ft + 0.0015 ft/gpm^2 x Q^2 up to 150 ft (270.8 gpm), shown as the points 0/40,
    // 66.7/46.7, 133/66.7, 200/100 and 271/150: read where the graph draws it, on its points.
    const resistance_curve curve = system_curve(200, 100, 40, 150);
    Units us(US_UNITS);
    Units metres(US_UNITS);
    metres.SetUserUnit(HEAD, 9);
    struct row {
        double flow;
        const Units& units;
        double head;
    };
    const row rows[] = {{200, us, 100}, {200, metres, 100 * 0.3048}, {0, us, 40}, {66.7, us, 46.7},
                        {271, us, 150}, {272, us, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.flow);
        CEnergyLoad l = load(r.flow, 0, 0);
        EXPECT_EQ(l.get_system_head(r.units), 0.0);
        l.set_resistance_curve(&curve);
        EXPECT_NEAR(l.get_system_head(r.units), r.head, 1e-6);
    }
}

TEST(EnergyLoad, SystemHeadOfCurvesMadeInOtherUnitsOrTyped)
{
    // Made in m and m3/hr: 13 m + (11.5 / 45^2) m/(m3/hr)^2 x Q^2, shown as the points 0/13,
    // 15/14.3, 30/18.1, 45/24.5 and 60/33.4 (33.444 to one decimal), read where the graph draws
    // it: on its points, and between them within the points' rounding of the parabola. Typed:
    // four points of the same parabola, read the same way.
    const resistance_curve made = make_src_curve(UnitValue<HEAD>(9, 24.5), UnitValue<FLOW>(9, 45),
                                                 UnitValue<HEAD>(9, 0), UnitValue<HEAD>(9, 13), nullptr);
    const std::vector<Point> points = {{0, 13}, {30, 18.11}, {45, 24.5}, {60, 33.44}};
    resistance_curve typed;
    typed.SetPointVector(&points);
    const Units metric(METRIC_UNITS);
    const Units us(US_UNITS);
    struct row {
        const char* name;
        const resistance_curve& curve;
        const Units& units;
        double flow, head, tolerance;
    };
    const row rows[] = {
        {"made, the design point", made, metric, 45, 24.5, 1e-9},
        {"made, 35 m3/hr: 13 + 0.0056790 x 1225", made, metric, 35, 19.95679, 0.05},
        {"made, 55 m3/hr: 13 + 0.0056790 x 3025", made, metric, 55, 30.17901, 0.05},
        {"made, its own last point", made, metric, 60, 33.4, 1e-9},
        {"made, past its last point", made, metric, 60.5, 0, 0},
        // 45 m3/hr is 198.1290 US gpm, and 24.5 m is 80.3806 ft.
        {"made, read in US units", made, us, 198.1290, 80.3806, 1e-3},
        {"typed, on a point", typed, metric, 45, 24.5, 1e-9},
        {"typed, between points", typed, metric, 35, 19.95679, 0.01},
        {"typed, the last point", typed, metric, 60, 33.44, 1e-9},
        {"typed, past the last point", typed, metric, 61, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CEnergyLoad l = load(r.flow, 0, 0);
        l.set_resistance_curve(&r.curve);
        EXPECT_NEAR(l.get_system_head(r.units), r.head, r.tolerance);
    }
}

TEST(EnergyLoad, CopiesAssignmentAndEquality)
{
    const resistance_curve curve = system_curve(200, 100, 40, 150);
    CEnergyLoad a = load(100, 4000, 0.12, 80);
    a.set_resistance_curve(&curve);
    const options o = trim_options(1750);
    a.compute(fixed_speed_pump(), us_criteria(), false, &o);
    ASSERT_NEAR(a.get_shaft_power(), 10.0, 1e-6);

    // A copy takes everything and shares the curve object.
    const CEnergyLoad copy(a);
    EXPECT_EQ(copy, a);
    EXPECT_EQ(copy.get_resistance_curve(), a.get_resistance_curve());
    EXPECT_NEAR(copy.get_shaft_power(), 10.0, 1e-6);

    // Assignment takes the inputs and the curve and keeps the target's results.
    CEnergyLoad target = load(200, 1, 1);
    target.compute(fixed_speed_pump(), us_criteria(), false, &o);
    target = a;
    EXPECT_EQ(target, a);
    EXPECT_NEAR(target.get_shaft_power(), 15.0, 1e-6);
    EXPECT_EQ(target.flow, 100.0);

    // Equality asks for the very curve object; compare asks for the same points.
    struct row {
        const char* name;
        CEnergyLoad other;
        bool equal;
        bool same_value;
    };
    CEnergyLoad own_curve = load(100, 4000, 0.12, 80);
    own_curve.set_resistance_curve(&curve); // equal points, another object
    const resistance_curve steeper = system_curve(200, 120, 40, 150);
    CEnergyLoad other_points = load(100, 4000, 0.12, 80);
    other_points.set_resistance_curve(&steeper);
    CEnergyLoad no_curve = load(100, 4000, 0.12, 80);
    CEnergyLoad results_differ = load(100, 4000, 0.12, 80);
    results_differ.assign(a);
    const row rows[] = {
        {"same inputs, same curve object", results_differ, true, true},
        {"same inputs, another curve object", own_curve, false, true},
        {"a curve of other points", other_points, false, false},
        {"no curve", no_curve, false, false},
        {"flow", [&] { CEnergyLoad l(a); l.flow = 101; return l; }(), false, false},
        {"hours", [&] { CEnergyLoad l(a); l.hours = 1; return l; }(), false, false},
        {"price", [&] { CEnergyLoad l(a); l.cost_per_kwh = 1; return l; }(), false, false},
        {"drive efficiency", [&] { CEnergyLoad l(a); l.drive_efficiency = 0; return l; }(), false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.other == a, r.equal);
        EXPECT_EQ(r.other.compare(a), r.same_value);
        EXPECT_EQ(a.compare(r.other), r.same_value);
    }
    EXPECT_TRUE(no_curve.compare(load(100, 4000, 0.12, 80))) << "neither has a curve";
    EXPECT_TRUE(load(200, 0, 0) > load(100, 0, 0));
    EXPECT_FALSE(load(100, 0, 0) > load(100, 0, 0));
}

TEST(EnergyLoad, SortingKeepsEachLoadsResultsWithIt)
{
    CLifeCycleCost m;
    for (double flow : {100.0, 300.0, 200.0}) m.set_load(load(flow, 1, 1), static_cast<int>(m.get_load_count()));
    const options o = trim_options(1750);
    m.set_selection(fixed_speed_pump(), us_criteria(), &o);
    std::vector<CEnergyLoad> rows{*m.get_load(0), *m.get_load(1), *m.get_load(2)};
    std::sort(rows.begin(), rows.end(), [](const CEnergyLoad& x, const CEnergyLoad& y) { return x > y; });
    const double watts[] = {13000, 11190, 7460};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(rows[i].get_shaft_power() * 746, watts[i], 1e-3) << i;
    rows.erase(rows.begin());
    EXPECT_NEAR(rows[0].get_shaft_power() * 746, 11190, 1e-3);
}

TEST(LifeCycleCost, CopyingAndRestoringTheEnergyPart)
{
    auto m = worked_model(fixed_speed_pump(), trim_options(1750));
    set_worked_finances(m);
    EXPECT_EQ(m.get_annual_energy_cost(), 6564.0);

    // The Energy Cost dialog keeps a snapshot, the user doubles load A's hours, then cancels.
    CLifeCycleCost snapshot;
    snapshot.assign_energy_part(m);
    EXPECT_EQ(snapshot.term_years, 0.0);
    m.set_load(load(100, 8000, 0.12), 0);
    EXPECT_EQ(m.get_annual_energy_cost(), 10145.0); // 7161.6 + 2984.0
    m.set_load(load(150, 8000, 0.12), 0);
    EXPECT_NE(m.get_annual_energy_cost(), 6564.0);
    m.assign_energy_part(snapshot);
    EXPECT_EQ(m.get_annual_energy_cost(), 6564.0);
    EXPECT_NEAR(m.get_load(0)->get_shaft_power(), 10.0, 1e-6);
    EXPECT_EQ(m.term_years, 10.0);

    // Whole copies take the financial values too, and a third load arrives whole.
    CLifeCycleCost copy(m);
    copy.set_load(load(300, 1000, 0.1), 2);
    CLifeCycleCost target;
    target = copy;
    EXPECT_EQ(target.get_load_count(), 3u);
    EXPECT_EQ(target.get_total_cost(), copy.get_total_cost());
    EXPECT_EQ(target.maintenance, 500.0);
    EXPECT_EQ(target.get_options(), copy.get_options());
    m = copy;
    EXPECT_NEAR(m.get_load(2)->get_shaft_power() * 746, 13000, 1e-3);
    EXPECT_EQ(m.get_annual_energy_cost(), copy.get_annual_energy_cost());
}

// The Cost sheet marks the list modified when any financial input differs from the one it
// opened with; a whole copy carries every one of them.
TEST(LifeCycleCost, EachFinancialInputCountsForSameCostsAndIsAssigned)
{
    CLifeCycleCost base;
    set_worked_finances(base);
    double CLifeCycleCost::*const inputs[] = {
        &CLifeCycleCost::term_years,         &CLifeCycleCost::interest_rate,  &CLifeCycleCost::inflation_rate,
        &CLifeCycleCost::initial_investment, &CLifeCycleCost::installation,   &CLifeCycleCost::decommissioning,
        &CLifeCycleCost::other_one_time,     &CLifeCycleCost::maintenance,    &CLifeCycleCost::operating,
        &CLifeCycleCost::downtime,           &CLifeCycleCost::other_annual,
    };
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        CLifeCycleCost changed(base);
        EXPECT_TRUE(changed.same_costs(base)) << i;
        changed.*inputs[i] += 0.5;
        EXPECT_FALSE(changed.same_costs(base)) << i;
        CLifeCycleCost target;
        target = changed;
        EXPECT_EQ(target.*inputs[i], base.*inputs[i] + 0.5) << i;
        EXPECT_TRUE(target.same_costs(changed)) << i;
        EXPECT_FALSE(target.same_costs(base)) << i;
    }
}

TEST(LifeCycleCost, NewModelAndWithoutAttachment)
{
    CLifeCycleCost m;
    EXPECT_FALSE(m.is_variable_speed());
    EXPECT_EQ(m.get_options(), nullptr);
    EXPECT_EQ(m.get_load(0), nullptr);
    EXPECT_EQ(m.get_annual_kwh(), 0.0);
    EXPECT_EQ(m.get_total_cost(), 0.0);
    // Without a pump nothing is computed: the loads keep zero results and no flag.
    m.set_load(load(100, 4000, 0.12), 0);
    EXPECT_FALSE(m.get_load(0)->is_out_of_range());
    EXPECT_EQ(m.get_annual_energy_cost(), 0.0);

    // The options are the model's own copy.
    options o = trim_options(1750);
    m.set_selection(fixed_speed_pump(), us_criteria(), &o);
    ASSERT_NE(m.get_options(), nullptr);
    EXPECT_NE(m.get_options(), &o);
    dynamic_cast<speed_basis&>(*o.curve).set_rpm(1000);
    EXPECT_EQ(m.get_load(0)->get_speed(), 1750u);

    // Criteria or options missing: the load cannot be computed.
    m.set_selection(fixed_speed_pump(), nullptr, &o);
    EXPECT_TRUE(m.any_load_out_of_range());
    m.set_selection(fixed_speed_pump(), us_criteria(), nullptr);
    EXPECT_TRUE(m.any_load_out_of_range());
}

TEST(EnergyLoad, APumpThatCannotBeConfiguredIsOutOfRange)
{
    auto no_container = std::make_shared<CPump>();
    no_container->set_curves(nullptr);
    struct row {
        const char* name;
        std::shared_ptr<CPump> pump;
        bool variable, out_of_range;
    };
    const row rows[] = {
        {"no curve container, fixed speed", no_container, false, true},
        {"no curve container, variable speed", no_container, true, true},
        {"no curves, fixed speed", std::make_shared<CPump>(), false, true},
        // Without curves both speeds are 0: a pump that cannot change speed.
        {"no curves, variable speed", std::make_shared<CPump>(), true, false},
    };
    const options o = trim_options(1750);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CEnergyLoad l = load(100, 1000, 0.1);
        l.compute(r.pump, us_criteria(), r.variable, &o);
        EXPECT_EQ(l.is_out_of_range(), r.out_of_range);
        EXPECT_EQ(l.get_shaft_power(), 0.0);
    }
}

} // namespace life_cycle_cost_test
