/*
 * Pins the Hazen-Williams pressure drop, its derivative and the length functors behind it to
 * reference numbers and error codes. The functor takes a pipe and a list of length functors, and
 * its drop is proportional to the sum of their lengths. The length functors are built first and
 * check the pipe themselves, before the Hazen-Williams constructor makes its own checks. EXPECT_EQ
 * on doubles demands equal values without tolerance, so even reordered arithmetic can break a row.
 */
#include <limits>

#include "pipe_test_support.h"
#include "tdr/fluid_mechanics/valve_fitting.h"
#include "tdr/pipe/hazen_williams.h"

namespace hazen_williams_test {

using namespace tdr::pipe;
using tdr::pipe::test::expect_pipe_error;
using tdr::pipe::test::message;
using tdr::pipe::test::reference_pipe;
using tdr::pipe::test::standard_lengths;

TEST(HazenWilliams, ReferenceValues)
{
    const pipe_params p = reference_pipe();
    EXPECT_EQ(tdr::fluid_mechanics::valve_fitting_friction_factor(p.inner_diameter()), 0.016368529768472098);
    const auto lengths = standard_lengths(p);
    // The valve length agrees with K * D / f = 5 * 0.1 / 0.0163685 = 30.546 m, using the friction
    // factor checked above.
    EXPECT_EQ((*lengths[1])().value(), 30.546420910878908);

    struct Case {
        double mass_flow, drop, derivative;
    };
    // The non-zero derivatives equal drop / (0.54 * flow), as in 28289.23 / (0.54 * 10) = 5238.75.
    // At zero flow that quotient would be 0 / 0, so the last row demands 0 and not NaN.
    const Case cases[] = {
        {10.0, 28289.22649685897, 5238.745647566477},
        {1.0, 397.89567725917465, 736.8438467762493},
        {0.0, 0.0, 0.0},
    };
    const Hazen_Williams_Functor hw(p, lengths);
    for (const auto& c : cases) {
        const pressure_drop r = hw(c.mass_flow * kilograms_per_second);
        EXPECT_EQ(r.first.value(), c.drop) << c.mass_flow;
        EXPECT_EQ(r.second.value(), c.derivative) << c.mass_flow;
    }
}

TEST(HazenWilliams, TotalLengthSumsPipeAndValves)
{
    // With the fittings removed only the pipe length is left: the drop scales with it.
    pipe_params p = reference_pipe();
    // Evaluated after p loses its fittings, so the ratio also proves that later changes to p do
    // not reach a finished functor.
    const Hazen_Williams_Functor full(p, standard_lengths(p));
    p.set_fittings_k(0.0);
    const Hazen_Williams_Functor pipe_only(p, standard_lengths(p));
    const double ratio = full(10.0 * kilograms_per_second).first.value() /
                         pipe_only(10.0 * kilograms_per_second).first.value();
    EXPECT_DOUBLE_EQ(ratio, 130.5464209108789 / 100.0);
}

TEST(HazenWilliams, ConstructorChecksInOrder)
{
    struct Case {
        const char* name;
        double D;
        boost::optional<double> c;
        bool with_lengths;
        int code;
    };
    const Case cases[] = {
        {"diameter before C", 0.0, boost::none, true, 1},
        {"no C", 0.1, boost::none, true, 5},
        {"zero C", 0.1, 0.0, true, 5},
        {"no lengths", 0.1, 120.0, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pipe_params p = reference_pipe();
        p.set_inner_diameter(c.D * metres);
        p.set_c_value(c.c);
        // Built from an untouched pipe because the valve length rejects a zero diameter itself,
        // which would throw here, outside expect_pipe_error.
        const auto lengths = c.with_lengths ? standard_lengths(reference_pipe())
                                            : std::vector<boost::shared_ptr<Length_Functor>>{};
        expect_pipe_error([&] { Hazen_Williams_Functor(p, lengths); }, c.code, message(c.code));
    }

    // Lengths that add up to nothing.
    pipe_params p = reference_pipe();
    // With K = 0 the valve length is 0, so a non-empty list gets the same code 6 as an empty one.
    p.set_fittings_k(0.0);
    expect_pipe_error([&] { Hazen_Williams_Functor(p, {Length_Functor_factory().set_kind(1).make(p)}); }, 6,
                      message(6));
}

TEST(HazenWilliams, LengthFunctorsCheckTheirInputs)
{
    pipe_params no_length = reference_pipe();
    no_length.set_length(0.0 * metres);
    pipe_params no_diameter = reference_pipe();
    no_diameter.set_inner_diameter(0.0 * metres);
    pipe_params hair = reference_pipe();
    hair.set_inner_diameter(4.572e-5 * metres);

    struct Case {
        const char* name;
        int kind;
        pipe_params params;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {"pipe length", 0, no_length, 0, "Length must be strictly positive."},
        {"valve needs the pipe length too", 1, no_length, 0, "Length must be strictly positive."},
        {"valve diameter", 1, no_diameter, 0, "Inner diameter must be strictly positive."},
        {"valve diameter at the fitting roughness", 1, hair, 4, message(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_pipe_error([&] { Length_Functor_factory().set_kind(c.kind).make(c.params); }, c.code, c.text);
    }
    // An unknown kind gives an empty pointer and no exception.
    EXPECT_FALSE(Length_Functor_factory().set_kind(2).make(reference_pipe()));
}

TEST(HazenWilliams, NegativeFlowIsAnError)
{
    const Hazen_Williams_Functor hw(reference_pipe(), standard_lengths(reference_pipe()));
    // The tiny value shows that negative flow has no tolerance. NaN compares false with
    // everything, so a plain "m < 0" check would let it through.
    for (double m : {-1.0, -1e-300, std::numeric_limits<double>::quiet_NaN()})
        expect_pipe_error([&] { hw(m * kilograms_per_second); }, 10, "Mass flow rate must be greater than 0.");
}

} // namespace hazen_williams_test
