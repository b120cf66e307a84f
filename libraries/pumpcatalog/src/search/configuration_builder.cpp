/*
 * Turns one pump and the search criteria into option sets ready to be configured, and collects
 * them in configurations_. A visit fills a set from the criteria, takes a starting curve basis
 * from the pump's catalogue and, for most pump kinds, has that basis fitted to the design point
 * before the set is stored. The automatic builder estimates the stage count and may add a second
 * configuration that falls slightly short of the wanted head. The manual builder keeps the given
 * stage count and can store the unfitted set when nothing fits. Common options and the starting
 * basis must be in place before make_options and the fit, which work from them.
 */
#include <tdr/pumpcatalog/search/configuration_builder.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/find_best_curve.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/logging.h>

#include <cmath>

namespace tdr {
namespace pump_catalog {
namespace configuration {

namespace {

using datatables::unit_ids::cubic_metres_per_second;
using datatables::unit_ids::feet;
using datatables::unit_ids::inch;
using datatables::unit_ids::metres;
using datatables::unit_ids::millimetre;

constexpr double metres_per_foot = 0.3048;

// Null for a pump without a curve container, so whoever uses the basis has to test it first, as
// fitted_basis does.
std::shared_ptr<calcs::curve_basis> first_basis(const CPump& pump)
{
    return pump.has_curve_container() ? pump.get_curves().make_basis() : nullptr;
}

// Returns its own list, empty without a curve container. Callers that keep raw basis pointers from
// it must hold the list in a local for as long as they use them.
std::vector<calcs::performance_curve> catalog_curves(const CPump& pump)
{
    if (!pump.has_curve_container()) return {};
    return pump.get_curves().get_hydraulics().Curves;
}

// The configured head in metres at the design flow, without extrapolation.
boost::optional<double> head_at_design_flow(const CPump& pump, const options& o, const search::design_point& duty)
{
    const auto flow = flow_quantity::from_value(duty.flow.value_in_fluid(cubic_metres_per_second, o.fluid.get()));
    const auto head = pump.configured_curve(o).head_at_flow(flow, false, false);
    // No head at this flow means the duty lies off the curve; tolerance_alternative then drops the
    // candidate.
    if (!head) return boost::none;
    return head->value();
}

} // namespace

// The criteria are kept by address, so they must outlive the builder. The tolerance is a
// percentage of the wanted head, and 0 turns the tolerance alternatives off.
configuration_builder_base::configuration_builder_base(const CPumpSelection& criteria,
                                                       std::shared_ptr<coupling_selector> couplings,
                                                       std::shared_ptr<motors::motor_selector_factory> motors,
                                                       int head_tolerance)
    : criteria(&criteria),
      coupling_selector_(std::move(couplings)),
      motor_selector_factory(std::move(motors)),
      design_point(criteria.get_design_point()),
      head_tolerance(head_tolerance)
{
}

// Criteria without units count as US, in step with pressure_unit, which then answers psi.
bool configuration_builder_base::us_units() const
{
    const auto units = criteria->get_units();
    return !units || units->IsUS();
}

int configuration_builder_base::pressure_unit() const
{
    const auto units = criteria->get_units();
    return units ? units->GetUserUnit(PRESSURE) : datatables::unit_ids::psi;
}

void configuration_builder_base::fill_common_options(options& o) const
{
    o.fluid = criteria->get_fluid();
    o.trim_in_inches = us_units();
    o.corrections = criteria->get_corrections();
    // Each option set gets its own clone instead of sharing the builder's factory; without a
    // factory the set has no selector.
    o.motor_selector = motor_selector_factory ? motor_selector_factory->clone() : nullptr;
}

void configuration_builder_base::setup_stage_options(simple_multi_stage_options& o, const CPump& pump,
                                                     int stages) const
{
    o.curve = first_basis(pump);
    o.set_stages(stages);
    o.casing_material = pump.materials.get_casing(criteria->casing_material, true);
    o.impeller_material = pump.materials.get_impeller(criteria->impeller_material, true);
    // A missing setting depth becomes 0 m, which later adds nothing to the total head the stages
    // must give.
    o.well.setting_depth =
        criteria->setting_depth ? criteria->setting_depth->base_value() : length_quantity::from_value(0.0);
    // A well open to the air: the column losses need a real suction pressure, and 0 would
    // make every vertical turbine with full geometry fail.
    o.well.suction_pressure = criteria->suction_pressure ? criteria->suction_pressure->base_value()
                                                         : o.atmospheric_pressure;
}

void configuration_builder_base::set_first_curve_basis(options& o, const CPump& pump) const
{
    o.curve = first_basis(pump);
}

// Fits the set's basis by double dispatch: accept calls the find_best_curve overload for the basis
// type, which leaves its answer in result. Null means nothing fits, and callers then add no
// configuration. A speed basis is the exception: it falls back to the pump's maximum speed, so it
// gives a result even when no speed meets the duty.
std::shared_ptr<calcs::curve_basis> configuration_builder_base::fitted_basis(const CPump& pump, const options& o,
                                                                             int stage_kind) const
{
    if (!design_point || !o.curve) return nullptr;
    find_best_curve fit(us_units(), &pump, *design_point, &o, criteria->get_near_miss_percent(),
                        criteria->get_static_head(), criteria->is_speed_adjusted_search(),
                        criteria->get_impeller_constraints(), criteria->get_overspeed_percentage(), stage_kind);
    o.curve->accept(fit);
    return fit.result;
}

// Stores o with its air pressure set, or adds nothing if a check fails, no design point exists or
// no pressure is enough. It reports no outcome, so a caller that needs one has to compare the size
// of configurations_ before and after.
void configuration_builder_base::add_air_operated_configuration(const CPump& pump, options_ptr o)
{
    if (!pump.has_curve_container() || pump.get_curve_type() != 'A') {
        utility::log_error("Must have air pressure curve type for AODD pump configuration.",
                           "configuration_builder_base", __LINE__);
        return;
    }
    // The basis belongs to o, so setting the pressure further down changes the very set that is
    // stored.
    auto* basis = o ? dynamic_cast<calcs::AirPressureCurveType*>(o->curve.get()) : nullptr;
    if (!basis) {
        utility::log_error("Must have valid air pressure curve for AODD pump configuration.",
                           "configuration_builder_base", __LINE__);
        return;
    }
    if (!design_point) return;
    const auto pressures =
        pumps::air_pressure_curve_container::air_pressure_steps(pressure_unit(), catalog_curves(pump));
    // Finds the lowest step whose head at the design flow is strictly above the wanted head. If
    // four rising steps give 90, 140, 190 and 240 ft and 140 ft is wanted, the third is chosen,
    // since an equal head does not count.
    const auto p = find_best_air_pressure_curve(*o, *design_point, pump, pressures);
    if (!p) return;
    basis->set_air_pressure(*p);
    configurations_.push_back(std::move(o));
}

// Adds one configuration with no fit to the design point; just the available NPSH is carried into
// the basis. A pump whose basis has no NPSH is handled as an ordinary pump.
void configuration_builder_base::visit(const pumps::regenerative_turbine& pump)
{
    const std::shared_ptr<calcs::curve_basis> b = first_basis(pump);
    auto* npsh = dynamic_cast<calcs::NPSHCurveType*>(b.get());
    if (!npsh) {
        // The cast selects the CPump overload. Without it the call would resolve to this same
        // method and recurse without end.
        visit(static_cast<const CPump&>(pump));
        return;
    }
    const UnitValue<HEAD>& available = criteria->get_npsh_available().get_npsha();
    // Lowers the basis to the available NPSH but never raises it, and 0 counts as not given. With
    // 12 ft available, a basis of 20 ft becomes 12 ft, while one of 8 ft stays as it is.
    if (available.value() != 0.0 && !(npsh->get_NPSHa().value_in(feet) < available.value_in(feet)))
        npsh->set_NPSHa(UnitValue<NPSH>(available.unit(), available.value()));
    auto o = std::make_shared<options>();
    o->curve = b;
    fill_common_options(*o);
    configurations_.push_back(std::move(o));
}

// The set that goes on is the one make_options returns, not o, so the common options and the basis
// must be filled in before that call. Without a design point nothing is added.
void configuration_builder::visit(const AODD_Pump& pump)
{
    auto o = std::make_shared<options>();
    fill_common_options(*o);
    set_first_curve_basis(*o, pump);
    add_air_operated_configuration(pump, pump.make_options(*o));
}

// Works out the total head, estimates the stages needed and fits a configuration at that count. If
// a coupling selector applies, it instead tries each count from the estimate up to the pump's
// maximum with every coupling selected for it. Nothing is added without a design point or when
// make_options yields a set that is not a multi-stage one.
void configuration_builder::add_standard_configurations(const CPump& pump)
{
    if (!design_point) return;
    simple_multi_stage_options o;
    fill_common_options(o);
    setup_stage_options(o, pump, 1);
    if (criteria->discharge_cv) o.discharge_coefficient = dimensionless_quantity::from_value(*criteria->discharge_cv);
    const options_ptr made = pump.make_options(o);
    const auto q = std::dynamic_pointer_cast<simple_multi_stage_options>(made);
    if (!q) return;

    // The stages must also lift the liquid from the setting depth, which is held in metres. A duty
    // of 200 ft with a depth of 30.48 m asks for 200 + 100 = 300 ft.
    const double total_head_ft =
        design_point->head.value_in_fluid(feet, q->fluid.get()) + q->well.setting_depth.value() / metres_per_foot;
    // A pump of one stage count needs no one-stage curve to estimate it: the search's most
    // common case saves a configuration.
    const int start = pump.has_fixed_stages()
                          ? static_cast<int>(pump.get_max_stages())
                          : estimate_stage_count(pump, design_point->flow, total_head_ft, pump.configured_curve(*q));

    if (coupling_selector_ && coupling_selector_->applies(*criteria)) {
        for (int n = start; n <= static_cast<int>(pump.get_max_stages()); ++n) {
            q->set_stages(n);
            // Couplings are selected again for each stage count, because the configuration they
            // are chosen for changes with it.
            const coupling_list couplings = coupling_selector_->select(pump.configure(*q), *criteria, pump);
            for (const auto& c : couplings) {
                // The same q serves every trial. This works because add_fitted_configuration
                // stores a clone, so later stage counts and couplings do not reach sets already
                // added.
                q->coupling = c;
                add_fitted_configuration(pump, q);
            }
        }
        return;
    }
    q->set_stages(start);
    add_fitted_configuration(pump, q);
}

// Finds the smallest stage count whose derated head exceeds the total head, kept within the pump's
// minimum and maximum. It is an estimate from a single-stage curve at one flow; the later fit
// decides whether the pump really meets the duty.
int configuration_builder::estimate_stage_count(const CPump& pump, const UnitValue<FLOW>& design_flow,
                                                double total_head_ft,
                                                const calcs::performance_curve& one_stage) const
{
    const int lo = static_cast<int>(pump.get_min_stages());
    const int hi = static_cast<int>(pump.get_max_stages());
    if (hi == 1) return 1;
    if (hi == lo) return hi;
    if (one_stage.size() == 0) return lo;

    const CFluid* fluid = criteria->get_fluid().get();
    const auto flow = flow_quantity::from_value(design_flow.value_in_fluid(cubic_metres_per_second, fluid));
    const auto at_flow = one_stage.head_at_flow(flow, false, false);
    // If the curve gives no head at the design flow, the head of its last point stands in, so that
    // an estimate is still possible.
    double h = (at_flow ? at_flow->value() : one_stage.last().head().value()) / metres_per_foot;
    // Takes the one-stage derate back out, because the loop below applies the derate of each count
    // itself. With a derate of -5 percent, 47.5 ft becomes 47.5 / 0.95 = 50 ft.
    if (const auto derate = pump.get_stage_head_derate(1)) h /= 1.0 + *derate / 100.0;
    // A stage that gives no head at the design flow: no stage count helps, so the fit decides
    // at the most stages.
    if (!(h > 0.0)) return hi;

    const double ratio = std::ceil(total_head_ft / h);
    // The ratio is compared as a double before the cast, since a tiny stage head could give a
    // value too large for an int. Above the maximum, n starts at hi + 1, which skips the loop and
    // ends as hi.
    int n = ratio > hi ? hi + 1 : ratio < lo ? lo : static_cast<int>(ratio);
    // Adds stages until the derated head is strictly above the need. For 300 ft at 50 ft a stage,
    // n starts at 6; with -5 percent at each count, 6 stages give 285 ft and 7 give 332.5 ft, so 7
    // is returned. A count of 1 is not tested here.
    while (n >= 2 && n <= hi) {
        const double d = pump.get_stage_head_derate(static_cast<unsigned>(n)).value_or(0.0);
        if (n * h * (1.0 + d / 100.0) > total_head_ft) break;
        ++n;
    }
    return n < lo ? lo : n > hi ? hi : n;
}

// Stores the fitted set and, with a tolerance, at most one cheaper neighbour right after it. When
// nothing fits, neither is added.
void configuration_builder::add_fitted_configuration(const CPump& pump, const options_ptr& o)
{
    const auto fitted = fitted_basis(pump, *o, ordinary_stage);
    if (!fitted) return;
    options_ptr c = o->clone();
    // The fitted basis goes into a clone, so o keeps its starting basis for the caller's next
    // coupling or stage count.
    c->curve = fitted;
    configurations_.push_back(c);
    if (head_tolerance == 0) return;
    options_ptr alternative;
    // The basis type decides what the neighbour is: the next smaller trim, the next label or the
    // next lower speed. The curve cannot be null here, as fitted_basis would have returned null
    // for it.
    switch (o->curve->type_code()) {
    case 'D': alternative = diameter_tolerance_alternative(pump, c); break;
    case 'L': alternative = label_tolerance_alternative(pump, c); break;
    case 'S': alternative = speed_tolerance_alternative(pump, c); break;
    default: break;
    }
    if (alternative) configurations_.push_back(std::move(alternative));
}

// Gives back a copy of the fitted set with the candidate basis if its head is close enough to the
// wanted one, else null. The callers must have checked design_point, which is dereferenced here.
options_ptr configuration_builder::tolerance_alternative(const CPump& pump, const options_ptr& fitted,
                                                         const std::shared_ptr<calcs::curve_basis>& candidate) const
{
    options_ptr trial = fitted->clone();
    trial->curve = candidate;
    const auto h = head_at_design_flow(pump, *trial, *design_point);
    if (!h) return nullptr;
    const double wanted = design_point->head.value_in_fluid(metres, fitted->fluid.get());
    const double tolerance = static_cast<unsigned>(head_tolerance);
    // With a tolerance of 10 and 50 m wanted, a candidate needs 45 m; a head exactly at the limit
    // is accepted.
    if ((1.0 - tolerance / 100.0) * wanted > *h) return nullptr;
    return trial;
}

options_ptr configuration_builder::diameter_tolerance_alternative(const CPump& pump, const options_ptr& fitted) const
{
    const auto* own = dynamic_cast<const calcs::diameter_basis*>(fitted->curve.get());
    const auto curves = catalog_curves(pump);
    if (!own || curves.empty() || !design_point) return nullptr;
    const auto* first = dynamic_cast<const calcs::diameter_basis*>(curves.front().get_basis().get());
    if (!first) return nullptr;
    const int unit = first->get_diameter().unit();
    const double d = own->get_diameter().value_in(unit);
    boost::optional<UnitValue<LENGTH>> smaller;
    // Takes the first catalogue trim below the fitted one, which is the nearest only while the
    // curves run from large to small. With 10, 9 and 8 in and a fitted 9.5 in, it is 9 in. Smaller
    // trims are not tried if that one is rejected.
    for (const auto& c : curves) {
        const auto* b = dynamic_cast<const calcs::diameter_basis*>(c.get_basis().get());
        if (b && b->get_diameter().value_in(unit) < d) {
            smaller = b->get_diameter();
            break;
        }
    }
    if (!smaller) return nullptr;
    const int wanted_unit = fitted->trim_in_inches ? inch : millimetre;
    const std::shared_ptr<calcs::curve_basis> candidate(fitted->curve->clone());
    // The reference cast cannot throw, because the clone comes from the basis that own was already
    // cast from.
    dynamic_cast<calcs::diameter_basis&>(*candidate).set_diameter(
        UnitValue<LENGTH>(wanted_unit, smaller->value_in(wanted_unit)));
    return tolerance_alternative(pump, fitted, candidate);
}

options_ptr configuration_builder::speed_tolerance_alternative(const CPump& pump, const options_ptr& fitted) const
{
    const auto* own = dynamic_cast<const calcs::speed_basis*>(fitted->curve.get());
    if (!own || !design_point) return nullptr;
    const unsigned rpm = own->rpm();
    // As with trims, the first lower speed is the sole candidate. With curves at 1750, 1450 and
    // 1150 rpm and a fitted 1750, 1450 is tried and its outcome is final.
    for (const auto& c : catalog_curves(pump)) {
        if (c.Speed() >= rpm) continue;
        const std::shared_ptr<calcs::curve_basis> candidate(fitted->curve->clone());
        dynamic_cast<calcs::speed_basis&>(*candidate).set_rpm(c.Speed());
        return tolerance_alternative(pump, fitted, candidate);
    }
    return nullptr;
}

options_ptr configuration_builder::label_tolerance_alternative(const CPump& pump, const options_ptr& fitted) const
{
    const auto* own = dynamic_cast<const calcs::LabelCurveType*>(fitted->curve.get());
    if (!own || !design_point) return nullptr;
    const auto curves = catalog_curves(pump);
    // Labels have no size to compare, so the neighbour is the entry after the matching one. The
    // bound leaves the last curve out, as it has no follower, and i + 1 keeps an empty list from
    // wrapping around.
    for (std::size_t i = 0; i + 1 < curves.size(); ++i) {
        const auto* b = dynamic_cast<const calcs::LabelCurveType*>(curves[i].get_basis().get());
        if (!b || b->get_label() != own->get_label()) continue;
        const auto* next = dynamic_cast<const calcs::LabelCurveType*>(curves[i + 1].get_basis().get());
        if (!next) return nullptr;
        const std::shared_ptr<calcs::curve_basis> candidate(fitted->curve->clone());
        dynamic_cast<calcs::LabelCurveType&>(*candidate).set_label(next->get_label());
        return tolerance_alternative(pump, fitted, candidate);
    }
    return nullptr;
}

configuration_builder_manual::configuration_builder_manual(const CPumpSelection& criteria,
                                                           std::shared_ptr<coupling_selector> couplings,
                                                           std::shared_ptr<motors::motor_selector_factory> motors,
                                                           int head_tolerance, int stage_count)
    : configuration_builder_base(criteria, std::move(couplings), std::move(motors), head_tolerance),
      stage_count(stage_count)
{
}

// Uses the given stage count without an estimate and, where couplings apply, just the first one
// selected.
void configuration_builder_manual::visit(const CPump& pump)
{
    simple_multi_stage_options o;
    fill_common_options(o);
    setup_stage_options(o, pump, stage_count);
    const options_ptr q = pump.make_options(o);
    if (coupling_selector_ && coupling_selector_->applies(*criteria)) {
        const coupling_list couplings = coupling_selector_->select(pump.configure(*q), *criteria, pump);
        if (!couplings.empty()) q->coupling = couplings.front();
    }
    if (design_point) add_fitted_configuration(pump, q);
    // Keeps a manually chosen pump in the list even when it misses the duty or there is none. The
    // test covers the whole list, so the unfitted set is added only while the builder holds
    // nothing.
    if (configurations_.empty()) configurations_.push_back(q);
}

// Unlike the automatic builder, it stores the fitted set alone and ignores the head tolerance.
void configuration_builder_manual::add_fitted_configuration(const CPump& pump, const options_ptr& o)
{
    const auto fitted = fitted_basis(pump, *o, manual_stage);
    if (!fitted) return;
    options_ptr c = o->clone();
    c->curve = fitted;
    configurations_.push_back(std::move(c));
}

// Valid design points lead to a fit; without them a maximum air pressure above 0 sets the curve
// directly. If there is neither, or the fit fails, the set is stored with its starting basis.
void configuration_builder_manual::visit(const AODD_Pump& pump)
{
    if (!pump.has_curve_container() || pump.get_curve_type() != 'A') {
        utility::log_error("Must have air pressure curve type.", "configuration_builder_manual", __LINE__);
        return;
    }
    const bool valid = criteria->get_design_points().HasValidPoints();
    if (!valid && criteria->get_max_air_pressure().value() > 0.0) {
        if (options_ptr m = configure_at_air_pressure(pump, *criteria)) configurations_.push_back(std::move(m));
        return;
    }
    options o;
    fill_common_options(o);
    set_first_curve_basis(o, pump);
    const options_ptr r = pump.make_options(o);
    const std::size_t before = configurations_.size();
    if (valid) add_air_operated_configuration(pump, r);
    // An unchanged size means that the fit added nothing. In that case r has not been altered
    // either, because its pressure is set just before it is stored.
    if (configurations_.size() == before) configurations_.push_back(r);
}

// Sets the pump to the criteria's maximum air pressure, held within the range of its catalogue
// curves. Null means no curves or a basis that is not of the air pressure type.
options_ptr configure_at_air_pressure(const CPump& pump, const CPumpSelection& criteria)
{
    const auto curves = catalog_curves(pump);
    if (curves.empty()) return nullptr;
    options o;
    o.fluid = criteria.get_fluid();
    o.corrections = criteria.get_corrections();
    const auto units = criteria.get_units();
    o.trim_in_inches = !units || units->IsUS();
    o.curve = first_basis(pump);
    const options_ptr m = pump.make_options(o);
    auto* basis = dynamic_cast<calcs::AirPressureCurveType*>(m->curve.get());
    const auto* last = dynamic_cast<const calcs::AirPressureCurveType*>(curves.back().get_basis().get());
    const auto* first = dynamic_cast<const calcs::AirPressureCurveType*>(curves.front().get_basis().get());
    if (!basis || !last || !first) return nullptr;

    const int psi = datatables::unit_ids::psi;
    UnitValue<PRESSURE> p = criteria.get_max_air_pressure();
    // The first curve is taken as the highest pressure and the last as the lowest. For curves from
    // 100 down to 20 psi, 120 becomes 100, 10 becomes 20 and 60 stays.
    if (last->get_air_pressure().value_in(psi) > p.value_in(psi))
        p = last->get_air_pressure();
    else if (first->get_air_pressure().value_in(psi) < p.value_in(psi))
        p = first->get_air_pressure();
    const int user_unit = units ? units->GetUserUnit(PRESSURE) : psi;
    basis->set_air_pressure(UnitValue<PRESSURE>(user_unit, m->fluid.get(), p.value_in_fluid(user_unit, m->fluid.get())));
    return m;
}

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr
