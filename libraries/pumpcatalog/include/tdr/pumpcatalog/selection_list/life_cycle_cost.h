#pragma once
// What one selected pump costs to run and to own: its operating loads with the energy they
// take at fixed speed or on a variable-speed drive, and the present values of the running
// and one-time costs over a term.

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

class CPumpSelection;
class Units;
class CFluid;

namespace tdr {
namespace pump_catalog {
class CPump;
namespace configuration {
struct options;
}
namespace calcs {
class resistance_curve;
}
} // namespace pump_catalog
} // namespace tdr

// The hours the loads of one year may take between them.
constexpr double hours_per_year = 8760.0;
// What the loads' hours leave of a year, to a millionth of an hour: hours typed in decimals that
// fill the year leave 0, not a rounding error either way. Below 0 the loads take more than a year.
double hours_left_in_year(double hours_of_loads);

// Terms beyond this many years give no present value: the series is summed year by year.
constexpr double max_term_years = 1000.0;

// Empty when the rate is not above -1 or not finite, the years are not finite or beyond the
// bound, or the result overflows.
boost::optional<double> present_value(double rate, double years, double amount);
// Years 1, 2, ... up to the term; 0 for a term below one year.
boost::optional<double> present_value_of_series(double rate, double years, double amount);

// One operating load of a pump. The first four fields are the user's; the rest are the
// results of compute.
class CEnergyLoad {
public:
    using resistance_curve = tdr::pump_catalog::calcs::resistance_curve;

    CEnergyLoad() = default;
    CEnergyLoad(const CEnergyLoad&) = default;
    // Copying a load onto another takes the inputs and the curve and leaves the results.
    CEnergyLoad& operator=(const CEnergyLoad& other)
    {
        assign(other);
        return *this;
    }
    // Moves carry everything, so that sorting and erasing keep each load's results with it.
    CEnergyLoad(CEnergyLoad&&) = default;
    CEnergyLoad& operator=(CEnergyLoad&&) = default;

    void assign(const CEnergyLoad& other);

    // Inputs and the very same curve object (or both none).
    bool operator==(const CEnergyLoad& other) const;
    bool operator!=(const CEnergyLoad& other) const { return !(*this == other); }
    // Inputs and curves by value: a copy of the same curve is no change.
    bool compare(const CEnergyLoad& other) const;
    // The greatest flow first in the Energy Cost dialog.
    bool operator>(const CEnergyLoad& other) const { return flow > other.flow; }

    // Shaft power over the typed drive efficiency, else over the one derived from the motor.
    double get_input_power() const;
    // The efficiency get_input_power divides by, in percent; 0 for none.
    double get_applied_drive_efficiency() const;
    // Annual cost: input power in kW times hours times price.
    double get_cost() const;

    bool is_out_of_range() const { return out_of_range; }
    std::uint32_t get_speed() const { return speed; }
    // Horsepower of 746 W.
    double get_shaft_power() const { return power; }
    double get_efficiency() const { return efficiency; }
    double get_head() const { return head; }
    double get_npshr() const { return npshr; }
    // The motor's efficiency at the load's power, in percent; 0 when the user typed one or
    // the configuration has no motor.
    double get_motor_drive_efficiency() const { return motor_drive_efficiency; }

    // Null clears the curve; any other is copied into a new shared object.
    void set_resistance_curve(const resistance_curve* curve);
    bool has_resistance_curve() const { return static_cast<bool>(curve); }
    std::shared_ptr<resistance_curve> get_resistance_curve() const { return curve; }

    // The head the graph draws for the curve at the load's flow, in the user's head unit; 0
    // without a curve, at or below zero, or past the curve's last control point.
    double get_system_head(const Units& units, const CFluid* fluid = nullptr) const;

    // Fills the results for the pump configured with a copy of the options.
    void compute(const std::shared_ptr<tdr::pump_catalog::CPump>& pump,
                 const std::shared_ptr<CPumpSelection>& criteria, bool variable_speed,
                 const tdr::pump_catalog::configuration::options* options);
    // Motor-derived efficiencies are derived again by the next compute.
    void clear_motor_drive_efficiency() { motor_drive_efficiency = 0.0; }

    // User's flow unit.
    double flow = 0.0;
    double hours = 0.0;
    double cost_per_kwh = 0.0;
    // Typed by the user, percent; 0 for none.
    double drive_efficiency = 0.0;

private:
    void clear_results();
    void compute_point(tdr::pump_catalog::CPump& pump, const CPumpSelection& criteria, bool variable_speed,
                       const tdr::pump_catalog::configuration::options& options);

    bool out_of_range = false;
    std::uint32_t speed = 0;
    double power = 0.0;
    double efficiency = 0.0;
    double head = 0.0;
    double npshr = 0.0;
    double motor_drive_efficiency = 0.0;
    std::shared_ptr<resistance_curve> curve;
};

class CLifeCycleCost {
public:
    using pump_ptr = std::shared_ptr<tdr::pump_catalog::CPump>;
    using criteria_ptr = std::shared_ptr<CPumpSelection>;
    using options_ptr = std::shared_ptr<tdr::pump_catalog::configuration::options>;

    CLifeCycleCost() = default;
    CLifeCycleCost(const CLifeCycleCost&) = default;
    CLifeCycleCost& operator=(const CLifeCycleCost& other);

    // Attaches a result: its pump, criteria and a private copy of its options.
    void set_selection(pump_ptr pump, criteria_ptr criteria, const tdr::pump_catalog::configuration::options* options);
    // Stores, appends or (all of flow, hours and price 0) removes a load; the position it
    // went to, 0 after a removal or nothing, -1 for a negative index.
    int set_load(const CEnergyLoad& load, int index);
    // Null past the end.
    const CEnergyLoad* get_load(std::size_t index);
    std::size_t get_load_count() const { return loads.size(); }
    void clear_loads() { loads.clear(); }
    bool any_load_out_of_range() const;
    void clear_load_efficiencies();
    // The criteria's system curves changed.
    void invalidate() { dirty = true; }
    bool is_variable_speed() const { return variable_speed; }
    void set_variable_speed(bool on);
    const tdr::pump_catalog::configuration::options* get_options() const { return options.get(); }
    void recompute();

    // 0 while a load is out of range.
    double get_annual_kwh();
    double get_annual_energy_cost();
    double get_net_rate() const { return (interest_rate - inflation_rate) / 100.0; }
    // Empty while the net rate or the term gives no present value.
    boost::optional<double> get_annual_costs_present_value();
    boost::optional<double> get_one_time_costs() const;
    boost::optional<double> get_total_cost();

    void assign_energy_part(const CLifeCycleCost& other);
    // The eleven financial inputs below are the same.
    bool same_costs(const CLifeCycleCost& other) const;

    double term_years = 0.0;
    double interest_rate = 0.0;
    double inflation_rate = 0.0;
    double initial_investment = 0.0;
    double installation = 0.0;
    double decommissioning = 0.0;
    double other_one_time = 0.0;
    double maintenance = 0.0;
    double operating = 0.0;
    double downtime = 0.0;
    double other_annual = 0.0;

private:
    // The financial inputs, listed once for copying and comparing them.
    template <class Cost>
    static auto cost_inputs(Cost& c)
    {
        return std::tie(c.term_years, c.interest_rate, c.inflation_rate, c.initial_investment, c.installation,
                        c.decommissioning, c.other_one_time, c.maintenance, c.operating, c.downtime, c.other_annual);
    }

    bool dirty = false;
    bool variable_speed = false;
    std::vector<CEnergyLoad> loads;
    pump_ptr pump;
    criteria_ptr criteria;
    options_ptr options;
};
