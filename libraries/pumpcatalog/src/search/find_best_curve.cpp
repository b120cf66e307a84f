#include <tdr/pumpcatalog/search/find_best_curve.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/speed_search.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/pumps/trim_heads.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr {
namespace pump_catalog {
namespace configuration {

namespace {

using datatables::unit_ids::cubic_metres_per_second;
using datatables::unit_ids::feet;
using datatables::unit_ids::metres;

const char* const source = "find_best_curve";
// A largest trim this far short of the duty head still counts as meeting it.
constexpr double head_allowance_m = 0.0002;

void log_failure(const char* message, int line) { utility::log_error(message, source, line); }

template <class T>
std::shared_ptr<calcs::curve_basis> clone_of(const T& basis)
{
    return basis.shared_clone();
}

bool same_trim(const UnitValue<LENGTH>& a, const UnitValue<LENGTH>& b)
{
    const double x = a.value(), y = b.value_in(a.unit());
    const double larger = std::max(std::fabs(x), std::fabs(y));
    return larger < 1e-9 || std::fabs(x - y) <= 1e-5 * larger;
}

// The first index of [from, size) whose trial fails `passes`'s opposite: with `ordered`, a
// binary search that takes the passing ones as a prefix; otherwise a scan.
template <class Pred>
std::size_t first_where(std::size_t from, std::size_t size, bool ordered, Pred pred)
{
    if (!ordered) {
        for (std::size_t i = from; i < size; ++i)
            if (pred(i)) return i;
        return size;
    }
    std::size_t lo = from, hi = size;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// What one search of trims works on.
struct trim_search {
    const options& caller;
    const search::design_point& duty;
    const CPump& pump;
    const std::vector<UnitValue<LENGTH>>& trims;
    const boost::optional<double>& near_miss;
    options& trial;
    calcs::diameter_basis& basis;
    // Where each trial is configured, over the one before; of a trial, only the curve holds.
    calcs::configured_hydraulics& configured;
    // The trials' heads read without configuring them; null where the configuration changes heads
    // after generating the curve, and for a basis other than the trial set's own curve.
    pumps::trim_heads* heads;

    flow_quantity duty_flow() const
    {
        return flow_quantity::from_value(duty.flow.value_in_fluid(cubic_metres_per_second, caller.fluid.get()));
    }
    double duty_head_m() const { return duty.head.value_in_fluid(metres, caller.fluid.get()); }

    // The outcome of a trim whose configured curve has points or none and this head at the duty
    // flow: +1 meets the duty point, 0 does not, -1 the duty flow lies outside the curve.
    int judge(const pumps::trim_heads::reading& r, const trim_trial& t) const
    {
        if (!r.has_points) return 0;
        if (!r.head) return -1;
        double available = r.head->value();
        double required = duty_head_m();
        if (t.allowance)
            available += head_allowance_m;
        else if (near_miss && same_trim(t.diameter, trims.back()))
            apply_near_miss(*near_miss, required);
        return available < required ? 0 : 1;
    }
    // The curve of hydraulics configured with a trim.
    pumps::trim_heads::reading read(const calcs::configured_hydraulics& h) const
    {
        return {h.curve.size() != 0, h.curve.head_at_flow(duty_flow(), false, false)};
    }
    // A trim's configured curve at the duty flow, read without configuring the trim where the
    // pump can.
    pumps::trim_heads::reading read_trim(const UnitValue<LENGTH>& diameter) const
    {
        basis.set_diameter(diameter);
        if (heads)
            if (const auto r = heads->read(*trial.curve, duty_flow())) return *r;
        pump.configure_curve(trial, configured);
        return read(configured);
    }
    // A power limit above 0 holds the trim's power at minimum flow to it, which only the whole
    // configuration tells.
    bool passes(std::size_t i, double power_limit_hp = 0.0) const
    {
        const trim_trial t{trims[i], false};
        if (power_limit_hp <= 0.0) return judge(read_trim(t.diameter), t) == 1;
        basis.set_diameter(t.diameter);
        pump.configure(trial, configured);
        if (configured.curve.size() == 0) return false;
        const auto point = configured.get_point(configured.get_min_flow(), pump.get_pump_flags(), nullptr);
        if (point && point->power() && units::hp_elec.from_base(point->power()->value()) > power_limit_hp)
            return false;
        return judge(read(configured), t) == 1;
    }
};

bool ascending_ends(const std::vector<UnitValue<LENGTH>>& trims)
{
    return !(trims.front().value() > trims.back().value_in(trims.front().unit()));
}

calcs::DiameterCurveType* diameter_basis_of(options& o, int stage_kind)
{
    if (stage_kind == low_npsh_stage)
        if (auto* low = dynamic_cast<low_npsh_multi_stage_options*>(&o))
            if (auto* d = dynamic_cast<calcs::DiameterCurveType*>(low->low_npsh_impeller_curve.get())) return d;
    return dynamic_cast<calcs::DiameterCurveType*>(o.curve.get());
}

// One common head unit for the comparisons that take no fluid.
double feet_of(const UnitValue<HEAD>& head) { return head.value_in(feet); }

} // namespace

void apply_near_miss(double percentage, double& required_head)
{
    if (percentage < 0.0)
        log_failure("Near miss value < 0.", __LINE__);
    else if (percentage > 0.0)
        required_head *= 1.0 - percentage / 100.0;
}

bool curves_in_runout_order(const std::vector<calcs::performance_curve>& curves)
{
    // An empty curve runs out at 0.
    double previous = -std::numeric_limits<double>::infinity();
    for (const auto& c : curves) {
        const double runout = c.size() == 0 ? 0.0 : c.last().flow().value();
        if (runout < previous) return false;
        previous = runout;
    }
    return true;
}

boost::optional<UnitValue<LENGTH>> find_best_diameter_curve(const options& o, const search::design_point& duty,
                                                            const CPump& pump,
                                                            const std::vector<UnitValue<LENGTH>>& trims,
                                                            const boost::optional<double>& near_miss,
                                                            bool motor_limited, int stage_kind)
{
    // Once the largest trim's curve and the published curves' order are read from it, the trials
    // configure into its storage.
    calcs::configured_hydraulics base = pump.configure(*o.clone());
    if (base.curve.size() == 0) return boost::none;
    const std::unique_ptr<options> trial = o.clone();
    calcs::DiameterCurveType* basis = diameter_basis_of(*trial, stage_kind);
    if (!basis) {
        log_failure("Must have a diameter curve.", __LINE__);
        return boost::none;
    }
    if (trims.empty()) {
        log_failure("Must have a range of diameters.", __LINE__);
        return boost::none;
    }
    if (!ascending_ends(trims)) {
        log_failure("Curves must be in ascending order.", __LINE__);
        return boost::none;
    }
    // Read before any trial configures into base's storage.
    const bool ordered = curves_in_runout_order(base.hydraulics.Curves);
    trim_search search{o, duty, pump, trims, near_miss, *trial, *basis, base, nullptr};
    std::unique_ptr<pumps::trim_heads> heads;
    const auto read_heads = [&] {
        if (static_cast<calcs::curve_basis*>(basis) != trial->curve.get()) return;
        heads = pump.trim_heads_of(*trial);
        search.heads = heads.get();
    };
    const UnitValue<LENGTH>& largest = trims.back();
    const std::size_t n = trims.size();
    // The option set mostly carries the largest trim already: its configuration is then the
    // one just made, and the other trims' heads are prepared only when the search goes on to them.
    const UnitValue<LENGTH> own = basis->get_diameter();
    const bool base_is_largest = own.unit() == largest.unit() && own.value() == largest.value();
    if (!base_is_largest) read_heads();
    const pumps::trim_heads::reading top = base_is_largest ? search.read(base) : search.read_trim(largest);
    const int r = search.judge(top, {largest, false});
    if (r == 0) {
        if (search.judge(top, {largest, true}) == 1) return largest;
        return boost::none;
    }
    if (base_is_largest) read_heads();

    // The first trim that meets the duty point: a binary search that takes the trims before it
    // as failing and those from it on as passing where the run-outs ascend, a scan from the
    // smallest otherwise. Passing need not grow with the trim (a middle trim's curve may run out
    // early or lie below a smaller one's), so the two may answer differently.
    // The largest trim's outcome is known.
    const std::size_t found =
        first_where(0, n, ordered, [&](std::size_t i) { return i + 1 == n ? r == 1 : search.passes(i); });
    if (found == n) return boost::none;

    if (motor_limited && trims[found].value() < largest.value_in(trims[found].unit())) {
        // The whole option set, stages included, so that the motor is the one of this configuration.
        const std::unique_ptr<options> sized = o.clone();
        if (auto* d = dynamic_cast<calcs::DiameterCurveType*>(sized->curve.get())) {
            d->set_diameter(trims[found]);
            const auto motor = const_cast<CPump&>(pump).make_configured_pump(*sized).motor;
            if (motor) {
                const double limit = motor->get_hp();
                const std::size_t first_too_big = first_where(found, trims.size(), ordered, [&](std::size_t i) {
                    return !search.passes(i, limit);
                });
                if (first_too_big != found) return trims[first_too_big - 1];
            }
        }
    }
    return trims[found];
}

boost::optional<UnitValue<LENGTH>> find_full_diameter_curve(const options& o, const search::design_point& duty,
                                                            const CPump& pump,
                                                            const std::vector<UnitValue<LENGTH>>& trims,
                                                            const boost::optional<double>& near_miss)
{
    const calcs::performance_curve base = pump.configured_curve(*o.clone());
    const std::unique_ptr<options> trial = o.clone();
    auto* basis = dynamic_cast<calcs::DiameterCurveType*>(trial->curve.get());
    if (!basis) {
        log_failure("Must have a diameter curve.", __LINE__);
        return boost::none;
    }
    if (trims.empty()) {
        log_failure("Must have range of diameters.", __LINE__);
        return boost::none;
    }
    if (!ascending_ends(trims)) {
        log_failure("Curves must be in ascending order of trim.", __LINE__);
        return boost::none;
    }
    if (base.size() == 0) return boost::none;
    const UnitValue<LENGTH>& largest = trims.back();
    basis->set_diameter(largest);
    const calcs::performance_curve curve = pump.configured_curve(*trial);
    if (curve.size() == 0) return boost::none;
    const CFluid* fluid = o.fluid.get();
    const auto head = curve.head_at_flow(
        flow_quantity::from_value(duty.flow.value_in_fluid(cubic_metres_per_second, fluid)), false, false);
    if (!head) return boost::none;
    double required = duty.head.value_in_fluid(metres, fluid);
    if (near_miss) apply_near_miss(*near_miss, required);
    if (head->value() >= required) return largest;
    return boost::none;
}

boost::optional<UnitValue<PRESSURE>> find_best_air_pressure_curve(const options& o, const search::design_point& duty,
                                                                  const CPump& pump,
                                                                  std::vector<UnitValue<PRESSURE>> pressures)
{
    const std::unique_ptr<options> trial = o.clone();
    auto* basis = dynamic_cast<calcs::AirPressureCurveType*>(trial->curve.get());
    if (!basis) {
        log_failure("Must have a curve that supports pressure.", __LINE__);
        return boost::none;
    }
    if (pressures.empty()) {
        log_failure("Must have a pressure range.", __LINE__);
        return boost::none;
    }
    if (pressures.front().value() > pressures.back().value()) std::reverse(pressures.begin(), pressures.end());
    const CFluid* fluid = o.fluid.get();
    const double wanted = duty.head.value_in_fluid(feet, fluid);
    // Each trial configures into the storage of the one before.
    calcs::configured_hydraulics h;
    const std::size_t found = first_where(0, pressures.size(), true, [&](std::size_t i) {
        basis->set_air_pressure(pressures[i]);
        pump.configure_curve(*trial, h);
        const auto head = h.curve.head_at(duty.flow, false, false);
        return head && head->value_in_fluid(feet, fluid) > wanted;
    });
    if (found == pressures.size()) return boost::none;
    return pressures[found];
}

find_best_curve::find_best_curve(bool us_units, const CPump* pump, search::design_point duty,
                                 const options* base_options, boost::optional<double> near_miss,
                                 UnitValue<HEAD> static_head, bool speed_adjusted, int impeller_constraints,
                                 int overspeed_percent, int stage_kind)
    : us_units(us_units),
      pump(pump),
      duty(std::move(duty)),
      base_options(base_options),
      near_miss(near_miss),
      static_head(std::move(static_head)),
      speed_adjusted(speed_adjusted),
      impeller_constraints(impeller_constraints),
      overspeed_percent(overspeed_percent),
      stage_kind(stage_kind)
{
}

void find_best_curve::visit(const calcs::DiameterCurveType& visited)
{
    const auto copy = clone_of(visited);
    auto& diameter = dynamic_cast<calcs::diameter_basis&>(*copy);

    const CPump* owner = pump;
    std::shared_ptr<CPump> low_npsh_pump;
    if (stage_kind == low_npsh_stage) {
        const auto* low = dynamic_cast<const low_npsh_multi_stage_options*>(base_options);
        if (low) low_npsh_pump = pump->get_low_npsh_pump(low->low_npsh_pump_guid);
        if (!low_npsh_pump) {
            log_failure("The low NPSH stage needs a low NPSH option set and its pump.", __LINE__);
            return;
        }
        owner = low_npsh_pump.get();
    }
    const auto* container = dynamic_cast<const pumps::diameter_curve_container*>(&owner->get_curves());
    if (!container) {
        log_failure("Must have a diameter curve container.", __LINE__);
        return;
    }
    std::vector<UnitValue<LENGTH>> trims = container->trims(us_units);
    std::reverse(trims.begin(), trims.end());

    const auto found =
        impeller_constraints == full_impeller_only
            ? find_full_diameter_curve(*base_options, duty, *pump, trims, near_miss)
            : find_best_diameter_curve(*base_options, duty, *pump, trims, near_miss,
                                       impeller_constraints == motor_limited_trim, stage_kind);
    if (found) {
        diameter.set_diameter(*found);
        result = copy;
        return;
    }
    if (!speed_adjusted || trims.empty()) return;
    const auto& curves = container->get_hydraulics().Curves;
    if (curves.empty()) return;
    if (overspeed_percent != 0) {
        const auto head = curves.front().head_at(duty.flow, false, false);
        if (head && feet_of(duty.head) > feet_of(*head)) {
            diameter.set_diameter(trims.back());
            result = copy;
            return;
        }
    }
    if (impeller_constraints != full_impeller_only) {
        const auto head = curves.back().head_at(duty.flow, false, false);
        if (head && feet_of(*head) > feet_of(duty.head)) {
            diameter.set_diameter(trims.front());
            result = copy;
        }
    }
}

void find_best_curve::visit(const calcs::SpeedCurveType& visited)
{
    const auto copy = clone_of(visited);
    auto& speed = dynamic_cast<calcs::speed_basis&>(*copy);
    const auto s = find_best_speed_curve(*base_options, duty, *pump, static_head, overspeed_percent);
    if (s)
        speed.set_rpm(*s);
    else
        speed.set_speed(pump->get_max_speed());
    result = copy;
}

void find_best_curve::visit(const calcs::LabelCurveType&)
{
    const std::unique_ptr<options> trial = base_options->clone();
    const calcs::configured_hydraulics configured = pump->configure(*trial);
    for (const calcs::performance_curve& c : configured.hydraulics.Curves) {
        const auto head = c.head_at(duty.flow, false, false);
        if (!head || feet_of(*head) < feet_of(duty.head)) continue;
        if (!c.get_basis()) return;
        const std::shared_ptr<calcs::curve_basis> chosen(c.get_basis()->clone());
        if (pump->circulator_mode == CPump::fixed_speed) {
            const auto s = find_best_speed(*trial, duty, *pump, overspeed_percent, 0, false);
            if (auto* speed = dynamic_cast<calcs::speed_basis*>(chosen.get()); s && speed)
                speed->set_speed(speed_quantity::from_value(units::rpm.to_base(static_cast<double>(*s))));
        }
        result = chosen;
        return;
    }
}

void find_best_curve::visit(const calcs::AirPressureCurveType& visited)
{
    const auto copy = clone_of(visited);
    auto& air = dynamic_cast<calcs::AirPressureCurveType&>(*copy);
    const auto* container = dynamic_cast<const pumps::air_pressure_curve_container*>(&pump->get_curves());
    if (!container) return;
    const std::vector<UnitValue<PRESSURE>> pressures = container->air_pressure_steps(us_units ? 0 : 2);
    if (const auto found = find_best_air_pressure_curve(*base_options, duty, *pump, pressures)) {
        air.set_air_pressure(*found);
        result = copy;
        return;
    }
    const auto& curves = container->get_hydraulics().Curves;
    if (curves.empty() || pressures.empty()) return;
    const auto head = curves.back().head_at(duty.flow, false, false);
    if (head && feet_of(duty.head) > feet_of(*head)) {
        air.set_air_pressure(pressures.back());
        result = copy;
    }
}

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr
