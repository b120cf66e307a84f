#pragma once

#include <boost/optional.hpp>

#include "tdr/pipe/quantities.h"

namespace tdr {
namespace pipe {

// Inputs of one pipe friction calculation. A plain value: validation happens when a
// head-loss functor is built from it or evaluated.
class pipe_params {
public:
    pipe_params() = default;
    // Without an area the flow cross-section is that of the inner diameter (pi/4 D^2).
    pipe_params(si_length length, si_length inner_diameter, si_length roughness, si_viscosity dynamic_viscosity,
                si_density density, boost::optional<double> c_value, double transition_reynolds,
                double fittings_k, boost::optional<si_area> area = boost::none);

    si_length length() const { return length_; }
    si_length inner_diameter() const { return inner_diameter_; }
    si_area area() const { return area_; }
    si_length roughness() const { return roughness_; }
    si_viscosity dynamic_viscosity() const { return dynamic_viscosity_; }
    si_density density() const { return density_; }
    double transition_reynolds() const { return transition_reynolds_; }
    boost::optional<double> c_value() const { return c_value_; }
    double fittings_k() const { return fittings_k_; }
    double flow_behaviour_index() const { return flow_behaviour_index_; }
    double consistency() const { return consistency_; }
    bool non_newtonian() const { return non_newtonian_; }

    // Setters store the value only: a new diameter does not recompute the area.
    void set_length(const si_length& v) { length_ = v; }
    void set_inner_diameter(const si_length& v) { inner_diameter_ = v; }
    void set_area(const si_area& v) { area_ = v; }
    void set_roughness(const si_length& v) { roughness_ = v; }
    void set_dynamic_viscosity(const si_viscosity& v) { dynamic_viscosity_ = v; }
    void set_density(const si_density& v) { density_ = v; }
    void set_transition_reynolds(double v) { transition_reynolds_ = v; }
    void set_c_value(boost::optional<double> v) { c_value_ = v; }
    void set_fittings_k(double v) { fittings_k_ = v; }
    void set_flow_behaviour_index(double v) { flow_behaviour_index_ = v; }
    void set_consistency(double v) { consistency_ = v; }
    void set_non_newtonian(bool v) { non_newtonian_ = v; }

private:
    si_length length_{0.0 * metres};
    si_length inner_diameter_{0.0 * metres};
    si_area area_{0.0 * square_metres};
    si_length roughness_{0.0 * metres};
    si_viscosity dynamic_viscosity_{0.0 * pascal_seconds};
    si_density density_{0.0 * kilograms_per_cubic_metre};
    double transition_reynolds_ = 0.0;
    boost::optional<double> c_value_;
    double fittings_k_ = 0.0;
    double flow_behaviour_index_ = 1.0;  // power-law n
    double consistency_ = 1.0;           // power-law K', Pa*s^n
    bool non_newtonian_ = false;
};

}  // namespace pipe
}  // namespace tdr
