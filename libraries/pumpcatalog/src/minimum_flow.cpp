/*
 * Derives the lower flow limit of a pump curve from a minimum-flow rule, working in gallons per
 * minute. compute_lower_flow_limit first takes the answer of compute_minimum_flow and keeps it
 * unless it is zero. Otherwise it falls back on the curve's second point and the corners of the
 * selection window.
 */
#include <tdr/pumpcatalog/minimum_flow.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>
#include <tdr/pumpcatalog/pumps/pump_flags.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace calcs {

bool minimum_flow::operator==(const minimum_flow& o) const
{
    if (this == &o) return true;
    if (flow_type_ != o.flow_type_) return false;
    // Only the value in use by the flow type is compared, so a leftover percentage does not
    // separate two fixed rules.
    switch (flow_type_) {
    case none: return true;
    case percent_of_bep_flow: return percent_of_bep_ == o.percent_of_bep_;
    case fixed: return fixed_flow_ == o.fixed_flow_;
    default: return false;
    }
}

bool minimum_flow::is_unset() const
{
    if (flow_type_ == none) return true;
    if (flow_type_ == percent_of_bep_flow) return !percent_of_bep_ || *percent_of_bep_ == 0.0;
    if (flow_type_ == fixed) return !fixed_flow_ || fixed_flow_->value() == 0.0;
    // A flow type not named above counts as unset.
    return true;
}

namespace {

double gpm(flow_quantity q) { return units::gpm.from_base(q.value()); }

} // namespace

UnitValue<FLOW> compute_minimum_flow(const performance_curve& curve, const minimum_flow& rule)
{
    double flow = 0.0;
    if (rule.flow_type() == minimum_flow::fixed) {
        flow = gpm(rule.fixed_flow().value_or(flow_quantity::from_value(0.0)));
    } else if (rule.flow_type() == minimum_flow::percent_of_bep_flow) {
        const double bep = gpm(curve.get_pt(curve.get_bep_index()).flow());
        // With a flow of 400 gpm at the bep index and 25 percent, this gives 400 * 25 / 100 = 100
        // gpm.
        flow = bep * rule.percent_of_bep().value_or(0.0) / 100.0;
    }
    return UnitValue<FLOW>(0, flow);
}

UnitValue<FLOW> compute_lower_flow_limit(const performance_curve& curve, const minimum_flow& rule,
                                         const std::vector<selection_window_point>& window,
                                         const pumps::pump_flags& flags)
{
    const UnitValue<FLOW> minimum = compute_minimum_flow(curve, rule);
    if (minimum.value() != 0.0) return minimum;

    // From here on the curve must have at least two points.
    const double r = gpm(curve.get_pt(1).flow());
    if (flags.dont_draw_to_shutoff) return UnitValue<FLOW>(0, r);

    // A short window has no corner to offer; the curve's second point then decides.
    double c = r;
    if (window.size() > 2) {
        const double w0 = gpm(window[0].flow);
        const double w2 = gpm(window[2].flow);
        c = w0 < w2 ? w0 : w2;
        // A corner at zero becomes a small positive flow: r = 50 gives min(5, 1) = 1 gpm, r = 4
        // gives 0.4 gpm.
        if (c <= 0.0) c = std::min(r / 10.0, 1.0);
    }
    return UnitValue<FLOW>(0, c < r ? c : r);
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
