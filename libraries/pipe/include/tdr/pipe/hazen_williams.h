#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "tdr/pipe/head_loss_functor.h"
#include "tdr/pipe/pipe_params.h"

namespace tdr {
namespace pipe {

// An equivalent pipe length. Owned through shared pointers made for the concrete type.
class Length_Functor {
public:
    virtual si_length operator()() const = 0;

protected:
    ~Length_Functor() = default;
};

// The pipe's own length; length <= 0 throws code 0 "Length must be strictly positive.".
class Pipe_Length_Functor : public Length_Functor {
public:
    explicit Pipe_Length_Functor(const pipe_params& params);
    si_length operator()() const override;

private:
    si_length length;
};

// Equivalent length of the valves and fittings, D K / f_T. Throws code 0 for length <= 0
// ("Length must be strictly positive.") and D <= 0 ("Inner diameter must be strictly
// positive."), and code 4 for a D at or below the roughness that rates the fittings.
class Valve_Length_Functor : public Length_Functor {
public:
    explicit Valve_Length_Functor(const pipe_params& params);
    si_length operator()() const override;

private:
    pipe_params params;
};

class Length_Functor_factory {
public:
    Length_Functor_factory& set_kind(int value)
    {
        kind = value;
        return *this;
    }
    // Kind 0: pipe length; kind 1: valve and fitting length; other kinds: an empty pointer.
    boost::shared_ptr<Length_Functor> make(const pipe_params& params) const;

private:
    int kind = 0;
};

// Hazen-Williams friction slope of the pipe times the summed equivalent lengths.
class Hazen_Williams_Functor : public parameterized_head_loss_functor {
public:
    // Throws, first failure first: D <= 0 (code 1), C absent or <= 0 (5), summed length <= 0 (6).
    Hazen_Williams_Functor(const pipe_params& params, const std::vector<boost::shared_ptr<Length_Functor>>& lengths);

    // A negative mass flow (or one that is not a number) throws code 10.
    pressure_drop operator()(si_mass_flow mass_flow) const override;

private:
    si_area area;
    si_density density;
    si_length total_length;
};

}  // namespace pipe
}  // namespace tdr
