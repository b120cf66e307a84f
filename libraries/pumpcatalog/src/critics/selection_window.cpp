/*
 * Decides whether a flow and head, given in base units, fall inside the region formed by a pump's
 * selection window and its performance curves. A bounding box first rejects distant points and
 * also fixes the origin and scale of an integer pixel grid. The region is then drawn on that grid
 * and the point is tested in pixels, so the answer depends on the scale and on truncation. The
 * stricter entry points also require a curve that spans the flow.
 */
#include <tdr/pumpcatalog/critics/selection_window.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/selection_window_drawing.h>

#include <boost/optional.hpp>

#include <algorithm>
#include <limits>

namespace tdr {
namespace pump_catalog {
namespace critics {

namespace {

constexpr std::size_t window_size = 5;

// The limits start inverted, so the first widen() sets both ends of each range. If no point is
// ever added, any finite flow lies above q_hi and is rejected.
struct bounds {
    double q_lo = std::numeric_limits<double>::infinity();
    double q_hi = -std::numeric_limits<double>::infinity();
    double h_lo = std::numeric_limits<double>::infinity();
    double h_hi = -std::numeric_limits<double>::infinity();

    void widen(double q, double h)
    {
        q_lo = std::min(q_lo, q);
        q_hi = std::max(q_hi, q);
        h_lo = std::min(h_lo, h);
        h_hi = std::max(h_hi, h);
    }
};

// Pumps without a window carry five points at (0, 0); a point whose head is 0 is unset.
bool has_window(const window_points& window)
{
    // The size test has to come first, because it keeps begin() + window_size within the
    // container.
    return window.size() >= window_size &&
           std::any_of(window.begin(), window.begin() + window_size,
                       [](const calcs::selection_window_point& p) { return p.head.value() != 0.0; });
}

// Base units over every curve point and the window's corners; point 4 only when it is set.
bounds bounds_of(const window_points& window, const curve_list& curves)
{
    bounds b;
    for (const auto& c : curves)
        for (const auto& p : c.points()) b.widen(p.flow().value(), p.head().value());
    if (!has_window(window)) return b;
    for (std::size_t i = 0; i < window_size; ++i) {
        const auto& w = window[i];
        // An unset fifth point would otherwise drag the lower limits of the box down to the
        // origin.
        if (i == 4 && w.flow.value() == 0.0 && w.head.value() == 0.0) continue;
        b.widen(w.flow.value(), w.head.value());
    }
    return b;
}

// The covering-curve test: the first curve that reaches strictly past the flow on both sides.
bool covered_by_curve(const curve_list& curves, double q, double h, double near_miss_percent)
{
    // Comparing just the end points relies on each curve being stored in order of rising flow. A
    // flow equal to either end does not count as covered.
    const auto found = std::find_if(curves.begin(), curves.end(), [q](const calcs::performance_curve& c) {
        return c.size() > 0 && c.first().flow().value() < q && c.last().flow().value() > q;
    });
    if (found == curves.end()) return false;
    // Only a match on the first curve goes on to the head check; a match on a later curve is
    // accepted at once.
    if (found != curves.begin()) return true;
    const auto head = found->head_at_flow(si<flow_quantity>(q), false, false);
    // With h = 100 and 5 percent, the curve's head at this flow must be at least 95. No head at
    // that flow means not covered.
    return head && !(h - h * near_miss_percent / 100.0 > head->value());
}

} // namespace

// Picks pixels per unit so that a non-negative v maps below 1000 pixels: 50 scales by 10 to 500,
// and 2500 is divided by int(3.5) = 3, giving about 833.
double window_pixel_scale(double v)
{
    if (v < 10.0) return 100.0;
    if (v < 100.0) return 10.0;
    if (v < 1000.0) return 1.0;
    return 1.0 / static_cast<int>(v / 1000.0 + 1.0);
}

bool selection_window_contains(const window_points& window, const curve_list& curves, double flow, double head,
                               bool lower_buffer, double near_miss_percent, double lower_buffer_percent,
                               bool low_npsh_stage)
{
    // The region builders draw from the first and the last curve's points.
    if (curves.empty() || curves.front().size() == 0 || curves.back().size() == 0) return false;

    const bounds b = bounds_of(window, curves);
    if (flow > b.q_hi || flow < b.q_lo) return false;
    // The box allows slack on head but none on flow. A head of 200 with 5 percent passes if the
    // span from 190 to 210 touches the box.
    const double allowance = head * near_miss_percent / 100.0;
    if (head - allowance > b.h_hi || head + allowance < b.h_lo) return false;

    const double q_lo = units::gpm.from_base(b.q_lo);
    const double h_lo = units::ft.from_base(b.h_lo);
    const double sx = window_pixel_scale(units::gpm.from_base(b.q_hi));
    const double sy = window_pixel_scale(units::ft.from_base(b.h_hi));
    // Scales and origin are captured by value, so copies of the converter do not depend on this
    // call's locals. Region and tested point must share it, or their pixels would not line up.
    const calcs::point_converter pixel = [=](const Point& p) {
        return DevicePoint{static_cast<int>((p.x - q_lo) * sx), static_cast<int>((p.y - h_lo) * sy)};
    };

    // The pixel test works with at least 1 percent, even when the caller asks for no near miss.
    const double n = std::max(near_miss_percent, 1.0);
    const double q_gpm = units::gpm.from_base(flow);
    const auto at = [&](double h) { return pixel(Point{q_gpm, units::ft.from_base(h)}); };
    // Without a window (fewer than five points, or none set) there is no polygon to test: the
    // curves alone bound the region, as for a low-NPSH stage.
    boost::optional<calcs::polygon_pixels> band;
    // Exactly one of band and widened gets filled below, which is what lets inside() choose by
    // testing widened alone.
    boost::optional<calcs::widened_window_test> widened;
    if (low_npsh_stage || !has_window(window))
        band.emplace(calcs::curve_band_outline(curves, lower_buffer, true, n, lower_buffer_percent), pixel);
    else
        widened.emplace(calcs::selection_window_polygon(window), curves, pixel, lower_buffer, false, n,
                        lower_buffer_percent);
    const auto inside = [&](double h) { return widened ? widened->contains(at(h)) : band->contains(at(h)); };
    if (inside(head)) return true;
    // A miss is retried at the same flow with the head shifted both ways: 200 at 1 percent tries
    // 198 and 202. A zero margin would only repeat the first test.
    const double margin = head * n / 100.0;
    return margin != 0.0 && (inside(head - margin) || inside(head + margin));
}

bool in_selection_window(const window_points& window, const curve_list& curves, double flow, double head,
                         bool lower_buffer, double near_miss_percent, double lower_buffer_percent,
                         bool low_npsh_stage)
{
    return selection_window_contains(window, curves, flow, head, lower_buffer, near_miss_percent,
                                     lower_buffer_percent, low_npsh_stage) &&
           covered_by_curve(curves, flow, head, near_miss_percent);
}

bool design_point_in_selection_window(const window_points& window, const curve_list& curves, double flow,
                                      double head, double near_miss_percent)
{
    return in_selection_window(window, curves, flow, head, false, near_miss_percent, 0.0, false);
}

// The returned test keeps a reference, so hydraulics must outlive it. The allowance is used only
// when near_miss is set.
calcs::selection_window_test selection_window_test_for(const calcs::pump_hydraulics& hydraulics)
{
    return [&hydraulics](double flow, double head, bool near_miss, double allowance) {
        return design_point_in_selection_window(hydraulics.SelCurve, hydraulics.Curves, flow, head,
                                                near_miss ? allowance : 0.0);
    };
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
