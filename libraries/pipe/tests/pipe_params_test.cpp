/*
 * Covers the pipe parameter record and the exceptions that report bad parameters. The record is a
 * plain value whose area is settled at construction and then left alone by the diameter setter.
 * The exceptions take their code as a template argument and must keep code and text when thrown
 * through Boost, stored and rethrown.
 */
#include <limits>

#include <boost/exception/get_error_info.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/throw_exception.hpp>

#include "pipe_test_support.h"

namespace pipe_params_test {

using namespace tdr::pipe;

TEST(PipeParams, DefaultsArePowerLawNeutralAndEmpty)
{
    const pipe_params p;
    EXPECT_EQ(p.flow_behaviour_index(), 1.0);
    EXPECT_EQ(p.consistency(), 1.0);
    EXPECT_FALSE(p.non_newtonian());
    EXPECT_FALSE(p.c_value());
    const double zeros[] = {p.length().value(), p.inner_diameter().value(), p.area().value(), p.roughness().value(),
                            p.dynamic_viscosity().value(), p.density().value(), p.transition_reynolds(),
                            p.fittings_k()};
    for (double z : zeros) EXPECT_EQ(z, 0.0);
}

TEST(PipeParams, AreaComesFromDiameterUnlessGiven)
{
    const pipe_params derived(1.0 * metres, 0.1 * metres, 0.0 * metres, 0.001 * pascal_seconds,
                              1000.0 * kilograms_per_cubic_metre, boost::none, 2100.0, 0.0);
    // The area is pi * 0.1^2 / 4 = 0.00785398 m^2; the optional last constructor argument replaces
    // it below.
    EXPECT_EQ(derived.area().value(), 0.007853981633974483);

    const pipe_params given(1.0 * metres, 0.1 * metres, 0.0 * metres, 0.001 * pascal_seconds,
                            1000.0 * kilograms_per_cubic_metre, boost::none, 2100.0, 0.0, 0.01 * square_metres);
    EXPECT_EQ(given.area().value(), 0.01);

    pipe_params changed = derived;
    changed.set_inner_diameter(0.2 * metres);
    // Recomputing for 0.2 m would give 0.0314159 m^2, so code that changes the diameter must not
    // expect the area to follow.
    EXPECT_EQ(changed.area().value(), 0.007853981633974483) << "a setter must not recompute the area";
    changed.set_c_value(130.0);
    // A value is set first so that boost::none has something to clear.
    changed.set_c_value(boost::none);
    EXPECT_FALSE(changed.c_value());
}

TEST(PipeException, CarriesCodeTextAndThrowLocation)
{
    const make_pipe_exception<5> e;
    EXPECT_EQ(e.code, 5);
    EXPECT_STREQ(e.what(), "C-Value must be greater than 0.");

    try {
        BOOST_THROW_EXCEPTION(make_pipe_exception<1>());
    } catch (const std::invalid_argument& caught) {
        EXPECT_STREQ(caught.what(), "Inner diameter must be greater than 0.");
        // invalid_argument and boost::exception are unrelated bases, so only a dynamic_cast on the
        // thrown object can get from one to the other.
        const auto* as_boost = dynamic_cast<const boost::exception*>(&caught);
        ASSERT_NE(as_boost, nullptr);
        EXPECT_NE(boost::get_error_info<boost::throw_line>(*as_boost), nullptr);
    }

    boost::exception_ptr stored;
    try {
        BOOST_THROW_EXCEPTION(make_pipe_exception<7>());
    } catch (...) {
        stored = boost::current_exception();
    }
    // expect_pipe_error catches only pipe_exception, so a stored copy reduced to a base type would
    // escape it and fail the test.
    tdr::pipe::test::expect_pipe_error([&] { boost::rethrow_exception(stored); }, 7,
                                       "Fluid density must be greater than 0.");
}

} // namespace pipe_params_test
