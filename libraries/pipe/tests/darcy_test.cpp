/*
 * Pins the Darcy calculation to reference numbers and checks how it picks a friction law and
 * reports bad input. The tests build calculators through the factory or the shared helpers, then
 * run them alone and inside darcy_functor. Many comparisons are exact, so merely reordering the
 * arithmetic can make them fail.
 */
#include <limits>

#include "pipe_test_support.h"
#include "tdr/pipe/darcy.h"

namespace darcy_test {

using namespace tdr::pipe;
using tdr::pipe::test::expect_pipe_error;
using tdr::pipe::test::message;
using tdr::pipe::test::reference_pipe;
using tdr::pipe::test::standard_calculators;

TEST(Darcy, ReferenceValues)
{
    struct Case {
        const char* name;
        double viscosity, mass_flow, friction, K, drop, derivative;
    };
    // In the laminar row f = 64 / 12.7324 = 5.02655. L / D = 1000 and a fittings K of 5 make K =
    // 5031.55, and the drop is 5031.55 * 0.01 / (2 * 0.061685) = 407.84 Pa.
    const Case cases[] = {
        {"turbulent", 0.001, 10.0, 0.019534725051103135, 24.534725051103134, 19887.099060136683, 3977.419812027337},
        {"laminar", 0.1, 0.1, 5.026548245743669, 5031.548245743668, 407.8419390498214, 8156.838780996427},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pipe_params p = reference_pipe(c.viscosity);
        const auto calculators = standard_calculators(p);
        // Given as literals so that the friction and K checks do not depend on the Reynolds
        // calculation.
        const double re = c.viscosity == 0.001 ? 127323.95447351626 : 12.732395447351628;
        EXPECT_EQ(calculators[0]->friction_factor(re), c.friction);
        EXPECT_EQ((*calculators[0])(re) + (*calculators[1])(re), c.K);

        const pressure_drop r = darcy_functor(p, calculators)(c.mass_flow * kilograms_per_second);
        EXPECT_EQ(r.first.value(), c.drop);
        EXPECT_EQ(r.second.value(), c.derivative);
        // A^2 rho for A = 0.00785398 m^2 and 1000 kg/m^3.
        const double a2rho = 0.061685027506808494;
        EXPECT_EQ(darcy_pressure_drop(c.mass_flow, a2rho, c.K), c.drop);
        EXPECT_EQ(darcy_pressure_drop_derivative(c.mass_flow, a2rho, c.K), c.derivative);
        // This overload takes density and area separately and may round differently, hence the
        // tolerance of a few ulps.
        EXPECT_DOUBLE_EQ(darcy_pressure_drop(c.mass_flow, 1000.0, p.area().value(), c.K), c.drop);
        EXPECT_DOUBLE_EQ(darcy_pressure_drop_derivative(c.mass_flow, 1000.0, p.area().value(), c.K), c.derivative);
    }
}

TEST(Darcy, RegimeTableSwitchesAtTransitionNumber)
{
    const pipe_params p = reference_pipe();
    const auto k_pipe = K_calculator_functor_factory().set_kind(0).make(p);
    const turbulent_friction_factor_functor turbulent(p);
    // The transition number itself belongs to the turbulent side.
    EXPECT_EQ(k_pipe->friction_factor(2100.0), turbulent(2100.0));
    EXPECT_EQ(k_pipe->friction_factor(2099.0), 64.0 / 2099.0);
    // L/D = 1000
    EXPECT_DOUBLE_EQ((*k_pipe)(2099.0), 64.0 / 2099.0 * 1000.0);

    const auto k_fittings = make_K_calculator_functor(true, p.inner_diameter(), p.length(), p.roughness(), 2100.0,
                                                      7.5, false, 1.0);
    // The fittings loss must stay the same on both sides of the transition.
    for (double re : {1.0, 2100.0, 1e7}) EXPECT_EQ((*k_fittings)(re), 7.5);
    // No friction law is stored for fittings, so the neutral factor 1.0 comes back.
    EXPECT_EQ(k_fittings->friction_factor(50.0), 1.0);
}

TEST(Darcy, NotANumberReynoldsIsAnError)
{
    const auto k_pipe = K_calculator_functor_factory().set_kind(0).make(reference_pipe());
    expect_pipe_error([&] { k_pipe->friction_factor(std::numeric_limits<double>::quiet_NaN()); }, 0, message(0));
    const darcy_functor darcy(reference_pipe(), standard_calculators(reference_pipe()));
    // A NaN flow turns into a NaN Reynolds number, which the pipe calculator refuses.
    expect_pipe_error([&] { darcy(std::numeric_limits<double>::quiet_NaN() * kilograms_per_second); }, 0, message(0));
}

TEST(Darcy, ZeroOrNegativeFlowIsALaminarError)
{
    const darcy_functor darcy(reference_pipe(), standard_calculators(reference_pipe()));
    // Both flows give a Reynolds number below the transition, so the laminar law is chosen and
    // throws code 0.
    for (double m : {0.0, -1.0}) expect_pipe_error([&] { darcy(m * kilograms_per_second); }, 0, message(0));
}

TEST(Darcy, ConstructorChecksInOrder)
{
    struct Case {
        const char* name;
        double D, roughness, area, viscosity, density;
        int code;
    };
    // Apart from the density row, values checked later are invalid too, so the reported code
    // proves which check ran first.
    const Case cases[] = {
        {"diameter before everything", 0.0, 1.0, 0.0, 0.0, 0.0, 1},
        {"roughness equal to diameter", 0.1, 0.1, 0.0, 0.0, 0.0, 4},
        {"area", 0.1, 0.0, 0.0, 0.0, 0.0, 8},
        {"negative area", 0.1, 0.0, -1.0, 0.0, 0.0, 8},
        {"viscosity", 0.1, 0.0, 0.01, 0.0, 0.0, 2},
        {"density", 0.1, 0.0, 0.01, 0.001, 0.0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pipe_params p(1.0 * metres, c.D * metres, c.roughness * metres, c.viscosity * pascal_seconds,
                            c.density * kilograms_per_cubic_metre, boost::none, 2100.0, 0.0, c.area * square_metres);
        // The empty calculator list keeps the table's own checks out of the way, so the error can
        // only come from the constructor.
        expect_pipe_error([&] { darcy_functor(p, {}); }, c.code, message(c.code));
    }
}

TEST(Darcy, RoughnessAboveDiameterFailsWhileBuildingTheTable)
{
    pipe_params p = reference_pipe();
    p.set_roughness(0.2 * metres);
    // 0.2 m exceeds the 0.1 m diameter. The error comes from make, before any darcy_functor
    // exists.
    expect_pipe_error([&] { K_calculator_functor_factory().set_kind(0).make(p); }, 4, message(4));
}

TEST(Darcy, NoCalculatorsMeansNoLoss)
{
    const darcy_functor darcy(reference_pipe(), {});
    // The flows are positive, but K stays 0, so drop and slope are exactly 0.
    for (double m : {0.5, 10.0}) {
        const pressure_drop r = darcy(m * kilograms_per_second);
        EXPECT_EQ(r.first.value(), 0.0);
        EXPECT_EQ(r.second.value(), 0.0);
    }
}

} // namespace darcy_test
