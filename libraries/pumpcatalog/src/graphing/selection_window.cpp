/*
 * Paints a pump's selectable area behind the graph and reports how much head and flow it spans.
 * The area comes either from up to five window points or, in curve band mode, from the curves
 * themselves. GetRange converts the extent to user units and caches it for the point form, and
 * SetPoints resets that cache. DrawBackground supplies a converter from US gpm and feet to device
 * positions, and MakeRegion uses it to build the shape that is then filled.
 */
#include <tdr/pumpcatalog/graphing/selection_window.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/tdrgraph/axes.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <limits>

using namespace tdr::pump_catalog::calcs;
namespace unit_ids = tdr::datatables::unit_ids;

namespace {

// Converts to feet so that a curve head can be combined with window point heads, which are read in
// US units.
double feet_of(const curve_point& p) { return tdr::units::ft.from_base(p.head().value()); }

} // namespace

CSelectionWindow::CSelectionWindow(const std::vector<performance_curve>& curves) : curves_(curves) {}

CSelectionWindow::~CSelectionWindow() = default;

void CSelectionWindow::SetPoints(const std::vector<selection_window_point>& points)
{
    // All slots are cleared first because a shorter list fills only the front ones: three points
    // leave the last two cleared, with nothing left over from an earlier list.
    for (auto& p : points_) p.clear();
    if (points.size() > points_.size()) {
        tdr::utility::log_error("Cannot have more than five (5) selection window points.", __FILE__, __LINE__);
        return;
    }
    std::copy(points.begin(), points.end(), points_.begin());
    // A default Range has an infinite minimum, which GetRange takes to mean not yet computed.
    head_range_ = Range();
    flow_range_ = Range();
}

void CSelectionWindow::ApplySpec(const CGraphSpec& spec)
{
    HeadNFlow::ApplySpec(spec);
    // Set after the base class has applied the spec, so that this colour is the one that stands.
    SetColor(spec.GetColor(1));
}

Range CSelectionWindow::GetRange(const std::string& axis_name) const
{
    const Units* units = GetUnits();
    if (units == nullptr) return Range();
    // A name other than that of axis 1 is treated as the head axis.
    const bool flow_axis = axis_name == GetAxisName(1);
    const int type = flow_axis ? FLOW : HEAD;
    const int from = flow_axis ? unit_ids::us_gpm : unit_ids::feet;

    if (curve_band_) {
        Range r;
        for (const auto& c : curves_) {
            // An empty curve has no extent to contribute. If all are empty, the default Range is
            // returned, which reads as having no range.
            if (c.size() == 0) continue;
            double lo, hi;
            if (flow_axis) {
                const auto q = c.get_flow_range();
                lo = tdr::units::gpm.from_base(q.first.value());
                hi = tdr::units::gpm.from_base(q.second.value());
            } else {
                const auto h = c.get_head_range();
                lo = tdr::units::ft.from_base(h.first.value());
                hi = tdr::units::ft.from_base(h.second.value());
            }
            r.min = std::min(r.min, units->ConvertToUser(type, lo, from, GetFluid()));
            r.max = std::max(r.max, units->ConvertToUser(type, hi, from, GetFluid()));
        }
        return r;
    }

    Range& cached = flow_axis ? flow_range_ : head_range_;
    if (cached.min != std::numeric_limits<double>::infinity()) return cached;
    auto value = [&](const selection_window_point& p) {
        const auto us = p.to_us_values();
        return flow_axis ? us.first : us.second;
    };
    // The first slot seeds both ends. Later slots with zero head are skipped, so that unused ones
    // don't pull the minimum down to 0: heads of 50, 80 and 0 give 50 to 80.
    double lo = value(points_[0]), hi = lo;
    for (const auto& p : points_)
        if (p.head.value() != 0.0) {
            lo = std::min(lo, value(p));
            hi = std::max(hi, value(p));
        }
    // The buffer extends the range downwards by a percentage of a reference head, taken from the
    // first point of the last curve or, without one, from the highest window point. With a low of
    // 40 ft, a reference of 100 ft and 10 percent, the low becomes 30 ft; a low of 5 ft would stop
    // at 0.
    if (!flow_axis && lower_buffer_percent_ > 0.0) {
        const double reference =
            !curves_.empty() && curves_.back().size() > 0 ? feet_of(curves_.back().points().front()) : hi;
        lo = std::max(0.0, lo - lower_buffer_percent_ * 0.01 * reference);
    }
    cached = Range{units->ConvertToUser(type, lo, from, GetFluid()), units->ConvertToUser(type, hi, from, GetFluid())};
    // A span of 0 to 0 means no usable points. Going back to the default keeps it from being
    // reported as a real range, and the next call computes it again.
    if (cached.min == 0.0 && cached.max == 0.0) cached = Range();
    return cached;
}

// Nothing is drawn in the foreground; the window is painted entirely by DrawBackground.
void CSelectionWindow::Draw(CAxes&) {}

shared_region CSelectionWindow::MakeRegion(const point_converter& convert) const
{
    // Without curves there is no envelope to bound the window by.
    if (curves_.empty() ||
        std::any_of(curves_.begin(), curves_.end(), [](const performance_curve& c) { return c.size() == 0; }))
        return nullptr;
    if (curve_band_)
        return curve_band_region(curves_, convert, has_lower_buffer_, true, near_miss_percent_, lower_buffer_percent_);
    std::vector<selection_window_point> points(points_.begin(), points_.end());
    const std::vector<Point> polygon = selection_window_polygon(points);
    if (has_lower_buffer_)
        return widened_window_region(polygon, curves_, convert, true, true, near_miss_percent_, lower_buffer_percent_);
    // Without a band or buffer, the region is the window polygon less the part that the curve
    // envelope cuts away.
    return subtract_region(polygon_region(polygon, convert), envelope_cutout_region(curves_, convert, polygon));
}

void CSelectionWindow::DrawBackground(CAxes& pane)
{
    const Units* units = GetUnits();
    const CFluid* fluid = GetFluid();
    // Without units the gpm and feet values go to the axes unconverted. The lambda captures locals
    // by reference, so it must not be kept beyond this call.
    const point_converter convert = [&](const Point& p) {
        if (units == nullptr) return pane.DataToDevice(p.x, p.y);
        return pane.DataToDevice(units->ConvertToUser(FLOW, p.x, unit_ids::us_gpm, fluid),
                                 units->ConvertToUser(HEAD, p.y, unit_ids::feet, fluid));
    };
    const shared_region region = MakeRegion(convert);
    // MakeRegion returns null when there are no curves or one of them is empty, and then nothing
    // is filled.
    if (region) pane.FillRegion(region.get(), GetColor(), 0, 0);
}
