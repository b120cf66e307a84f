/*
 * Computes the Darcy-Weisbach pressure drop of a pipe and its slope over mass flow from a sum of
 * loss coefficients K. A pipe contributes f L / D, with f taken from a table that maps Reynolds
 * number ranges to friction laws; fittings contribute a constant. The calculators are built from
 * pipe_params first and handed to darcy_functor, which checks the parameters once. A call then
 * works out one Reynolds number, passes it to the calculators and puts the summed K into the
 * pressure formulas.
 */
#include "tdr/pipe/darcy.h"

#include <cmath>
#include <limits>

#include <boost/make_shared.hpp>
#include <boost/throw_exception.hpp>

#include "tdr/pipe/pipe_exception.h"
#include "tdr/pipe/reynolds_number.h"

namespace tdr {
namespace pipe {

namespace {
const double infinity = std::numeric_limits<double>::infinity();
}

boost::shared_ptr<friction_regime_table> make_friction_regime_table(si_length inner_diameter, si_length roughness,
                                                                    double transition_reynolds, bool non_newtonian,
                                                                    double flow_behaviour_index)
{
    // Row order matters: friction_factor takes the first row whose bound exceeds the Reynolds
    // number, so the laminar row must come before the unbounded one. With a transition at 2100,
    // 2099 is laminar and 2100 turbulent.
    auto table = boost::make_shared<friction_regime_table>();
    table->emplace_back(transition_reynolds, boost::make_shared<laminar_friction_factor_functor>());
    // The turbulent functor checks diameter and roughness here, so a bad pipe throws code 1 or 4
    // even if its flow would be laminar.
    table->emplace_back(infinity, boost::make_shared<turbulent_friction_factor_functor>(
                                      inner_diameter, roughness, non_newtonian, flow_behaviour_index));
    return table;
}

double K_calculator_functor::friction_factor(double reynolds) const
{
    // NaN is greater than no bound and would fall through to the 1.0 below, so it has to be
    // refused first.
    if (std::isnan(reynolds)) BOOST_THROW_EXCEPTION(make_pipe_exception<0>());
    if (table) {
        for (const auto& row : *table) {
            if (row.first > reynolds && row.second) return (*row.second)(reynolds);
        }
    }
    // Reached without a table, or when no matching row holds a functor, as in the fittings table.
    return 1.0;
}

K_pipe_functor::K_pipe_functor(boost::shared_ptr<const friction_regime_table> table, si_length length,
                               si_length inner_diameter)
    : K_calculator_functor(std::move(table)), length(length), inner_diameter(inner_diameter)
{
}

double K_pipe_functor::operator()(double reynolds) const
{
    // Left to right: f * (L / D) rounds differently in the last digit.
    return friction_factor(reynolds) * length.value() / inner_diameter.value();
}

// The single row has a null functor, so friction_factor yields 1.0 for fittings instead of a real
// friction law.
K_fittings_functor::K_fittings_functor(double k)
    : K_calculator_functor(boost::make_shared<const friction_regime_table>(
          1, friction_regime_table::value_type(infinity, nullptr))),
      k(k)
{
}

double K_fittings_functor::operator()(double) const
{
    return k;
}

boost::shared_ptr<K_calculator_functor> K_calculator_functor_factory::make(const pipe_params& params) const
{
    return make_K_calculator_functor(kind != 0, params.inner_diameter(), params.length(), params.roughness(),
                                     params.transition_reynolds(), params.fittings_k(), params.non_newtonian(),
                                     params.flow_behaviour_index());
}

boost::shared_ptr<K_calculator_functor> make_K_calculator_functor(bool fittings, si_length inner_diameter,
                                                                  si_length length, si_length roughness,
                                                                  double transition_reynolds, double fittings_k,
                                                                  bool non_newtonian, double flow_behaviour_index)
{
    // Fittings need no table, so this branch leaves diameter and roughness unchecked.
    if (fittings) return boost::make_shared<K_fittings_functor>(fittings_k);
    return boost::make_shared<K_pipe_functor>(
        make_friction_regime_table(inner_diameter, roughness, transition_reynolds, non_newtonian,
                                   flow_behaviour_index),
        length, inner_diameter);
}

darcy_functor::darcy_functor(const pipe_params& params,
                             std::vector<boost::shared_ptr<K_calculator_functor>> k_calculators)
    : parameterized_head_loss_functor(params),
      area(params.area()),
      density(params.density()),
      k_calculators(std::move(k_calculators))
{
    const double D = params.inner_diameter().value();
    if (D <= 0.0) BOOST_THROW_EXCEPTION(make_pipe_exception<1>());
    // Stricter than the turbulent functor, which accepts a roughness equal to the diameter.
    if (params.roughness().value() >= D) BOOST_THROW_EXCEPTION(make_pipe_exception<4>());
    if (area.value() <= 0.0) BOOST_THROW_EXCEPTION(make_pipe_exception<8>());
    if (params.dynamic_viscosity().value() <= 0.0) BOOST_THROW_EXCEPTION(make_pipe_exception<2>());
    if (density.value() <= 0.0) BOOST_THROW_EXCEPTION(make_pipe_exception<7>());
    area_squared_density = area.value() * area.value() * density.value();
}

pressure_drop darcy_functor::operator()(si_mass_flow mass_flow) const
{
    const double reynolds = reynolds_number_calc(params)(mass_flow);
    double K = 0.0;
    // Null calculators are skipped, and an empty list leaves K at 0, which means no loss.
    for (const auto& calculator : k_calculators)
        if (calculator) K += (*calculator)(reynolds);
    // The drop is K m^2 / (2 A^2 rho): K = 24.5347, m = 10 and A^2 rho = 0.061685 give 19887 Pa.
    const double m = mass_flow.value();
    return {darcy_pressure_drop(m, area_squared_density, K) * pascals,
            darcy_pressure_drop_derivative(m, area_squared_density, K) * pascals_per_kilogram_per_second};
}

}  // namespace pipe
}  // namespace tdr
