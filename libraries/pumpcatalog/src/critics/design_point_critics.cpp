/*
 * Judges whether a configured pump curve meets the design point of the search criteria and reports
 * shortcomings as critiques with numeric codes. The visit() overloads must run first: they gather
 * the pump, criteria and hydraulics data, partly as pointers into the visited objects, which
 * therefore have to live until check() is done. The check() methods convert the design flow and
 * head to SI for the chosen fluid and compare them with the curve or the selection window. An
 * empty result means either that nothing is wrong or that there was not enough data to judge.
 */
#include <tdr/pumpcatalog/critics/design_point_critics.h>

#include "fluid_values.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/duty_point.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/critics/selection_window.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/logging.h>

namespace tdr {
namespace pump_catalog {
namespace critics {

namespace {

using datatables::unit_ids::metres;

constexpr std::int32_t category = 2;

double head_m(const UnitValue<HEAD>& head, const std::shared_ptr<CFluid>& fluid)
{
    return head.value_in_fluid(metres, fluid.get());
}

std::shared_ptr<critique> raise(std::int32_t code, std::int32_t action)
{
    return std::make_shared<critique>(code, action, category);
}

} // namespace

// --- design point ---

void design_point_critic::visit(const CPump& pump)
{
    is_regenerative_turbine = false;
    shutoff_not_drawn = pump.get_pump_flags().dont_draw_to_shutoff;
    const auto& curves = pump.get_curves().hydraulics().Curves;
    // Null when the pump has no catalog curves; check() then treats the configured curve as
    // another than the first.
    first_catalog_basis = curves.empty() ? nullptr : curves.front().get_basis();
}

void design_point_critic::visit(const pumps::regenerative_turbine& pump)
{
    // The first catalog basis is not recorded here, because check() returns for these pumps before
    // it would read it.
    is_regenerative_turbine = true;
    shutoff_not_drawn = pump.get_pump_flags().dont_draw_to_shutoff;
}

void design_point_critic::visit(const CPumpSelection& criteria)
{
    design = criteria.get_design_point();
    fluid = criteria.get_fluid();
    near_miss_percent = criteria.get_near_miss_percent();
    static_head = criteria.get_static_head();
    rating_options = criteria.get_rating_options();
    speed_adjusted_search = criteria.is_speed_adjusted_search();
}

void design_point_critic::visit(const calcs::configured_hydraulics& hydraulics)
{
    curve = &hydraulics.curve;
    // Null without options, which check() handles like a curve of unknown basis.
    configuration_basis = hydraulics.options ? hydraulics.options->curve : nullptr;
}

// Compares flows at the design head instead of heads at the design flow. The curve may exceed the
// design flow by at most the selection range: with a range of 0.2 and q = 10, curve flows from 10
// to 12 pass, while 9 or 13 raise 322.
critique_list design_point_critic::regenerative_turbine_check(double q, double h) const
{
    const auto at_head = curve->point_at_head(si<length_quantity>(h), false, false);
    const double over = at_head ? at_head->flow().value() - q : 0.0;
    if (!at_head || over < 0.0 || over > q * regen_turbine_selection_range) return {raise(322, action)};
    return {};
}

// Needs a curve with at least one point. The far end is tested first, and each end has three
// codes: design flow outside, duty flow outside, or both. With the curve ending at 0.05, a design
// flow of 0.06 gives 351 if the duty flow is 0.055 and 349 if it is 0.04.
critique_list design_point_critic::curve_end_check(double q, bool at_design_flow) const
{
    const auto duty = calcs::calculate_duty_point(fluid, design->flow, design->head, static_head, *curve, at_design_flow);
    const double qd = duty ? flow_m3s(duty->flow, fluid) : 0.0;
    const double q_max = curve->last().flow().value();
    if (q > q_max) return {raise(duty && qd > q_max ? 351 : 349, action)};
    if (duty && qd > q_max) return {raise(350, action)};
    // The start of the curve counts as a limit only for pumps whose curve is not drawn to
    // shut-off.
    if (*shutoff_not_drawn) {
        const double q_min = curve->first().flow().value();
        if (q_min > q) return {raise(duty && q_min > qd ? 348 : 346, action)};
        if (duty && q_min > qd) return {raise(347, action)};
    }
    return {};
}

critique_list design_point_critic::check()
{
    if (!is_regenerative_turbine || !shutoff_not_drawn) {
        utility::log_error("Pump data not available for design point critic.", __FILE__, __LINE__);
        return {};
    }
    if (!curve) {
        utility::log_error("Configured hydraulics data not available for design point critic.", __FILE__, __LINE__);
        return {};
    }
    if (!design) return {};
    // A rating option in the criteria overrides the catalog's flag.
    const bool at_design_flow = rating_options ? *rating_options : ctlg_flags.calc_duty_point_at_design_flow();
    const double q = flow_m3s(design->flow, fluid);
    double h = head_m(design->head, fluid);

    if (*is_regenerative_turbine) return regenerative_turbine_check(q, h);
    if (speed_adjusted_search && *speed_adjusted_search) return {};

    // A curve without points reaches nothing; the point test below reports it.
    if (q > 0.0 && h > 0.0 && curve->size() > 0) {
        // A finding at the curve's ends replaces the head comparison, so only one of them is
        // reported.
        auto ends = curve_end_check(q, at_design_flow);
        if (!ends.empty()) return ends;
    }

    const auto p = curve->point_at_flow(si<flow_quantity>(q), false, false);
    if (!p) return {raise(325, action)};
    const double curve_head = p->head().value();
    // A curve at or above the design head passes; the rest deals with a curve that is too low.
    if (h <= curve_head) return {};

    const std::uint32_t tolerance = ctlg_flags.head_tolerance();
    if (tolerance > 0) {
        // The lowered head stays in force for the tests below. With h = 100 and a tolerance of 5
        // it becomes 95: a curve head of 96 gives 345, while 94 goes on to be judged against 95.
        h *= 1.0 - tolerance / 100.0;
        // Within the catalog's tolerance only ever reports.
        if (curve_head > h) return {raise(345, 1)};
    }

    const double n = near_miss_percent ? *near_miss_percent : 0.0;
    // Without both bases the curve cannot be known for the pump's first one: judged as another.
    const bool first_curve =
        configuration_basis && first_catalog_basis && configuration_basis->equals(*first_catalog_basis);
    if (first_curve) {
        // Shortfalls up to 0.0002 m are ignored, and a near-miss percentage can excuse larger
        // ones: at h = 100 and n = 5, a curve head of 96 passes and 94 raises 325.
        if (h > curve_head + 0.0002 && !(n > 0.0 && h * (1.0 - n / 100.0) <= curve_head)) return {raise(325, action)};
    } else if (n == 0.0) {
        return {raise(325, action)};
    }
    return {};
}

// --- selection window ---

void in_selection_window_near_miss::visit(const calcs::configured_hydraulics& h)
{
    hydraulics = &h.hydraulics;
    low_npsh_stage_hydraulics = h.flag;
}

void in_selection_window_near_miss::visit(const CPumpSelection& criteria)
{
    if (criteria.get_design_points().HasValidPoints()) design = criteria.get_design_point();
    near_miss_percent = criteria.get_near_miss_percent();
    fluid = criteria.get_fluid();
}

void in_selection_window_near_miss::visit(const CPump& pump)
{
    fixed_speed_circulator = pump.circulator_mode == CPump::fixed_speed;
    circulator_curve = pump.circulator_curve ? &*pump.circulator_curve : nullptr;
    // Pumps with a non-overloading power table and a rated flow are not judged by the window.
    skip = !pump.nol_power_table.empty(1) && pump.props.rated_flow.has_value();
    const auto buffer = pump.props.selectable_area_lower_buffer_percentage;
    // Presence is kept apart from the value, so that a buffer of 0 differs from no buffer.
    lower_buffer_set = buffer.has_value();
    lower_buffer_percent = buffer ? *buffer : 0.0;
}

critique_list in_selection_window_near_miss::check()
{
    if (skip || !hydraulics || !design) return {};
    const double q = flow_m3s(design->flow, fluid);
    const double h = head_m(design->head, fluid);
    if (q == 0.0 || h == 0.0) return {};
    const double n = near_miss_percent ? *near_miss_percent : 0.0;

    bool inside;
    if (fixed_speed_circulator && circulator_curve) {
        // The circulator's own curve stands first; a second catalog curve follows when there is one.
        curve_list curves{*circulator_curve};
        if (hydraulics->Curves.size() > 1) curves.push_back(hydraulics->Curves[1]);
        inside = in_selection_window(hydraulics->SelCurve, curves, q, h, lower_buffer_set, n, lower_buffer_percent,
                                     low_npsh_stage_hydraulics);
    } else {
        inside = in_selection_window(hydraulics->SelCurve, hydraulics->Curves, q, h, lower_buffer_set, n,
                                     lower_buffer_percent, low_npsh_stage_hydraulics);
    }
    if (inside) return {};
    return {raise(301, action)};
}

// --- head distance ---

void head_distance_from_design_head::visit(const CPumpSelection& criteria)
{
    design = criteria.get_design_point();
    fluid = criteria.get_fluid();
}

critique_list head_distance_from_design_head::check()
{
    if (!design || !curve) return {};
    const double q = flow_m3s(design->flow, fluid);
    if (q == 0.0) return {};
    const auto p = curve->point_at_flow(si<flow_quantity>(q), false, false);
    if (!p) return {};
    // The allowance is used as a factor, not a percentage: with 0.8, a curve head of 50 m counts
    // as 40 m, which raises 320 for a design head of 35 m but not for 42 m.
    if (p->head().value() * allowable_percent_below_design_curve > head_m(design->head, fluid))
        return {raise(320, action)};
    return {};
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
