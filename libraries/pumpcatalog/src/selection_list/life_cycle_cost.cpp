/*
 * Works out what a pump costs to run and own, from a list of loads (flow, hours, price per kWh)
 * and the yearly and one-time costs entered beside them. Each load configures the pump, at its
 * fixed speed or at a speed searched for the load's resistance curve, and keeps head, NPSHR,
 * efficiency and power at its flow. The loads share the pump, criteria and options of the cost
 * object, whose dirty flag says that their results are older than their inputs. The energy totals
 * recompute dirty loads before summing. Discounted sums are optional and come back empty when the
 * rate, the term or the result cannot be used.
 */
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/calcs/resistance_curve.h>
#include <tdr/pumpcatalog/calcs/speed_search.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using tdr::datatables::unit_ids::metres;
using tdr::datatables::unit_ids::us_gpm;

// Loads hold horsepower of 746 W; energy is counted with the same horsepower.
double hp_to_kw(double hp) { return tdr::units::kw.from_base(tdr::units::hp_elec.to_base(hp)); }

// A rate of -1 or less would make the divisor 1 + rate zero or negative. The limit on years also
// bounds the loop in present_value_of_series. Negative years within the limit are accepted.
bool valid_discounting(double rate, double years)
{
    return std::isfinite(rate) && rate > -1.0 && std::isfinite(years) && std::fabs(years) <= max_term_years;
}

// Accepted inputs can still overflow, or divide by a power that has shrunk to 0. Such results
// become none, so no infinity or NaN reaches the totals.
boost::optional<double> finite_or_none(double v)
{
    if (!std::isfinite(v)) return boost::none;
    return v;
}

} // namespace

// Goes negative when the loads add up to more than a year.
double hours_left_in_year(double hours_of_loads)
{
    // Rounding to six decimals removes the residue of adding fractional hours. A residue of
    // -0.0000001 rounds to -0.0, which equals 0, so the return below turns it into a plain 0.0.
    const double left = std::round((hours_per_year - hours_of_loads) * 1e6) / 1e6;
    return left == 0 ? 0.0 : left;
}

// Value today of one amount paid after the given years: 1000 in 2 years at a rate of 0.05 is 1000
// / 1.1025, about 907.03.
boost::optional<double> present_value(double rate, double years, double amount)
{
    if (!valid_discounting(rate, years)) return boost::none;
    // Answered before the division, because 0 divided by a power that underflowed to 0 would be
    // NaN.
    if (amount == 0.0) return 0.0;
    return finite_or_none(amount / std::pow(1.0 + rate, years));
}

// Adds the present value of the same amount paid at the end of each full year: 1000 over 2 years
// at 0.05 gives 952.38 + 907.03, about 1859.41. A part year is not counted, so 2.5 years also
// gives two payments, and a term below 1 gives 0.
boost::optional<double> present_value_of_series(double rate, double years, double amount)
{
    if (!valid_discounting(rate, years)) return boost::none;
    double sum = 0.0;
    for (int i = 1; static_cast<double>(i) <= years; ++i) {
        const auto v = present_value(rate, i, amount);
        if (!v) return boost::none;
        sum += *v;
    }
    // Finite terms can still add up to infinity.
    return finite_or_none(sum);
}

// ---------------------------------------------------------------------------------------------

void CEnergyLoad::assign(const CEnergyLoad& other)
{
    // Copies the inputs only; the results stay those of this load, and the caller has to decide
    // whether they still hold. The curve is shared with the source, which works because
    // set_resistance_curve puts a new object in place rather than changing the old one.
    flow = other.flow;
    hours = other.hours;
    cost_per_kwh = other.cost_per_kwh;
    drive_efficiency = other.drive_efficiency;
    curve = other.curve;
}

// The curve is compared by identity. Loads copied from each other share it and are equal, while
// two curves set separately differ even with the same points; compare() looks at the points.
bool CEnergyLoad::operator==(const CEnergyLoad& other) const
{
    return flow == other.flow && hours == other.hours && cost_per_kwh == other.cost_per_kwh &&
           drive_efficiency == other.drive_efficiency && curve == other.curve;
}

bool CEnergyLoad::compare(const CEnergyLoad& other) const
{
    if (flow != other.flow || hours != other.hours || cost_per_kwh != other.cost_per_kwh ||
        drive_efficiency != other.drive_efficiency || !curve != !other.curve)
        return false;
    // Past the test above both loads have a curve or neither has, so other.curve can be
    // dereferenced here.
    return !curve || curve == other.curve || curve->HasSamePoints(*other.curve);
}

// Percent. A typed value wins, with 0 meaning that none was typed; otherwise it is the motor's
// figure from compute_point, which is 0 when no motor was found.
double CEnergyLoad::get_applied_drive_efficiency() const
{
    return drive_efficiency != 0.0 ? drive_efficiency : motor_drive_efficiency;
}

double CEnergyLoad::get_input_power() const
{
    const double e = get_applied_drive_efficiency();
    // With no known drive efficiency the shaft power is taken as the input power. Otherwise 10 hp
    // at 80 percent draws 10 / 0.8 = 12.5 hp.
    return e == 0.0 ? power : power / (e / 100.0);
}

// For example 12.5 hp is 9.325 kW, so 1000 hours at 0.10 per kWh cost 932.50.
double CEnergyLoad::get_cost() const { return hp_to_kw(get_input_power()) * hours * cost_per_kwh; }

// Keeps a copy, so the caller's curve may change or go away afterwards. Null removes the curve.
void CEnergyLoad::set_resistance_curve(const resistance_curve* c)
{
    curve = c ? std::make_shared<resistance_curve>(*c) : nullptr;
}

// Head the system needs at this load's flow, in the user's unit. A missing curve and a head that
// is not above 0, NaN included, both give 0, which compute_point takes as out of range at variable
// speed.
double CEnergyLoad::get_system_head(const Units& units, const CFluid* fluid) const
{
    if (!curve) return 0.0;
    // Each curve is read in the units its points were made in.
    const double q = units.Convert(FLOW, flow, USER_UNIT, curve->GetFlowUnit(), fluid);
    const double h = tdr::pump_catalog::calcs::src_curve_own_head(*curve, q);
    if (!(h > 0.0)) return 0.0;
    return units.Convert(HEAD, h, curve->GetHeadUnit(), USER_UNIT, fluid);
}

// Touches results only; the flow, hours, price, typed drive efficiency and curve are inputs and
// stay.
void CEnergyLoad::clear_results()
{
    speed = 0;
    power = efficiency = head = npshr = 0.0;
    motor_drive_efficiency = 0.0;
}

void CEnergyLoad::compute(const std::shared_ptr<tdr::pump_catalog::CPump>& pump,
                          const std::shared_ptr<CPumpSelection>& criteria, bool variable_speed,
                          const tdr::pump_catalog::configuration::options* options)
{
    // Cleared first, so that a return before any figure is set leaves zeros and not the figures of
    // an earlier pump.
    clear_results();
    if (!pump || !pump->has_curve_container() || !criteria || !criteria->get_units() || !options) {
        out_of_range = true;
        return;
    }
    // The list and the dialogs ask for every load of every row: a pump the model cannot
    // configure is a load out of range, not a failure of the caller.
    try {
        compute_point(*pump, *criteria, variable_speed, *options);
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string("Energy load not computed: ") + e.what(), __FILE__, __LINE__);
        // The failure may come after speed or head was already stored, so partial results are
        // wiped.
        clear_results();
        out_of_range = true;
    }
}

void CEnergyLoad::compute_point(tdr::pump_catalog::CPump& pump, const CPumpSelection& criteria, bool variable_speed,
                                const tdr::pump_catalog::configuration::options& options)
{
    using namespace tdr::pump_catalog;

    // A pump that cannot change speed, or no flow, gives no figures but no warning either.
    if (variable_speed && pump.get_min_speed().value() == pump.get_max_speed().value()) return;
    if (flow == 0.0) return;

    const Units& units = *criteria.get_units();
    const std::shared_ptr<CFluid> fluid = criteria.get_fluid();
    // The speed search result is written into this clone. The options passed in are shared by all
    // loads of the list and must not take on the speed of one of them.
    const std::unique_ptr<configuration::options> trial = options.clone();
    // The motor is chosen for the options as given, before any change of speed. Without a motor
    // selector there is no motor, and at variable speed that configuration would go unused.
    configured_pump configured;
    if (!variable_speed || trial->motor_selector) configured = pump.make_configured_pump(*trial);

    if (variable_speed) {
        // At variable speed the duty is this load's flow and the head its own resistance curve
        // asks for, not the design point of the criteria.
        const double system_head = get_system_head(units, fluid.get());
        if (system_head == 0.0) {
            out_of_range = true;
            return;
        }
        const search::design_point duty(UnitValue<FLOW>(units.GetUserUnit(FLOW), fluid.get(), flow),
                                        UnitValue<HEAD>(units.GetUserUnit(HEAD), fluid.get(), system_head));
        const auto rpm = configuration::find_best_speed_curve(*trial, duty, pump, criteria.get_static_head(), 0);
        if (!rpm) {
            out_of_range = true;
            return;
        }
        // Options whose curve is not a speed_basis keep the speed they came with.
        if (auto* basis = dynamic_cast<calcs::speed_basis*>(trial->curve.get())) basis->set_rpm(*rpm);
    }

    calcs::get_speed_visitor speed_of;
    trial->accept(speed_of);
    if (speed_of.speed) speed = speed_to_rpm(*speed_of.speed);

    // At fixed speed the options are still those the configured pump was made with.
    calcs::configured_hydraulics reconfigured;
    if (variable_speed) reconfigured = pump.configure(*trial);
    // A reference to one of two locals, both of which live to the end of the function. The motor
    // still comes from the first configuration even when the hydraulics were redone at the new
    // speed.
    const calcs::configured_hydraulics& hydraulics = variable_speed ? reconfigured : configured.hydraulics;
    const double base_flow = units.Convert(FLOW, flow, USER_UNIT, us_gpm, fluid.get());
    const auto point =
        hydraulics.get_point(UnitValue<FLOW>(us_gpm, fluid.get(), base_flow), pump.get_pump_flags(), nullptr);
    if (!point) {
        out_of_range = true;
        return;
    }

    head = units.Convert(HEAD, point->head().value(), metres, USER_UNIT, fluid.get());
    if (const auto n = point->npshr()) npshr = units.Convert(NPSH, n->value(), metres, USER_UNIT, fluid.get());
    efficiency = point->efficiency().value_or(0.0);
    // Missing power counts as 0, which the motor check below rejects as out of range.
    const double watts = point->power() ? point->power()->value() : 0.0;

    // A typed drive efficiency stands for the whole drive; only without one is the motor asked.
    if (drive_efficiency == 0.0 && configured.motor) {
        const int power_unit = units.GetUserUnit(POWER);
        const double rated = configured.motor->get_power_in(power_unit, 1.0).value();
        // Written as a negation so that NaN is rejected too. Power has not been stored yet at this
        // point and stays 0, while head, NPSHR, efficiency and speed keep their values.
        if (!(watts > 0.0) || watts > rated) {
            out_of_range = true;
            return;
        }
        motor_drive_efficiency =
            configured.motor->efficiency_at_power(power_unit, power_quantity::from_value(watts));
    }

    // Kept in the horsepower that hp_to_kw expects.
    power = tdr::units::hp_elec.from_base(watts);
    out_of_range = false;
}

// ---------------------------------------------------------------------------------------------

CLifeCycleCost& CLifeCycleCost::operator=(const CLifeCycleCost& other)
{
    if (this == &other) return *this;
    assign_energy_part(other);
    // Goes through the same cost_inputs that same_costs compares, so the costs copied and the
    // costs compared stay the same set.
    cost_inputs(*this) = cost_inputs(other);
    return *this;
}

bool CLifeCycleCost::same_costs(const CLifeCycleCost& other) const { return cost_inputs(*this) == cost_inputs(other); }

// Takes over loads, pump, criteria and options while keeping what is already computed. With 3
// loads here and 5 in the source, the first 3 receive the inputs only and the other 2 are copied
// from the source. The stale test has to run before the members it reads are overwritten at the
// end.
void CLifeCycleCost::assign_energy_part(const CLifeCycleCost& other)
{
    if (this == &other) return;
    // Loads already here keep their own results: those are only valid when nothing they were
    // computed from differs from the source.
    bool stale = dirty || variable_speed != other.variable_speed || pump != other.pump ||
                 criteria != other.criteria || options != other.options;
    const std::size_t common = std::min(loads.size(), other.loads.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared before assign, which makes the two loads alike.
        if (loads[i] != other.loads[i]) stale = true;
        loads[i].assign(other.loads[i]);
    }
    loads.erase(loads.begin() + static_cast<std::ptrdiff_t>(common), loads.end());
    for (std::size_t i = common; i < other.loads.size(); ++i) loads.push_back(CEnergyLoad(other.loads[i]));

    // Loads copied from the source are as current as the source says. Staleness matters only for
    // loads that were here before, so it is ignored when there were none in common.
    dirty = other.dirty || (stale && common > 0);
    variable_speed = other.variable_speed;
    pump = other.pump;
    criteria = other.criteria;
    options = other.options;
}

void CLifeCycleCost::set_selection(pump_ptr new_pump, criteria_ptr new_criteria,
                                   const tdr::pump_catalog::configuration::options* result_options)
{
    pump = std::move(new_pump);
    criteria = std::move(new_criteria);
    // Every call makes a new clone, so assign_energy_part, which compares the pointers, sees
    // options from two calls as different even when their contents match.
    options = result_options ? options_ptr(result_options->clone()) : nullptr;
    dirty = true;
    // Without a new pump nothing is recomputed, and the old motor's percentage would otherwise
    // still count in get_input_power.
    clear_load_efficiencies();
    if (pump) recompute();
}

// Replaces, appends or removes one load and returns its position. An index past the end appends at
// the end: with 2 loads, index 7 stores the load at 2 and returns 2. Removing a load, or giving an
// empty one past the end, returns 0, and a negative index returns -1.
int CLifeCycleCost::set_load(const CEnergyLoad& load, int index)
{
    // A negative position would be written before the first load.
    if (index < 0) return -1;
    // A load with only a drive efficiency or a curve counts as empty.
    const bool given = load.flow != 0.0 || load.hours != 0.0 || load.cost_per_kwh != 0.0;
    const auto at = static_cast<std::size_t>(index);
    if (at < loads.size()) {
        if (!given) {
            // The remaining loads move down one place. Their results do not depend on the removed
            // one, so nothing is marked dirty.
            loads.erase(loads.begin() + index);
            return 0;
        }
        dirty = true;
        loads[at].assign(load);
        return index;
    }
    if (!given) return 0;
    dirty = true;
    loads.push_back(CEnergyLoad(load));
    return static_cast<int>(loads.size()) - 1;
}

// Brings results up to date first. The pointer refers into the vector, so it holds only until
// loads are added or removed; past the end it is null.
const CEnergyLoad* CLifeCycleCost::get_load(std::size_t index)
{
    if (pump) recompute();
    return index < loads.size() ? &loads[index] : nullptr;
}

bool CLifeCycleCost::any_load_out_of_range() const
{
    for (const auto& load : loads)
        if (load.is_out_of_range()) return true;
    return false;
}

void CLifeCycleCost::clear_load_efficiencies()
{
    for (auto& load : loads) load.clear_motor_drive_efficiency();
}

void CLifeCycleCost::set_variable_speed(bool on)
{
    if (on == variable_speed) return;
    variable_speed = on;
    dirty = true;
    clear_load_efficiencies();
}

void CLifeCycleCost::recompute()
{
    // Without a pump the flag stays raised, so the loads are computed once one is set. A load that
    // fails is marked out of range and not tried again until an input changes.
    if (!dirty || !pump) return;
    for (auto& load : loads) load.compute(pump, criteria, variable_speed, options.get());
    dirty = false;
}

// One load out of range makes the whole total 0 rather than a partial sum; get_annual_energy_cost
// does the same.
double CLifeCycleCost::get_annual_kwh()
{
    recompute();
    if (any_load_out_of_range()) return 0.0;
    double hp_hours = 0.0;
    for (const auto& load : loads) hp_hours += load.get_input_power() * load.hours;
    // Rounded down once, after the sum: 12.5 hp over 100.5 hours is 1256.25 hp hours, 937.16 kWh,
    // shown as 937.
    return std::floor(hp_to_kw(hp_hours));
}

double CLifeCycleCost::get_annual_energy_cost()
{
    recompute();
    if (any_load_out_of_range()) return 0.0;
    double sum = 0.0;
    for (const auto& load : loads) sum += load.get_cost();
    // Two loads costing 10.6 each give 21, where rounding each one first would give 20.
    return std::floor(sum);
}

boost::optional<double> CLifeCycleCost::get_annual_costs_present_value()
{
    // The energy cost is already a whole number here, and 0 when a load is out of range; the other
    // yearly costs count either way.
    const double annual = get_annual_energy_cost() + maintenance + operating + downtime + other_annual;
    const auto pv = present_value_of_series(get_net_rate(), term_years, annual);
    if (!pv) return boost::none;
    return std::floor(*pv);
}

// Installation and initial investment are paid at the start and are not discounted; the other two
// fall at the end of the term. With 25000 at the start and 1000 after 10 years at 0.05, the result
// is 25000 + 613.91, cut to 25613.
boost::optional<double> CLifeCycleCost::get_one_time_costs() const
{
    const auto pv = present_value(get_net_rate(), term_years, decommissioning + other_one_time);
    if (!pv) return boost::none;
    return std::floor(installation + initial_investment + *pv);
}

boost::optional<double> CLifeCycleCost::get_total_cost()
{
    const auto annual = get_annual_costs_present_value();
    const auto one_time = get_one_time_costs();
    // Half a total would look like a real one, so either part missing gives none. Both parts are
    // already whole numbers.
    if (!annual || !one_time) return boost::none;
    return *annual + *one_time;
}
