/*
 * Checks Reynolds numbers and friction factors against reference values, then their limits and
 * error codes. The tests share one 0.1 m pipe with its circular area and vary the fluid, flow or
 * roughness. Where several inputs are bad at once, the expected code fixes the order of the
 * checks. Exact comparisons guard the last digit of the results.
 */
#include <cmath>
#include <limits>

#include "pipe_test_support.h"
#include "tdr/pipe/friction_factor.h"
#include "tdr/pipe/pipe_geometry.h"
#include "tdr/pipe/reynolds_number.h"

namespace friction_factor_test {

using namespace tdr::pipe;
using tdr::pipe::test::expect_pipe_error;
using tdr::pipe::test::message;

namespace {
const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const si_length D = 0.1 * metres;
// Same factor and same order of multiplication as the default area in pipe_params, so exact
// comparisons hold between the two.
const si_area A = 0.7853981633974483 * (D * D);
}  // namespace

TEST(ReynoldsNumber, ReferenceValues)
{
    struct Case {
        const char* name;
        double mass_flow, viscosity, consistency, n;
        bool power_law;
        double reynolds;
    };
    // For the power-law row v = 0.1273 m/s and the apparent viscosity is about 0.1401 Pa*s, so Re
    // = 0.1273 * 0.1 * 1000 / 0.1401, about 90.86. Its viscosity of 0.001 only has to pass the
    // constructor's check.
    const Case cases[] = {
        {"newtonian", 1.0, 0.001, 1.0, 1.0, false, 12732.395447351626},
        {"power law", 1.0, 0.001, 0.5, 0.5, true, 90.86469509605516},
        {"darcy turbulent example", 10.0, 0.001, 1.0, 1.0, false, 127323.95447351626},
        {"darcy laminar example", 0.1, 0.1, 1.0, 1.0, false, 12.732395447351628},
    };
    for (const auto& c : cases) {
        pipe_params p(1.0 * metres, D, 0.0 * metres, c.viscosity * pascal_seconds, 1000.0 * kilograms_per_cubic_metre,
                      boost::none, 2100.0, 0.0);
        // The constructor takes no power-law values, so they are set before the calculator copies
        // them.
        p.set_non_newtonian(c.power_law);
        p.set_consistency(c.consistency);
        p.set_flow_behaviour_index(c.n);
        EXPECT_EQ(reynolds_number_calc(p)(c.mass_flow * kilograms_per_second), c.reynolds) << c.name;
        // The free function knows only the Newtonian formula. No area is passed, so it uses the
        // circle of D.
        if (!c.power_law) {
            EXPECT_EQ(reynolds_number(c.mass_flow * kilograms_per_second, D, c.viscosity * pascal_seconds),
                      c.reynolds)
                << c.name;
        }
    }
    EXPECT_EQ(velocity_from_area(1000.0 * kilograms_per_cubic_metre, A, 1.0 * kilograms_per_second).value(),
              0.12732395447351627);
}

TEST(ReynoldsNumber, PowerLawWithUnitIndexEqualsNewtonian)
{
    const reynolds_number_calc newtonian(D, 0.001 * pascal_seconds, A);
    // K' equals the Newtonian viscosity and n is 1, so the apparent viscosity is 0.001 at any of
    // these flows. The formulas multiply in a different order, hence the tolerant comparison.
    const reynolds_number_calc power_law(D, 0.001 * pascal_seconds, A, true, 1000.0 * kilograms_per_cubic_metre,
                                         0.001, 1.0);
    for (double m : {0.5, 1.0, 7.25})
        EXPECT_DOUBLE_EQ(power_law(m * kilograms_per_second), newtonian(m * kilograms_per_second)) << m;
}

TEST(ReynoldsNumber, ChecksViscosityThenArea)
{
    auto params = [](double viscosity, double area) {
        return pipe_params(1.0 * metres, D, 0.0 * metres, viscosity * pascal_seconds,
                           1000.0 * kilograms_per_cubic_metre, boost::none, 2100.0, 0.0, area * square_metres);
    };
    // Viscosity and area are both zero; code 2 shows that viscosity is tested first.
    expect_pipe_error([&] { reynolds_number_calc{params(0.0, 0.0)}; }, 2, message(2));
    expect_pipe_error([&] { reynolds_number_calc{params(0.001, 0.0)}; }, 8, message(8));
    expect_pipe_error([] { reynolds_number(1.0 * kilograms_per_second, D, -1.0 * pascal_seconds); }, 2, message(2));
    // An explicit zero area is an error and is not replaced by the circle.
    expect_pipe_error([] { reynolds_number(1.0 * kilograms_per_second, D, 0.001 * pascal_seconds, 0.0 * square_metres); },
                      8, message(8));
    // The diameter is refused although a valid area is given, and with a different exception type
    // from the other checks.
    EXPECT_THROW(reynolds_number(1.0 * kilograms_per_second, 0.0 * metres, 0.001 * pascal_seconds, A),
                 std::range_error);
}

TEST(ReynoldsNumber, CanCalculateBounds)
{
    const reynolds_number_calc calc(D, 0.001 * pascal_seconds, A);
    // Inverts Re = m D / (mu A). The parentheses follow the product in the calculator so that the
    // round trip lands on 17 exactly, which the next assertion confirms.
    const double m17 = 17.0 * (A.value() * 0.001) / D.value();  // Re of exactly 17
    ASSERT_EQ(calc(m17 * kilograms_per_second), 17.0);
    EXPECT_TRUE(calc.can_calculate_turbulent(m17 * kilograms_per_second));
    // This flow has a Reynolds number of 15.3.
    EXPECT_FALSE(calc.can_calculate_turbulent(0.9 * m17 * kilograms_per_second));
    EXPECT_TRUE(calc.can_calculate(0.0 * kilograms_per_second));
    EXPECT_FALSE(calc.can_calculate_turbulent(0.0 * kilograms_per_second));
    EXPECT_FALSE(calc.can_calculate(-1.0 * kilograms_per_second));
    // The Reynolds number would be 0, which passes the final test, so only the diameter check can
    // refuse this pipe.
    EXPECT_FALSE(reynolds_number_calc(0.0 * metres, 0.001 * pascal_seconds, A).can_calculate(1.0 * kilograms_per_second));
}

TEST(FrictionFactor, ReferenceValues)
{
    struct Case {
        const char* name;
        double roughness;
        bool power_law;
        double n, reynolds, f;
    };
    // The power-law row starts from the commercial steel result: 1 / sqrt(0.02015) = 7.0446. For n
    // = 0.5 the correction is 1.77 ln 0.75 + 8.2 * 0.5 / 1.5 = 2.2241, and 1 / 9.2688^2 gives
    // 0.01164.
    const Case cases[] = {
        {"smooth-ish", 1e-5, false, 1.0, 1e5, 0.01851358983180063},
        {"smooth", 0.0, false, 1.0, 1e5, 0.017989217250918683},
        {"commercial steel", 4.572e-5, false, 1.0, 1e5, 0.020150330292324384},
        {"power law n=0.5", 4.572e-5, true, 0.5, 1e5, 0.011640055524433684},
        {"darcy example", 4.572e-5, false, 1.0, 127323.95447351626, 0.019534725051103135},
    };
    for (const auto& c : cases)
        EXPECT_EQ(turbulent_friction_factor_functor(D, c.roughness * metres, c.power_law, c.n)(c.reynolds), c.f)
            << c.name;

    EXPECT_EQ(laminar_friction_factor_functor()(2000.0), 0.032);
    EXPECT_EQ(laminar_friction_factor_functor()(12.732395447351628), 5.026548245743669);
}

TEST(FrictionFactor, RefusesInvalidReynoldsNumbers)
{
    const laminar_friction_factor_functor laminar;
    const turbulent_friction_factor_functor turbulent(D, 4.572e-5 * metres, false, 1.0);
    struct Case {
        const char* name;
        // A reference to the base type lets one table drive both laws; the functors above must
        // outlive the table.
        const friction_factor_functor& f;
        double reynolds;
        int code;
    };
    // -5 is also below 17, so its code 0 shows that the sign is tested first. NaN gets code 0
    // because it fails the test for being positive.
    const Case cases[] = {
        {"laminar zero", laminar, 0.0, 0},
        {"laminar negative", laminar, -3.0, 0},
        {"laminar NaN", laminar, not_a_number, 0},
        {"turbulent at 17", turbulent, 17.0, 3},
        {"turbulent below 17", turbulent, 16.0, 3},
        {"turbulent negative reports code 0 before 17", turbulent, -5.0, 0},
        {"turbulent NaN", turbulent, not_a_number, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_pipe_error([&] { c.f(c.reynolds); }, c.code, message(c.code));
    }
    // The limit is exclusive: just above 17 a factor is returned.
    EXPECT_GT(turbulent(17.000001), 0.0);
}

TEST(FrictionFactor, TurbulentConstructorChecksDiameterThenRoughness)
{
    // A roughness equal to the diameter is still accepted here; the next case uses the smallest
    // double above 0.1 to show that anything larger is not.
    EXPECT_NO_THROW(turbulent_friction_factor_functor(D, D, false, 1.0));
    expect_pipe_error([] { turbulent_friction_factor_functor(D, std::nextafter(0.1, 1.0) * metres, false, 1.0); }, 4,
                      message(4));
    // The roughness is too large as well, so code 1 shows that the diameter comes first.
    expect_pipe_error([] { turbulent_friction_factor_functor(0.0 * metres, 1.0 * metres, false, 1.0); }, 1, message(1));
    pipe_params p = tdr::pipe::test::reference_pipe();
    p.set_roughness(0.2 * metres);
    // Braces are needed: with parentheses the statement would declare a new variable p instead of
    // building a functor from the parameters.
    expect_pipe_error([&] { turbulent_friction_factor_functor{p}; }, 4, message(4));
}

} // namespace friction_factor_test
