/*
 * Judges where a pump would run on its curve: relative to the best-efficiency point, the minimum
 * flow, the run-out end, the air consumption range and the synchronous speeds asked for. Each
 * critic collects its inputs in visit() and compares them in check(), converting flows for the
 * criteria's fluid so that both sides share a unit. Missing inputs mostly lead to an empty result,
 * with an error logged where a required visit did not happen. The air consumption critic differs:
 * there, a missing reading is itself a finding.
 */
#include <tdr/pumpcatalog/critics/operating_range_critics.h>

#include "fluid_values.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/air_consumption.h>
#include <tdr/pumpcatalog/calcs/duty_point.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/logging.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace critics {

namespace {

using datatables::unit_ids::us_gpm;

// The design point, when the criteria's design points are usable.
boost::optional<search::design_point> valid_design_point(const CPumpSelection& criteria)
{
    // Tested first so that callers get none, not a point from an unusable list.
    if (!criteria.get_design_points().HasValidPoints()) return boost::none;
    return criteria.get_design_point();
}

} // namespace

// --- best-efficiency point ---

void BEP_position_critic::visit(const calcs::configured_hydraulics& hydraulics)
{
    const auto& curve = hydraulics.curve;
    const std::size_t bep = curve.get_bep_index();
    // Index 0 is taken as no best-efficiency point. The flag is set either way, so check() can
    // tell such a curve from hydraulics that were not visited.
    has_BEP = bep != 0;
    if (bep != 0) BEP_flow = curve.get_pt(bep).flow().value();
}

void BEP_position_critic::visit(const CPumpSelection& criteria)
{
    design = criteria.get_design_point();
    dp_to_bep = criteria.get_dp_to_bep();
    fluid = criteria.get_fluid();
}

critique_list BEP_position_critic::check()
{
    if (!has_BEP) {
        utility::log_error("Configured hydraulics data not available for BEP position critic.", __FILE__, __LINE__);
        return {};
    }
    if (!dp_to_bep) {
        utility::log_error("Pump selection data not available for BEP position critic.", __FILE__, __LINE__);
        return {};
    }
    if (!*has_BEP || !design) return {};
    if (!BEP_flow) {
        utility::log_error("If has_BEP is true and design point is initialized then BEP_flow should be initialized.",
                           __FILE__, __LINE__);
        return {};
    }
    const double q = flow_m3s(design->flow, fluid);
    // Setting 1 wants the design flow below the best-efficiency flow, 2 wants it at or above, and
    // other values accept both sides. With that flow at 0.05, a design flow of exactly 0.05 raises
    // 306 under 1 and passes under 2.
    const bool wrong_side = (*dp_to_bep == 1 && q >= *BEP_flow) || (*dp_to_bep == 2 && q < *BEP_flow);
    if (!wrong_side) return {};
    return {std::make_shared<critique>(306, action, 3)};
}

// --- minimum flow ---

void flow_limit_critic::visit(const CPumpSelection& criteria)
{
    design = criteria.get_design_point();
    fluid = criteria.get_fluid();
}

critique_list flow_limit_critic::check()
{
    if (!flags) {
        utility::log_error("Pump data not available for flow limit critic.", __FILE__, __LINE__);
        return {};
    }
    if (!hydraulics) {
        utility::log_error("Configured hydraulics data not available for flow limit critic.", __FILE__, __LINE__);
        return {};
    }
    if (!design) return {};
    const double q = design->flow.value_in_fluid(us_gpm, fluid.get());
    if (q <= 0.0) return {};
    // Too few points to say where the curve starts: no limit to judge by.
    if (hydraulics->curve.size() < 2) return {};
    const double minimum = hydraulics->get_lower_flow_limit(*flags).value_in_fluid(us_gpm, fluid.get());
    // Reaching the minimum is enough: with a limit of 50 gpm, 50 passes and 49 raises 344.
    if (q < minimum) return {std::make_shared<critique>(344, action, 2)};
    return {};
}

// --- run-out ---

void max_percent_of_runout_critic::visit(const CPumpSelection& criteria)
{
    max_percent_of_runout = criteria.get_max_percent_of_runout();
    if (const auto design = valid_design_point(criteria)) {
        rated_flow = design->flow;
        rated_head = design->head;
    }
    static_head = criteria.get_static_head();
    fluid = criteria.get_fluid();
}

critique_list max_percent_of_runout_critic::check()
{
    // Written as a negated comparison so that NaN is rejected along with zero and negatives. The
    // size test protects last() below.
    if (!(max_percent_of_runout > 0.0) || !curve || curve->size() == 0) return {};
    const auto duty = calcs::calculate_duty_point(fluid, rated_flow, rated_head, static_head, *curve,
                                                  ctlg_flags.calc_duty_point_at_design_flow());
    // Without a duty point there is no run-out share to judge.
    if (!duty) return {};
    // A duty flow of 0.08 on a curve ending at 0.10 is a share of 80 %, which raises 369 under a
    // limit of 75.
    const double share = flow_m3s(duty->flow, fluid) / curve->last().flow().value() * 100.0;
    if (share > max_percent_of_runout) return {std::make_shared<critique>(369, action, 1)};
    return {};
}

// --- air consumption ---

void aod_air_consumption_range_critic::visit(const AODD_Pump& pump)
{
    is_AODD = true;
    std::tie(low, high) = calcs::air_consumption_range(pump.get_curves().hydraulics());
}

void aod_air_consumption_range_critic::visit(const CPumpSelection& criteria)
{
    // Cleared first, so that criteria without a valid design point do not keep the flow of earlier
    // ones.
    operating_flow = boost::none;
    if (const auto design = valid_design_point(criteria)) operating_flow = design->flow;
    fluid = criteria.get_fluid();
}

critique_list aod_air_consumption_range_critic::check()
{
    // A range whose low end is not below its high end is no range to judge by.
    if (!is_AODD || low >= high || !curve) return {};
    // For these pumps the curve's efficiency value is the air consumption. It stays unset without
    // an operating flow or a reading there, and 367 is then raised. Both ends of the range are
    // allowed: with 10 to 60, 60 passes and 61 does not.
    boost::optional<double> consumption;
    if (operating_flow)
        consumption = curve->efficiency_at_flow(si<flow_quantity>(flow_m3s(*operating_flow, fluid)), false, false);
    if (consumption && *consumption >= low && *consumption <= high) return {};
    return {std::make_shared<critique>(367, action, 1)};
}

// --- synchronous speed ---

void sync_speed_match::visit(const CPump& pump)
{
    const auto rpm = optional_speed_to_rpm(pump.get_curves().synch_speed());
    // A pump without a known speed gets 9999, so it fails to match unless the criteria list that
    // very number.
    pump_speed = rpm ? static_cast<int>(*rpm) : 9999;
}

void sync_speed_match::visit(const CPumpSelection& criteria) { speeds = criteria.get_speeds(); }

critique_list sync_speed_match::check()
{
    if (speeds.empty() || !pump_speed) return {};
    if (std::find(speeds.begin(), speeds.end(), *pump_speed) != speeds.end()) return {};
    return {std::make_shared<critique>(321, action, 3)};
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
