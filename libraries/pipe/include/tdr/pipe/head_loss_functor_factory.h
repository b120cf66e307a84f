#pragma once

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "tdr/pipe/head_loss_functor.h"
#include "tdr/pipe/pipe_params.h"

namespace tdr {
namespace pipe {

// Makes the ready head-loss functor of one pipe run by method.
class head_loss_functor_factory {
public:
    enum { darcy_weisbach = 0, hazen_williams = 1 };

    void set_method(int value) { method = value; }
    // Method 0: Darcy-Weisbach with [pipe K, fittings K]; method 1: Hazen-Williams with
    // [pipe length, valve length]; other methods: an empty pointer. Invalid parameters throw
    // the pipe_exception of the first failing check.
    boost::shared_ptr<head_loss_functor> make(const pipe_params& params) const;

private:
    int method = darcy_weisbach;
};

// Answers (0, 0) for flows indistinguishable from zero, which would otherwise reach the
// friction calculation as an invalid Reynolds number; any other flow goes to the function.
class zero_flow_functor : public head_loss_functor {
public:
    using function_type = boost::function<pressure_drop(si_mass_flow)>;

    explicit zero_flow_functor(function_type function) : function(std::move(function)) {}
    zero_flow_functor(const zero_flow_functor&) = default;
    ~zero_flow_functor() override;

    // An empty function throws boost::bad_function_call.
    pressure_drop operator()(si_mass_flow mass_flow) const override;

private:
    function_type function;
};

// Calls a shared head-loss functor; copies share it.
class head_loss_forwarder {
public:
    explicit head_loss_forwarder(boost::shared_ptr<head_loss_functor> functor) : functor(std::move(functor)) {}
    pressure_drop operator()(si_mass_flow mass_flow) const { return (*functor)(mass_flow); }

private:
    boost::shared_ptr<head_loss_functor> functor;
};

// Head loss in metres of the fluid: pressure drop / (rho g).
class friction_head_adapter {
public:
    friction_head_adapter(const zero_flow_functor& function, const pipe_params& params)
        : function(function), params(params)
    {
    }
    si_length operator()(si_mass_flow mass_flow) const;

private:
    zero_flow_functor function;
    pipe_params params;
};

}  // namespace pipe
}  // namespace tdr
