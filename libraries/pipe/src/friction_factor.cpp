#include "tdr/pipe/friction_factor.h"

#include <cmath>

#include <boost/throw_exception.hpp>

#include "tdr/pipe/pipe_exception.h"

namespace tdr {
namespace pipe {

namespace {

// x^-2 worked out in extended precision and then rounded: the pow of some C runtimes is off
// by an ulp here, which shows in the last digit of friction factors.
double inverse_square(double x)
{
    const long double wide = x;
    return static_cast<double>(1.0L / (wide * wide));
}

}  // namespace

// Comparisons are written so that a Reynolds number that is not a number fails them:
// such a value comes from a bad flow or pipe and must not yield a friction factor.

double laminar_friction_factor_functor::operator()(double reynolds) const
{
    if (!(reynolds > 0.0)) BOOST_THROW_EXCEPTION(make_pipe_exception<0>());
    return 64.0 / reynolds;
}

turbulent_friction_factor_functor::turbulent_friction_factor_functor(si_length inner_diameter, si_length roughness,
                                                                     bool non_newtonian,
                                                                     double flow_behaviour_index)
    : non_newtonian(non_newtonian)
{
    const double D = inner_diameter.value();
    const double eps = roughness.value();
    if (!(D > 0.0)) BOOST_THROW_EXCEPTION(make_pipe_exception<1>());
    if (eps > D) BOOST_THROW_EXCEPTION(make_pipe_exception<4>());
    relative_roughness_term = eps / D / 3.7;
    if (non_newtonian) {
        const double n = flow_behaviour_index;
        power_law_correction = 1.77 * std::log((n + 1.0) / 2.0) + 8.2 * (1.0 - n) / (1.0 + n);
    }
}

turbulent_friction_factor_functor::turbulent_friction_factor_functor(const pipe_params& params)
    : turbulent_friction_factor_functor(params.inner_diameter(), params.roughness(), params.non_newtonian(),
                                        params.flow_behaviour_index())
{
}

double turbulent_friction_factor_functor::operator()(double reynolds) const
{
    if (!(reynolds > 0.0)) BOOST_THROW_EXCEPTION(make_pipe_exception<0>());
    if (reynolds <= 17.0) BOOST_THROW_EXCEPTION(make_pipe_exception<3>());

    const double r = relative_roughness_term;
    const double a = -2.0 * std::log10(r + 12.0 / reynolds);
    const double b = -2.0 * std::log10(r + 2.51 * a / reynolds);
    const double c = -2.0 * std::log10(r + 2.51 * b / reynolds);
    const double d = c - 2.0 * b + a;
    if (d == 0.0) return inverse_square(a);

    double f = inverse_square(a - (b - a) * (b - a) / d);
    if (non_newtonian) {
        const double s = 1.0 / std::sqrt(f) + power_law_correction;
        f = 1.0 / (s * s);
    }
    return f;
}

}  // namespace pipe
}  // namespace tdr
