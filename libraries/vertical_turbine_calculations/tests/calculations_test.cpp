/*
 * Tests the pump calculations from two tables. The first test walks all_functions(), where each
 * entry holds a callable, a valid set of arguments and the checks expected of it, and feeds each
 * check zero, negative and not-a-number inputs through thrown(). The second compares results with
 * values worked out by hand, including limits such as no thrust or equal stiffness. A new check in
 * a calculation needs a row at the matching place in the table, because the order of the rows is
 * itself tested.
 */
#include <tdr/utility/testing/scratch_folder.h>
#include <tdr/vertical_turbine_calculations/calculations.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace tdr::vertical_turbine::calcs;
using namespace tdr::vertical_turbine::calcs::exceptions;

namespace {

using args = std::vector<double>;
using call = std::function<double(const args&)>;

// The pointer form of dynamic_cast yields null for another class instead of throwing. The
// exception kinds do not derive from one another, so a sibling kind does not match.
template <class E>
bool is(const std::exception& e)
{
    return dynamic_cast<const E*>(&e) != nullptr;
}

// One expected check of a calculation: which argument it guards, whether zero passes, and the
// class and exact text of what it throws.
struct check {
    // Index into the argument list, counted from 0 in the order of the function's parameters.
    int argument;
    // A condition "< 0" lets 0 through; "<= 0" refuses it.
    bool zero_allowed;
    // An instance of is<E>. As a plain function pointer it lets rows for different exception
    // classes share one type.
    bool (*kind)(const std::exception&);
    const char* message;
};

// One calculation with what the range test needs to drive it. The valid arguments must pass every
// check, since the test spoils them one or several at a time and expects the rest to stay silent.
struct function_case {
    const char* name;
    call f;
    args valid;
    // In the order in which the function makes its checks. Arguments without a check have no row,
    // such as the axial force, argument 1 of line_shaft_combined_stress.
    std::vector<check> checks;
};

// Used to write expected values as formulas, apart from the constants of the code under test.
const double pi = 3.141592653589793;
// 1750 revolutions per minute, about 29.17 per second, the unit the calculations take.
const double rev_per_s = 1750.0 / 60.0;

std::vector<function_case> all_functions()
{
    // The lambdas spread the argument list over the parameters, so that functions of two to seven
    // arguments fit one call type. elastic_elongation is left out because it checks nothing.
    return {
        {"line_shaft_combined_stress",
         [](const args& a) { return line_shaft_combined_stress(a[0], a[1], a[2], a[3]); },
         {0.04, 10000, rev_per_s, 50000},
         {{0, false, is<diameter_range_exception>, "minor_diameter must be greater than 0"},
          {2, false, is<frequency_range_exception>, "pump_speed must be greater than 0"},
          {3, true, is<power_range_exception>, "total_brake_power must be greater than or equal to 0"}}},
        {"hydraulic_thrust", [](const args& a) { return hydraulic_thrust(a[0], a[1], a[2]); },
         {100, 30, 998.2060929},
         {{0, false, is<force_range_exception>, "thrust_factor less than or equal to zero"},
          {1, true, is<length_range_exception>, "water_head less than zero"},
          {2, false, is<density_range_exception>, "fluid_density less than or equal to zero"}}},
        {"shaft_elongation",
         [](const args& a) { return shaft_elongation(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); },
         {30, 0.04, 2e11, 0.1, 0.005, 2e11, 10000},
         {{0, true, is<length_range_exception>, "column_height must be greater than or equal to 0"},
          {1, false, is<diameter_range_exception>, "shaft_diameter must be positive"},
          {2, false, is<elastic_modulus_range_exception>, "shaft_modulus must be positive"},
          {3, false, is<diameter_range_exception>, "column_pipe_diameter must be positive"},
          {4, false, is<length_range_exception>, "column_pipe_wall_thickness must be positive"},
          {5, false, is<elastic_modulus_range_exception>, "column_pipe_modulus must be positive"},
          {6, true, is<force_range_exception>, "hydraulic_thrust must be greater than or equal to 0"}}},
        {"line_shaft_weight", [](const args& a) { return line_shaft_weight(a[0], a[1], a[2]); },
         {0.05, 10, 7850},
         {{0, false, is<length_range_exception>, "Line shaft diameter must be greater than 0.0"},
          {1, false, is<length_range_exception>, "Column length must be greater than 0.0"},
          {2, false, is<density_range_exception>, "Line shaft density must be greater than 0.0"}}},
        {"thrust_on_bowl_shaft_end", [](const args& a) { return thrust_on_bowl_shaft_end(a[0], a[1]); },
         {0.05, 2e5},
         {{0, false, is<length_range_exception>, "bowl_shaft_diameter must be positive"},
          {1, false, is<pressure_range_exception>, "suction_pressure must be positive"}}},
        {"thrust_on_shaft_sleeve_at_packing",
         [](const args& a) { return thrust_on_shaft_sleeve_at_packing(a[0], a[1], a[2], a[3]); },
         {2e5, 3e5, 101325, 0.001},
         {{0, false, is<pressure_range_exception>, "suction_pressure must be positive"},
          {2, false, is<pressure_range_exception>, "atm_pressure must be positive"},
          {3, false, is<area_range_exception>, "shaft_sleeve_area must be positive"}}},
        {"total_coupling_weight", [](const args& a) { return total_coupling_weight(a[0], a[1]); },
         {28.5, 3},
         {{0, false, is<length_range_exception>, "column_length must be positive"},
          {1, false, is<mass_range_exception>, "coupling_mass_per_unit_length must be positive"}}},
        {"total_thrust", [](const args& a) { return total_thrust(a[0], a[1], a[2], a[3], a[4], a[5]); },
         {-1000, 500, 0, 2000, 300, 100},
         {{1, false, is<force_range_exception>, "thrust_on_bowl_shaft_end must be positive"},
          {3, false, is<force_range_exception>, "rotating_assembly_weight must be positive"},
          {4, false, is<force_range_exception>, "line_shaft_weight must be positive"},
          {5, false, is<force_range_exception>, "total_coupling_weight must be positive"}}},
        {"total_brake_power", [](const args& a) { return total_brake_power(a[0], a[1], a[2]); },
         {1000, 200, 30},
         {{0, true, is<power_range_exception>, "Hydraulic Power must be greater than or equal to 0"},
          {1, true, is<power_range_exception>, "Mechanical Friction Power Loss must be greater than or equal to 0"},
          {2, true, is<power_range_exception>, "Thrust Bearing Frictional Power Loss must be greater than or equal to 0"}}},
        {"line_shaft_mechanical_frictional_power_loss",
         [](const args& a) { return line_shaft_mechanical_frictional_power_loss(a[0], a[1], a[2]); },
         {0.0381, 30, rev_per_s},
         {{0, false, is<length_range_exception>, "line_shaft_diameter must be greater than 0.0"},
          {1, false, is<length_range_exception>, "pump_setting_depth must be greater than 0.0"},
          {2, false, is<frequency_range_exception>, "pump_frequency must be greater than 0.0"}}},
        {"thrust_bearing_fractional_power_loss",
         [](const args& a) { return thrust_bearing_fractional_power_loss(a[0], a[1]); },
         {10000, rev_per_s},
         {{1, false, is<frequency_range_exception>, "The pump frequency must be greater than 0"}}},
    };
}

// The message and class of what the call throws; empty when it returns.
std::string thrown(const call& f, const args& a, bool (*kind)(const std::exception&), bool& right_kind)
{
    // Only exceptions derived from std::exception are turned into text; anything else would leave
    // this function and fail the test.
    try {
        f(a);
    } catch (const std::exception& e) {
        // Written only when something was thrown, so the caller has to set it to false beforehand.
        right_kind = kind(e);
        // Copied into the returned string, as the exception and its text end with the handler.
        return e.what();
    }
    return "";
}

} // namespace

// Runs each check of each calculation through three kinds of bad input, always starting from a
// fresh copy of the valid arguments so that one trial does not disturb the next.
TEST(VerticalTurbineCalculations, EveryCheckInOrderWithItsClassAndMessage)
{
    // Declared outside the loops, so that it is in place before the first call that is expected to
    // log.
    tdr::testing::log_capture log;
    for (const function_case& f : all_functions()) {
        SCOPED_TRACE(f.name);
        // Shows first that the valid arguments really pass; otherwise a message seen below could
        // come from an argument the trial did not touch.
        EXPECT_NO_THROW(f.f(f.valid));
        for (std::size_t i = 0; i < f.checks.size(); ++i) {
            const check& c = f.checks[i];
            SCOPED_TRACE(c.message);
            bool right_kind = false;

            args at_zero = f.valid;
            at_zero[c.argument] = 0.0;
            const std::string zero = thrown(f.f, at_zero, c.kind, right_kind);
            // Zero tells the two sorts of check apart. A head of 0 must return, which reads as an
            // empty string, while a thrust factor of 0 must give its message.
            EXPECT_EQ(zero, c.zero_allowed ? "" : c.message);

            // This check and every later one fail: this one answers.
            args failing = f.valid;
            // For the wall thickness in shaft_elongation, i = 4, arguments 4, 5 and 6 become -1
            // while 0 to 3 stay valid. The answer must be the wall's message; if the modulus were
            // checked before it, the modulus message would come instead and the comparison would
            // fail.
            for (std::size_t j = i; j < f.checks.size(); ++j) failing[f.checks[j].argument] = -1.0;
            // The trial with zero may have set this to true, which would hide a wrong class in the
            // next trial.
            right_kind = false;
            EXPECT_EQ(thrown(f.f, failing, c.kind, right_kind), c.message);
            EXPECT_TRUE(right_kind);

            args not_a_number = f.valid;
            not_a_number[c.argument] = std::nan("");
            // A value that is not a number must be refused even where zero is allowed. Every
            // comparison with it is false, so a check written as value < 0 would let it through.
            EXPECT_EQ(thrown(f.f, not_a_number, c.kind, right_kind), c.message);
            EXPECT_TRUE(log.contains(c.message));
        }
    }
}

// Compares each formula with a known result, from plain products to the cases where terms cancel
// or vanish.
TEST(VerticalTurbineCalculations, HandValues)
{
    struct Case {
        const char* what;
        double value, expected;
    };
    // The calculations run while this array is built, so an input out of range would throw here,
    // before the first comparison. Keep the arguments within the checks tested above.
    const Case cases[] = {
        {"no head, no thrust", hydraulic_thrust(100, 0, 998.2060929), 0.0},
        {"water: head x factor", hydraulic_thrust(100, 30, 998.2060929), 3000.0},
        {"twice as dense", hydraulic_thrust(100, 30, 2 * 998.2060929), 6000.0},
        // 50 mm steel bar of 10 m: 0.0196350 m³ x 7850 kg/m³ x g.
        {"lineshaft weight", line_shaft_weight(0.05, 10, 7850), 1511.5420114447613},
        {"bowl shaft end", thrust_on_bowl_shaft_end(0.05, 2e5), 392.69908169872417},
        {"sleeve", thrust_on_shaft_sleeve_at_packing(2e5, 3e5, 101325, 0.001), 398.675},
        {"sleeve below atmosphere pushes down", thrust_on_shaft_sleeve_at_packing(50000, 0, 101325, 0.001), -51.325},
        {"couplings", total_coupling_weight(28.5, 3), 838.468575},
        {"negative hydraulic thrust, no sleeve", total_thrust(-1000, 500, 0, 2000, 300, 100), 900.0},
        {"brake power", total_brake_power(1000, 200, 30), 1230.0},
        {"nothing lost", total_brake_power(0, 0, 0), 0.0},
        {"lineshaft friction", line_shaft_mechanical_frictional_power_loss(0.0381, 30, rev_per_s),
         843.9268263736843},
        {"bearing, thrust down", thrust_bearing_fractional_power_loss(10000, rev_per_s), 227.5},
        {"bearing, thrust up", thrust_bearing_fractional_power_loss(-10000, rev_per_s), 227.5},
        // 40 mm shaft and a 100 mm column of 5 mm wall, both steel, 30 m, 10 kN.
        {"elongation", shaft_elongation(30, 0.04, 2e11, 0.1, 0.005, 2e11, 10000), 2.842052555212408e-4},
        {"no column", shaft_elongation(0, 0.04, 2e11, 0.1, 0.005, 2e11, 10000), 0.0},
        {"no thrust", shaft_elongation(30, 0.04, 2e11, 0.1, 0.005, 2e11, 0), 0.0},
        // Shaft area pi/4 x 0.0016 and column area pi/4 x (0.05² - 0.03²): equal, with equal moduli.
        {"equal stiffness", shaft_elongation(30, 0.04, 2e11, 0.03, 0.01, 2e11, 10000), 0.0},
        {"equal stiffness, moduli traded for areas", shaft_elongation(30, 0.04, 2e11, 0.1, 0.005, 2e11 * 16 / 21, 10000),
         0.0},
        {"bar", elastic_elongation(10000, 2, 0.001, 2e11), 1e-4},
        // With no torque the largest shear stress is half the axial stress 4F/(pi d²).
        {"combined stress without power", line_shaft_combined_stress(0.04, 10000, rev_per_s, 0),
         0.5 * 4 * 10000 / (pi * 0.04 * 0.04)},
        // Mohr's circle: sqrt((sigma/2)² + tau²), tau = 16 T / (pi d³), T = P / (2 pi n).
        {"combined stress", line_shaft_combined_stress(0.04, 10000, rev_per_s, 50000), 22073254.84136549},
    };
    // The tolerance is relative for expected values above 1 in size and absolute below: 1511.54
    // may be off by about 1.5e-9, while the expected zeros still get 1e-12 for rounding. For the
    // elongation of 2.84e-4 the absolute 1e-12 still leaves some eight digits compared.
    for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << c.what;
}
