#pragma once

#include "tdr/pipe/pipe_params.h"
#include "tdr/pipe/quantities.h"

namespace tdr {
namespace pipe {

// Darcy friction factor as a function of the Reynolds number. Instances are created for
// their concrete type inside a shared pointer, which destroys them.
class friction_factor_functor {
public:
    virtual double operator()(double reynolds) const = 0;

protected:
    ~friction_factor_functor() = default;
};

// 64 / Re; Re <= 0 (or not a number) throws code 0.
class laminar_friction_factor_functor : public friction_factor_functor {
public:
    double operator()(double reynolds) const override;
};

// Explicit Serghides solution of the Colebrook equation, corrected for power-law fluids.
class turbulent_friction_factor_functor : public friction_factor_functor {
public:
    // D <= 0 throws code 1, then roughness > D throws code 4 (roughness == D passes).
    turbulent_friction_factor_functor(si_length inner_diameter, si_length roughness, bool non_newtonian,
                                      double flow_behaviour_index);
    explicit turbulent_friction_factor_functor(const pipe_params& params);

    // Re <= 0 (or not a number) throws code 0; 0 < Re <= 17 throws code 3.
    double operator()(double reynolds) const override;

private:
    double power_law_correction = 0.0;
    double relative_roughness_term;  // eps / D / 3.7
    bool non_newtonian;
};

}  // namespace pipe
}  // namespace tdr
