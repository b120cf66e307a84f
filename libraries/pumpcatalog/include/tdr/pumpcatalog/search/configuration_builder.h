#pragma once
// Configuration builders: visitors that turn one catalog pump into the option sets worth
// configuring for the criteria (curve, fitted trim or speed, stages, coupling, materials, well,
// motor selector factory). The search makes one per candidate pump; the manual selection makes
// one for the pump the user picked.

#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/visitor.h>

#include <boost/optional.hpp>

#include <memory>
#include <vector>

class CPumpSelection;

namespace tdr {
namespace pump_catalog {

class CPump;
class AODD_Pump;

namespace pumps {
class regenerative_turbine;
}
namespace calcs {
class curve_basis;
class performance_curve;
} // namespace calcs
namespace motors {
struct motor_selector_factory;
}

namespace configuration {

struct options;
struct simple_multi_stage_options;
class coupling_selector;

using options_ptr = std::shared_ptr<options>;
using options_list = std::vector<options_ptr>;

struct configuration_builder_base : virtual utility::visitor,
                                    utility::visitor_of<const CPump>,
                                    utility::visitor_of<const pumps::regenerative_turbine>,
                                    utility::visitor_of<const AODD_Pump> {
    // The criteria must outlive the builder; their primary design point is taken now.
    configuration_builder_base(const CPumpSelection& criteria, std::shared_ptr<coupling_selector> couplings,
                               std::shared_ptr<motors::motor_selector_factory> motors, int head_tolerance);

    options_list configurations() const { return configurations_; }

    void visit(const CPump& pump) override = 0;
    virtual void add_fitted_configuration(const CPump& pump, const options_ptr& o) = 0;
    // Fits the supply air pressure; adds the options themselves when one meets the duty point.
    virtual void add_air_operated_configuration(const CPump& pump, options_ptr o);
    // The first curve's NPSH basis, unfitted; a turbine published with other curves is
    // configured like any centrifugal pump.
    void visit(const pumps::regenerative_turbine& pump) override;

    void fill_common_options(options& o) const;
    void setup_stage_options(simple_multi_stage_options& o, const CPump& pump, int stages) const;
    void set_first_curve_basis(options& o, const CPump& pump) const;

protected:
    // The fit of a configuration's curve basis to the duty point; empty when nothing fits.
    std::shared_ptr<calcs::curve_basis> fitted_basis(const CPump& pump, const options& o, int stage_kind) const;
    // The user's pressure unit, in which air pressures are stepped.
    int pressure_unit() const;
    bool us_units() const;

    const CPumpSelection* criteria;
    std::shared_ptr<coupling_selector> coupling_selector_;
    std::shared_ptr<motors::motor_selector_factory> motor_selector_factory;
    options_list configurations_;
    boost::optional<search::design_point> design_point;
    int head_tolerance;
};

// The builder of the design-point search.
struct configuration_builder : configuration_builder_base {
    using configuration_builder_base::configuration_builder_base;

    void visit(const CPump& pump) override { add_standard_configurations(pump); }
    void visit(const AODD_Pump& pump) override;
    using configuration_builder_base::visit;
    // The fitted configuration, then its tolerance alternative when the catalog allows one.
    void add_fitted_configuration(const CPump& pump, const options_ptr& o) override;

    // The starting stage count for a total head in ft at the design flow.
    virtual int estimate_stage_count(const CPump& pump, const UnitValue<FLOW>& design_flow, double total_head_ft,
                                     const calcs::performance_curve& one_stage) const;
    virtual void add_standard_configurations(const CPump& pump);
    // The next smaller catalog curve when it still reaches the design head within the
    // catalog's head tolerance; empty otherwise.
    virtual options_ptr diameter_tolerance_alternative(const CPump& pump, const options_ptr& fitted) const;
    virtual options_ptr label_tolerance_alternative(const CPump& pump, const options_ptr& fitted) const;
    virtual options_ptr speed_tolerance_alternative(const CPump& pump, const options_ptr& fitted) const;

private:
    options_ptr tolerance_alternative(const CPump& pump, const options_ptr& fitted,
                                      const std::shared_ptr<calcs::curve_basis>& candidate) const;
};

// The builder of the manual selection: exactly one configuration of the pump's first curve.
struct configuration_builder_manual : configuration_builder_base {
    configuration_builder_manual(const CPumpSelection& criteria, std::shared_ptr<coupling_selector> couplings,
                                 std::shared_ptr<motors::motor_selector_factory> motors, int head_tolerance,
                                 int stage_count);

    void visit(const CPump& pump) override;
    void visit(const AODD_Pump& pump) override;
    using configuration_builder_base::visit;
    void add_fitted_configuration(const CPump& pump, const options_ptr& o) override;

    int stage_count;
};

// An air-operated pump at the criteria's supply air pressure, held within its curves.
options_ptr configure_at_air_pressure(const CPump& pump, const CPumpSelection& criteria);

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr
