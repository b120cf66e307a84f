#pragma once

#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "tdr/pipe/friction_factor.h"
#include "tdr/pipe/head_loss_functor.h"
#include "tdr/pipe/pipe_params.h"

namespace tdr {
namespace pipe {

// Rows of (Reynolds-number upper bound, friction factor), searched in order.
using friction_regime_table = std::vector<std::pair<double, boost::shared_ptr<friction_factor_functor>>>;

// Laminar below the transition Reynolds number, turbulent from it up. Building the turbulent
// row checks D (code 1) and the roughness (code 4).
boost::shared_ptr<friction_regime_table> make_friction_regime_table(si_length inner_diameter, si_length roughness,
                                                                    double transition_reynolds, bool non_newtonian,
                                                                    double flow_behaviour_index);

// A resistance coefficient K as a function of the Reynolds number. Owned through shared
// pointers made for the concrete type.
class K_calculator_functor {
public:
    explicit K_calculator_functor(boost::shared_ptr<const friction_regime_table> table) : table(std::move(table)) {}

    virtual double operator()(double reynolds) const = 0;
    // The factor of the first row whose bound is above Re; 1 when no row qualifies.
    // Re that is not a number throws code 0.
    virtual double friction_factor(double reynolds) const;

protected:
    ~K_calculator_functor() = default;

    boost::shared_ptr<const friction_regime_table> table;
};

// f(Re) * L / D of the pipe itself.
class K_pipe_functor : public K_calculator_functor {
public:
    K_pipe_functor(boost::shared_ptr<const friction_regime_table> table, si_length length, si_length inner_diameter);
    double operator()(double reynolds) const override;

private:
    si_length length;
    si_length inner_diameter;
};

// The constant K of the valves and fittings.
class K_fittings_functor : public K_calculator_functor {
public:
    explicit K_fittings_functor(double k);
    double operator()(double reynolds) const override;

private:
    double k;
};

class K_calculator_functor_factory {
public:
    K_calculator_functor_factory& set_kind(int value)
    {
        kind = value;
        return *this;
    }
    // Kind 0: the pipe's K with the standard regime table; any other kind: the fittings K.
    boost::shared_ptr<K_calculator_functor> make(const pipe_params& params) const;

private:
    int kind = 0;
};

boost::shared_ptr<K_calculator_functor> make_K_calculator_functor(bool fittings, si_length inner_diameter,
                                                                  si_length length, si_length roughness,
                                                                  double transition_reynolds, double fittings_k,
                                                                  bool non_newtonian, double flow_behaviour_index);

// Darcy-Weisbach: dP = m^2 K / (2 A^2 rho) with K the sum of the calculators at the flow's
// Reynolds number. The derivative holds K constant.
class darcy_functor : public parameterized_head_loss_functor {
public:
    // Throws, first failure first: D <= 0 (code 1), roughness >= D (4), A <= 0 (8), mu <= 0 (2), rho <= 0 (7).
    darcy_functor(const pipe_params& params, std::vector<boost::shared_ptr<K_calculator_functor>> k_calculators);

    pressure_drop operator()(si_mass_flow mass_flow) const override;

private:
    si_area area;
    si_density density;
    double area_squared_density;  // A^2 rho, kg*m
    std::vector<boost::shared_ptr<K_calculator_functor>> k_calculators;
};

// m^2 (K / 2) / (A^2 rho)
inline double darcy_pressure_drop(double mass_flow, double area_squared_density, double K)
{
    return mass_flow * mass_flow * (K * 0.5) / area_squared_density;
}
inline double darcy_pressure_drop(double mass_flow, double density, double area, double K)
{
    return mass_flow * mass_flow * (K * 0.5) / (density * (area * area));
}
// m K / (A^2 rho)
inline double darcy_pressure_drop_derivative(double mass_flow, double area_squared_density, double K)
{
    return mass_flow * K / area_squared_density;
}
inline double darcy_pressure_drop_derivative(double mass_flow, double density, double area, double K)
{
    return mass_flow * K / (area * area * density);
}

}  // namespace pipe
}  // namespace tdr
