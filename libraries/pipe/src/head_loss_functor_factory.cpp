/*
 * Builds the head-loss functor for the selected method from a pipe part and a fittings part, and
 * wraps such functions. One wrapper answers near-zero flow itself; the other turns a pressure drop
 * into a head.
 */
#include "tdr/pipe/head_loss_functor_factory.h"

#include <cmath>
#include <limits>
#include <vector>

#include <boost/make_shared.hpp>

#include "tdr/pipe/darcy.h"
#include "tdr/pipe/hazen_williams.h"

namespace tdr {
namespace pipe {

boost::shared_ptr<head_loss_functor> head_loss_functor_factory::make(const pipe_params& params) const
{
    if (method == darcy_weisbach) {
        K_calculator_functor_factory factory;
        std::vector<boost::shared_ptr<K_calculator_functor>> k;
        k.push_back(factory.set_kind(0).make(params));
        k.push_back(factory.set_kind(1).make(params));
        return boost::make_shared<darcy_functor>(params, std::move(k));
    }
    if (method == hazen_williams) {
        Length_Functor_factory factory;
        std::vector<boost::shared_ptr<Length_Functor>> lengths;
        lengths.push_back(factory.set_kind(0).make(params));
        lengths.push_back(factory.set_kind(1).make(params));
        return boost::make_shared<Hazen_Williams_Functor>(params, lengths);
    }
    // An unknown method gives a null pointer, which callers must test for.
    return {};
}

zero_flow_functor::~zero_flow_functor()
{
    function.clear();
}

pressure_drop zero_flow_functor::operator()(si_mass_flow mass_flow) const
{
    static const pressure_drop zero{0.0 * pascals, 0.0 * pascals_per_kilogram_per_second};
    // The Darcy functor throws at zero flow when its laminar law is used, so such flows never
    // reach the wrapped function.
    if (std::fabs(mass_flow.value()) < std::numeric_limits<double>::epsilon()) return zero;
    return function(mass_flow);
}

si_length friction_head_adapter::operator()(si_mass_flow mass_flow) const
{
    const si_pressure drop = function(mass_flow).first;
    // Head is drop / (rho g): 19887 Pa at 1000 kg/m^3 is about 2.03 m.
    return drop.value() / (params.density().value() * standard_gravity) * metres;
}

}  // namespace pipe
}  // namespace tdr
