/*
 * Checks the path from a method number to a usable head loss: the factory builds a functor,
 * zero_flow_functor shields it from tiny flows, and friction_head_adapter turns its pressure drop
 * into metres of fluid. The layers are tested in that order, each on top of the one before. Method
 * 0 is used as the wrapped functor because it throws at zero flow, which makes the effect of the
 * shield visible.
 */
#include <boost/function/function_base.hpp>

#include "pipe_test_support.h"
#include "tdr/pipe/head_loss_functor_factory.h"

namespace head_loss_factory_test {

using namespace tdr::pipe;
using tdr::pipe::test::expect_pipe_error;
using tdr::pipe::test::message;
using tdr::pipe::test::reference_pipe;

namespace {

// Uses a fresh factory per call, so no method setting carries over between cases. The result is
// empty for an unknown method.
boost::shared_ptr<head_loss_functor> make(int method, const pipe_params& p)
{
    head_loss_functor_factory factory;
    factory.set_method(method);
    return factory.make(p);
}

}  // namespace

TEST(HeadLossFactory, MakesEachMethodWithItsStandardPieces)
{
    struct Case {
        int method;
        double drop;
    };
    const Case cases[] = {{0, 19887.099060136683}, {1, 28289.22649685897}};
    for (const auto& c : cases) {
        const auto functor = make(c.method, reference_pipe());
        ASSERT_TRUE(functor) << c.method;
        EXPECT_EQ((*functor)(10.0 * kilograms_per_second).first.value(), c.drop) << c.method;
    }
    EXPECT_FALSE(make(2, reference_pipe()));
}

TEST(HeadLossFactory, PropagatesTheFirstFailingCheck)
{
    pipe_params rough = reference_pipe();
    rough.set_roughness(rough.inner_diameter());
    expect_pipe_error([&] { make(0, rough); }, 4, message(4));

    // The C-value is missing but the lengths are valid, so code 5 comes from the method's own
    // check; the zero length below fails with the length functor's text instead.
    pipe_params no_c = reference_pipe();
    no_c.set_c_value(boost::none);
    expect_pipe_error([&] { make(1, no_c); }, 5, message(5));

    pipe_params no_length = reference_pipe();
    no_length.set_length(0.0 * metres);
    expect_pipe_error([&] { make(1, no_length); }, 0, "Length must be strictly positive.");
}

TEST(ZeroFlowFunctor, AnswersZeroOnlyBelowMachineEpsilon)
{
    const auto darcy = make(0, reference_pipe());
    expect_pipe_error([&] { (*darcy)(0.0 * kilograms_per_second); }, 0, message(0));

    // Braces are needed: with parentheses this line would declare a function taking a parameter
    // named darcy.
    const zero_flow_functor wrapped{head_loss_forwarder(darcy)};
    // Machine epsilon is about 2.2e-16, so 1e-16 of either sign is answered with zero while 3e-16
    // below is forwarded.
    for (double m : {0.0, 1e-16, -1e-16}) {
        const pressure_drop r = wrapped(m * kilograms_per_second);
        EXPECT_EQ(r.first.value(), 0.0) << m;
        EXPECT_EQ(r.second.value(), 0.0) << m;
    }
    const pressure_drop forwarded = wrapped(3e-16 * kilograms_per_second);
    EXPECT_EQ(forwarded.first.value(), (*darcy)(3e-16 * kilograms_per_second).first.value());
    EXPECT_GT(forwarded.first.value(), 0.0);
    // Larger negative flows reach the friction calculation and its error.
    expect_pipe_error([&] { wrapped(-1.0 * kilograms_per_second); }, 0, message(0));

    const zero_flow_functor copy(wrapped);
    EXPECT_EQ(copy(10.0 * kilograms_per_second).first.value(), 19887.099060136683);

    // Zero flow is answered without calling the wrapped function, so an empty one only throws once
    // a larger flow is forwarded.
    const zero_flow_functor empty{zero_flow_functor::function_type()};
    EXPECT_EQ(empty(0.0 * kilograms_per_second).first.value(), 0.0);
    EXPECT_THROW(empty(1.0 * kilograms_per_second), boost::bad_function_call);
}

TEST(FrictionHeadAdapter, GivesHeadLossInMetresOfFluid)
{
    const pipe_params p = reference_pipe();
    const friction_head_adapter adapter(zero_flow_functor(head_loss_forwarder(make(0, p))), p);
    // The head is drop / (density * g): 19887.099 / (1000 * 9.80665) = 2.02792 m.
    EXPECT_EQ(adapter(10.0 * kilograms_per_second).value(), 2.0279197340719497);
    EXPECT_EQ(adapter(0.0 * kilograms_per_second).value(), 0.0);
}

} // namespace head_loss_factory_test
