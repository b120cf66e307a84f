#pragma once

#include "tdr/pipe/pipe_params.h"
#include "tdr/pipe/quantities.h"

namespace tdr {
namespace pipe {

// Pressure drop of a pipe run, with its derivative, as a function of mass flow (kg/s).
// Functors are made on the heap, held by boost::shared_ptr and never change afterwards.
class head_loss_functor {
public:
    virtual ~head_loss_functor() = default;
    virtual pressure_drop operator()(si_mass_flow mass_flow) const = 0;
};

class parameterized_head_loss_functor : public head_loss_functor {
public:
    explicit parameterized_head_loss_functor(const pipe_params& params) : params(params) {}

protected:
    pipe_params params;
};

}  // namespace pipe
}  // namespace tdr
