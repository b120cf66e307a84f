/*
 * Computes the Hazen-Williams pressure drop and its slope over mass flow for a total equivalent
 * length. The length functors supply the real pipe length and the straight length that would lose
 * as much as the fittings. Hazen_Williams_Functor adds them up once in its constructor, so a later
 * call varies only with mass flow.
 */
#include "tdr/pipe/hazen_williams.h"

#include <cmath>

#include <boost/make_shared.hpp>
#include <boost/throw_exception.hpp>

#include "tdr/fluid_mechanics/valve_fitting.h"
#include "tdr/pipe/pipe_exception.h"

namespace tdr {
namespace pipe {

namespace {
const char length_not_positive[] = "Length must be strictly positive.";
const char diameter_not_positive[] = "Inner diameter must be strictly positive.";
}  // namespace

Pipe_Length_Functor::Pipe_Length_Functor(const pipe_params& params) : length(params.length())
{
    if (length.value() <= 0.0) BOOST_THROW_EXCEPTION(pipe_exception(length_not_positive, 0));
}

si_length Pipe_Length_Functor::operator()() const
{
    return length;
}

Valve_Length_Functor::Valve_Length_Functor(const pipe_params& params) : params(params)
{
    // The pipe length does not enter the fittings' result, but it must still be positive.
    if (params.length().value() <= 0.0) BOOST_THROW_EXCEPTION(pipe_exception(length_not_positive, 0));
    const double D = params.inner_diameter().value();
    if (D <= 0.0) BOOST_THROW_EXCEPTION(pipe_exception(diameter_not_positive, 0));
    // The fittings' friction factor is undefined at or below their rating roughness.
    if (!(D > fluid_mechanics::valve_fitting_roughness_m)) BOOST_THROW_EXCEPTION(make_pipe_exception<4>());
}

si_length Valve_Length_Functor::operator()() const
{
    const si_length D = params.inner_diameter();
    // Solves K = f L / D for L. With K = 5, D = 0.1 m and f = 0.02 this is 25 m; K = 0 gives no
    // extra length.
    return D * params.fittings_k() / fluid_mechanics::valve_fitting_friction_factor(D);
}

boost::shared_ptr<Length_Functor> Length_Functor_factory::make(const pipe_params& params) const
{
    switch (kind) {
    case 0: return boost::make_shared<Pipe_Length_Functor>(params);
    case 1: return boost::make_shared<Valve_Length_Functor>(params);
    default: return {};
    }
}

Hazen_Williams_Functor::Hazen_Williams_Functor(const pipe_params& params,
                                               const std::vector<boost::shared_ptr<Length_Functor>>& lengths)
    : parameterized_head_loss_functor(params), area(params.area()), density(params.density())
{
    if (params.inner_diameter().value() <= 0.0) BOOST_THROW_EXCEPTION(make_pipe_exception<1>());
    // A missing C-value and a non-positive one both report code 5; the presence test must come
    // before the dereference.
    if (!params.c_value() || *params.c_value() <= 0.0) BOOST_THROW_EXCEPTION(make_pipe_exception<5>());
    double sum = 0.0;
    for (const auto& length : lengths)
        if (length) sum += (*length)().value();
    // Null entries add nothing, so an empty or all-null list ends here with code 6.
    if (sum <= 0.0) BOOST_THROW_EXCEPTION(make_pipe_exception<6>());
    total_length = sum * metres;
}

pressure_drop Hazen_Williams_Functor::operator()(si_mass_flow mass_flow) const
{
    const double m = mass_flow.value();
    // Written as a negation so that a NaN flow is refused together with negative ones.
    if (!(m >= 0.0)) BOOST_THROW_EXCEPTION(pipe_exception(pipe_error_messages[10], 10));

    // About 1.852, so doubling the flow raises the drop about 3.6 times.
    const double exponent = 1.0 / 0.54;
    const double k = std::pow(4.0, 1.63) / (std::pow(0.001, -0.04) * std::pow(0.3048, 0.37));
    const double d = std::pow(density.value(), 0.46) * (*params.c_value() * pi) *
                     std::pow(params.inner_diameter().value(), 2.63);
    const double L = total_length.value();
    const double drop = std::pow(m / d * k, exponent) * standard_gravity * L;
    // The derivative needs m^(exponent - 1). Since 0.46 / 0.54 equals exponent - 1, raising m^0.46
    // to the exponent gives it without dividing by m, and zero flow yields 0.
    const double derivative = std::pow(std::pow(m, 0.46) / d * k, exponent) * standard_gravity * L * exponent;
    return {drop * pascals, derivative * pascals_per_kilogram_per_second};
}

}  // namespace pipe
}  // namespace tdr
