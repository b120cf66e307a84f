/*
 * Turns pump curves and a selection window into Windows regions and pixel tests for the part of
 * the window that the pump covers. Outlines are built in US gpm and ft, passed through a
 * point_converter to device pixels and filled by the even-odd rule. A widened window is the
 * window's polygon, its upper and lower edges moved by the allowances, less everything outside the
 * band between the first and last curve. widened_window_region builds this as one region, while
 * widened_window_test answers for single pixels and builds its large polygons only when needed.
 * The curves must be ordered with the upper one first and the lower one last.
 */
#include <tdr/pumpcatalog/calcs/selection_window_drawing.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/tdrgraph/point_to_point.h>
#include <tdr/tdrgraph/spline.h>

#include <windows.h>

#include <algorithm>
#include <limits>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

Point stored(const curve_point& p) { return Point{units::gpm.from_base(p.flow().value()), units::ft.from_base(p.head().value())}; }

double cached_gpm(const performance_curve& curve)
{
    // No cached flow counts as 0, which callers take to mean that the curve is used from its
    // start.
    const auto q = curve.get_cached_flow();
    return q ? units::gpm.from_base(q->value()) : 0.0;
}

boost::optional<double> catalog_head_at(const performance_curve& curve, double gpm)
{
    const auto head = curve.head_at_flow(si<flow_quantity>(units::gpm.to_base(gpm)), false, false);
    if (!head) return boost::none;
    return units::ft.from_base(head->value());
}

// The builders read the first and last points of the first and last curves.
bool usable(const std::vector<performance_curve>& curves)
{
    return !curves.empty() && curves.front().size() > 0 && curves.back().size() > 0;
}

shared_region own(HRGN region)
{
    // A failed creation is replaced by an empty region, so callers can combine the result without
    // a null check. The deleter frees the GDI handle when the last owner lets go.
    if (region == nullptr) region = CreateRectRgn(0, 0, 0, 0);
    return shared_region(region, [](HRGN__* r) {
        if (r != nullptr) DeleteObject(r);
    });
}

shared_region empty_region() { return own(CreateRectRgn(0, 0, 0, 0)); }

shared_region combine(const shared_region& a, const shared_region& b, int mode)
{
    // CombineRgn needs an existing region as its target; this one-pixel rectangle is only there to
    // be overwritten. The two inputs stay unchanged.
    shared_region result = own(CreateRectRgn(0, 0, 1, 1));
    CombineRgn(result.get(), a.get(), b.get(), mode);
    return result;
}

// Kinds 1, 4 and 6 run towards higher flow, which is how the polygon passes along its top; 2, 3
// and 5 run back along the bottom. A vertical edge has no intercept and can be neither raised nor
// lowered.
bool raisable(const edge_line& e) { return e.intercept && (e.kind == 1 || e.kind == 4 || e.kind == 6); }
bool lowerable(const edge_line& e) { return e.intercept && (e.kind == 2 || e.kind == 3 || e.kind == 5); }

} // namespace

shared_region subtract_region(const shared_region& from, const shared_region& cut)
{
    return combine(from, cut, RGN_DIFF);
}

void set_curve_points(const performance_curve& curve, CCurve& drawable, bool dont_draw_to_shutoff)
{
    std::vector<double> x, y;
    x.reserve(curve.size());
    y.reserve(curve.size());
    for (const auto& p : curve.points()) {
        x.push_back(units::gpm.from_base(p.flow().value()));
        y.push_back(units::ft.from_base(p.head().value()));
    }
    if (x.empty()) return;
    // Leaves out the first point if it lies at zero flow: flows 0, 50, 100 are drawn from 50. A
    // curve that starts at a positive flow keeps all its points.
    const std::size_t skip = dont_draw_to_shutoff && !(x.front() > 0.0) ? 1 : 0;
    drawable.SetXY(x.data() + skip, y.data() + skip, static_cast<int>(x.size() - skip));
}

std::unique_ptr<CCurve> make_plain_curve_drawable(const performance_curve& curve, bool keep_close_points,
                                                  bool dont_draw_to_shutoff)
{
    std::unique_ptr<CCurve> drawable;
    // Spline type 1 is drawn with straight lines between the points, and keep_close_points has no
    // effect on it.
    if (curve.get_spline_type() == 1) {
        drawable = std::make_unique<PointToPoint>();
    } else {
        auto spline = std::make_unique<CSpline>(pump_curve_segments);
        spline->SetKeepClosePoints(keep_close_points);
        drawable = std::move(spline);
    }
    set_curve_points(curve, *drawable, dont_draw_to_shutoff);
    return drawable;
}

std::vector<Point> selection_window_polygon(const std::vector<selection_window_point>& points)
{
    std::vector<Point> polygon;
    polygon.reserve(5);
    auto add = [&](std::size_t i) {
        if (i >= points.size()) return;
        const auto us = points[i].to_us_values();
        polygon.push_back(Point{us.first, us.second});
    };
    // The points are stored in an order that does not follow the outline, so they are taken as 0,
    // 1, 4, 3, 2. Point 4 counts only when its head is not zero, which gives four or five corners
    // for a full window; widened_corners relies on this order and count.
    add(0);
    add(1);
    if (points.size() > 4 && points[4].head.value() != 0.0) add(4);
    add(3);
    add(2);
    return polygon;
}

namespace {

shared_region device_polygon_region(const std::vector<DevicePoint>& points)
{
    if (points.size() < 3) return empty_region();
    std::vector<POINT> device;
    device.reserve(points.size());
    for (const DevicePoint& d : points) device.push_back(POINT{d.x, d.y});
    // ALTERNATE is the even-odd rule; polygon_pixels::decide counts crossings to match it, so the
    // two must change together.
    return own(CreatePolygonRgn(device.data(), static_cast<int>(device.size()), ALTERNATE));
}

std::vector<DevicePoint> device_points(const std::vector<Point>& points, const point_converter& convert)
{
    std::vector<DevicePoint> device;
    device.reserve(points.size());
    for (const Point& p : points) device.push_back(convert(p));
    return device;
}

} // namespace

shared_region polygon_region(const std::vector<Point>& points, const point_converter& convert)
{
    if (points.size() < 3) return empty_region();
    return device_polygon_region(device_points(points, convert));
}

polygon_pixels::polygon_pixels(const std::vector<Point>& points, const point_converter& convert)
    : device_(device_points(points, convert))
{
    // With no points the bounds keep their initial values; decide answers before it reads them.
    if (device_.empty()) return;
    low_ = high_ = device_.front();
    for (const DevicePoint& d : device_) {
        low_.x = std::min(low_.x, d.x);
        low_.y = std::min(low_.y, d.y);
        high_.x = std::max(high_.x, d.x);
        high_.y = std::max(high_.y, d.y);
    }
}

polygon_pixels::answer polygon_pixels::decide(const DevicePoint& p) const
{
    if (device_.size() < 3) return answer::outside;
    // Away from the edges the region holds the pixels an even-odd count of crossings puts inside
    // (exactly so under Wine); two pixels of room allow for a fill that rounds a crossing by one.
    constexpr double clear = 2.0;
    const double px = p.x, py = p.y;
    // A pixel two or more beyond the bounding box is outside without looking at any edge.
    if (px <= low_.x - clear || px >= high_.x + clear || py <= low_.y - clear || py >= high_.y + clear)
        return answer::outside;
    bool odd = false;
    // Starting from the last point includes the edge that closes the polygon.
    const DevicePoint* from = &device_.back();
    for (const DevicePoint& to : device_) {
        const double ax = from->x, ay = from->y, bx = to.x, by = to.y;
        from = &to;
        // Only an edge whose own box, grown by two pixels, holds the pixel can be near enough to
        // need the distance below.
        if (px > std::min(ax, bx) - clear && px < std::max(ax, bx) + clear && py > std::min(ay, by) - clear &&
            py < std::max(ay, by) + clear) {
            const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
            // t is the place along the edge nearest to the pixel, held between its ends; an edge
            // of zero length uses its single point. For the edge (0, 0) to (10, 0) and pixel (4,
            // 1), t is 0.4 and the squared distance 1 is below 4, so the answer is near_edge.
            double t = length2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
            t = std::min(1.0, std::max(0.0, t));
            const double ex = ax + t * dx - px, ey = ay + t * dy - py;
            if (ex * ex + ey * ey < clear * clear) return answer::near_edge;
        }
        // Counts the edges crossed by a ray towards higher x. Comparing both ends with the same
        // strict test counts a shared corner once and skips level edges, so by - ay is never zero
        // in the division. For pixel (4, 5) the edge (10, 0) to (10, 10) is crossed at x = 10 and
        // flips the count.
        if ((ay > py) != (by > py) && ax + (py - ay) * (bx - ax) / (by - ay) > px) odd = !odd;
    }
    return odd ? answer::inside : answer::outside;
}

bool polygon_pixels::contains(const DevicePoint& p)
{
    const answer a = decide(p);
    if (a != answer::near_edge) return a == answer::inside;
    // The real region is created at the first pixel near an edge and kept for later ones, so
    // polygons asked only about clear cases never need a GDI object.
    if (!region_) region_ = device_polygon_region(device_);
    return PtInRegion(region_.get(), p.x, p.y) != FALSE;
}

void append_outer_frame(std::vector<Point>& outline, const std::vector<performance_curve>& curves,
                        const std::vector<Point>& window)
{
    if (!usable(curves)) return;
    const double q_end = stored(curves.back().points().back()).x;
    // The frame must reach well beyond what is drawn: ten times the last curve's end flow, or
    // twice the window's greatest flow if there is a window. With an end flow of 500, a first head
    // of 100 and no window, it runs (500, 0), (5000, 0), (5000, 1000), (0, 1000).
    double x = 10.0 * q_end;
    if (!window.empty()) {
        double widest = window.front().x;
        for (const Point& p : window) widest = std::max(widest, p.x);
        x = 2.0 * widest;
    }
    const Point start = stored(curves.front().points().front());
    const double top = 10.0 * start.y;
    outline.push_back(Point{q_end, 0.0});
    outline.push_back(Point{x, 0.0});
    outline.push_back(Point{x, top});
    outline.push_back(Point{0.0, top});
    // If the first curve starts right of zero flow, the strip to its left must be outside too. The
    // outline goes down to the origin, along the axis and up through the curves' first points,
    // last curve to first, back to where it began.
    if (start.x > 0.0) {
        outline.push_back(Point{0.0, 0.0});
        outline.push_back(Point{stored(curves.back().points().front()).x, 0.0});
        for (auto c = curves.rbegin(); c != curves.rend(); ++c)
            if (c->size() > 0) outline.push_back(stored(c->points().front()));
    }
}

shared_region envelope_cutout_region(const std::vector<performance_curve>& curves, const point_converter& convert,
                                     const std::vector<Point>& window)
{
    if (!usable(curves)) return empty_region();
    // The outline follows the first curve, then the ends of the curves, then the frame, so the
    // region is what lies above that curve and beyond those ends.
    std::vector<Point> outline = make_plain_curve_drawable(curves.front(), true, false)->GetPoints();
    for (const auto& c : curves)
        if (c.size() > 0) outline.push_back(stored(c.points().back()));
    append_outer_frame(outline, curves, window);
    return polygon_region(outline, convert);
}

std::vector<Point> band_complement_outline(const std::vector<performance_curve>& curves, const std::vector<Point>& window,
                                           bool lower_side, bool follow_spline, double upper_allowance,
                                           double lower_allowance, bool open)
{
    if (!usable(curves)) return {};
    const performance_curve& last = curves.back();
    std::vector<Point> outline;

    const auto upper = make_plain_curve_drawable(curves.front(), true, false);
    // The upper curve's points, the curves' ends, the lower side and the frame, in one piece.
    outline.reserve(2 * upper->GetPoints().size() + curves.size() + 16);
    // A cached flow cuts the left part of the upper curve away: the outline then starts at the
    // head read off the drawn curve at that flow, and only points to the right of it follow.
    const double q_start = cached_gpm(curves.front());
    if (q_start > 0.0) {
        const std::vector<double> ys = upper->GetYValues(q_start, 0);
        if (!ys.empty()) outline.push_back(Point{q_start, ys.front()});
    }
    for (const Point& p : upper->GetPoints())
        if (p.x > q_start) outline.push_back(Point{p.x, p.y + upper_allowance});

    // The ends of the curves, first to last, form the right side and lead from the upper curve to
    // the lower one.
    for (const auto& c : curves)
        if (c.size() > 0) outline.push_back(stored(c.points().back()));

    const double q_low = cached_gpm(last);
    // The lower curve is walked from right to left, so that the outline goes on round without
    // crossing itself. follow_spline uses the points of the drawn curve, otherwise the stored
    // catalogue points are joined by straight lines.
    if (lower_side) {
        if (follow_spline) {
            const auto lower = make_plain_curve_drawable(last, true, false);
            const std::vector<Point>& points = lower->GetPoints();
            for (auto p = points.rbegin(); p != points.rend(); ++p)
                if (p->x >= q_low) outline.push_back(Point{p->x, p->y - lower_allowance});
            if (q_low > 0.0) {
                const std::vector<double> ys = lower->GetYValues(q_low, 0);
                if (!ys.empty()) outline.push_back(Point{q_low, ys.front()});
            }
        } else {
            for (auto p = last.points().rbegin(); p != last.points().rend(); ++p) {
                const Point s = stored(*p);
                if (s.x > q_low) outline.push_back(Point{s.x, s.y - lower_allowance});
            }
            if (q_low > 0.0)
                if (const auto head = catalog_head_at(last, q_low)) outline.push_back(Point{q_low, *head});
        }
        // With a frame to follow, the origin links the lower curve to the axis, which puts the
        // area below the band into the complement.
        if (!open) outline.push_back(Point{0.0, 0.0});
    } else if (window.empty()) {
        // Without a lower side the band is closed by a straight line from the last curve's end to
        // its cached flow, or to its first point if there is none. If a window is given nothing is
        // added, and the area below the curves stays out of the complement.
        const Point end = stored(last.points().back());
        outline.push_back(Point{end.x, end.y - lower_allowance});
        const auto head = q_low > 0.0 ? catalog_head_at(last, q_low) : boost::none;
        if (head) {
            outline.push_back(Point{q_low, *head});
        } else {
            const Point start = stored(last.points().front());
            outline.push_back(Point{start.x, start.y - lower_allowance});
        }
    }

    // The frame is what makes the outline enclose the outside. An open outline has none and
    // encloses the band itself, which is what curve_band_outline asks for.
    if (!open) append_outer_frame(outline, curves, window);
    return outline;
}

shared_region band_complement_region(const std::vector<performance_curve>& curves, const point_converter& convert,
                                     const std::vector<Point>& window, bool lower_side, bool follow_spline,
                                     double upper_allowance, double lower_allowance, bool open)
{
    return polygon_region(band_complement_outline(curves, window, lower_side, follow_spline, upper_allowance,
                                                  lower_allowance, open),
                          convert);
}

std::vector<Point> curve_band_outline(const std::vector<performance_curve>& curves, bool lower_side,
                                      bool follow_spline, double upper_percent, double lower_percent)
{
    if (!usable(curves)) return {};
    // The allowance is a share of the head at the curve's first point, the same in ft along the
    // whole curve: 5 percent of 200 ft moves it by 10 ft. Zero or negative percentages give no
    // allowance.
    const double up = upper_percent > 0.0 ? upper_percent * 0.01 * stored(curves.front().points().front()).y : 0.0;
    const double down = lower_percent > 0.0 ? lower_percent * 0.01 * stored(curves.back().points().front()).y : 0.0;
    return band_complement_outline(curves, {}, lower_side, follow_spline, up, down, true);
}

shared_region curve_band_region(const std::vector<performance_curve>& curves, const point_converter& convert,
                                bool lower_side, bool follow_spline, double upper_percent, double lower_percent)
{
    return polygon_region(curve_band_outline(curves, lower_side, follow_spline, upper_percent, lower_percent),
                          convert);
}

namespace {

// The window's corners with its edges moved by the allowances, in US gpm and ft.
std::vector<Point> widened_corners(const std::vector<Point>& window, double up, double down)
{
    // Edges are taken from the original window and only the copy is changed, so moving one corner
    // does not disturb the next. A window without four or five corners is returned as it is.
    std::vector<Point> corners = window;
    if (window.size() == 4) {
        edge_line e01 = make_edge_line(window, 0, 1), e12 = make_edge_line(window, 1, 2);
        edge_line e23 = make_edge_line(window, 2, 3), e30 = make_edge_line(window, 3, 0);
        if (up > 0.0) {
            // For corners (100, 80), (200, 70), (200, 50), (100, 60) and up = 10, the top edge's
            // intercept goes from 90 to 100. Its sides are vertical, so the top corners become
            // (100, 90) and (200, 80).
            if (raisable(e01)) *e01.intercept += up;
            intersect_edges(corners, 0, e01, e30);
            intersect_edges(corners, 1, e01, e12);
        }
        if (down > 0.0) {
            if (lowerable(e23)) *e23.intercept -= down;
            intersect_edges(corners, 2, e12, e23);
            intersect_edges(corners, 3, e30, e23);
        }
    } else if (window.size() == 5) {
        // With five corners the top consists of two edges, e01 and e12, and both are raised; e34
        // is the bottom, e23 and e40 are the sides.
        edge_line e01 = make_edge_line(window, 0, 1), e12 = make_edge_line(window, 1, 2);
        edge_line e23 = make_edge_line(window, 2, 3), e34 = make_edge_line(window, 3, 4);
        edge_line e40 = make_edge_line(window, 4, 0);
        if (up > 0.0) {
            if (raisable(e01)) *e01.intercept += up;
            if (raisable(e12)) *e12.intercept += up;
            intersect_edges(corners, 0, e01, e40);
            intersect_edges(corners, 1, e01, e12);
            intersect_edges(corners, 2, e12, e23);
        }
        if (down > 0.0) {
            if (lowerable(e34)) *e34.intercept -= down;
            intersect_edges(corners, 3, e23, e34);
            intersect_edges(corners, 4, e40, e34);
        }
    }
    return corners;
}

// A window that reaches below zero flow or head is cut to the first quadrant.
bool needs_quadrant(const point_bounds& b) { return b.min_flow < 0.0 || b.min_head < 0.0; }

std::vector<Point> quadrant_of(const point_bounds& b)
{
    return {{0.0, 0.0}, {0.0, b.max_head}, {b.max_flow, b.max_head}, {b.max_flow, 0.0}};
}

} // namespace

widened_window_parts::widened_window_parts(const std::vector<Point>& window,
                                           const std::vector<performance_curve>& curves, double upper_percent,
                                           double lower_percent)
{
    if (!usable(curves)) return;
    up = upper_percent > 0.0 ? upper_percent * 0.01 * stored(curves.front().points().front()).y : 0.0;
    down = lower_percent > 0.0 ? lower_percent * 0.01 * stored(curves.back().points().front()).y : 0.0;
    corners = widened_corners(window, up, down);
}

shared_region widened_window_region(const std::vector<Point>& window, const std::vector<performance_curve>& curves,
                                    const point_converter& convert, bool lower_side, bool follow_spline,
                                    double upper_percent, double lower_percent)
{
    if (!usable(curves)) return empty_region();
    const widened_window_parts parts(window, curves, upper_percent, lower_percent);
    const shared_region band = band_complement_region(curves, convert, parts.corners, lower_side, follow_spline,
                                                      parts.up, parts.down, false);
    // The band outline takes its frame width from the widened corners, so the frame reaches past
    // the polygon it is subtracted from.
    shared_region result = subtract_region(polygon_region(parts.corners, convert), band);

    const point_bounds b = points_bounds(parts.corners);
    if (needs_quadrant(b)) result = combine(result, polygon_region(quadrant_of(b), convert), RGN_AND);
    return result;
}

widened_window_test::widened_window_test(const std::vector<Point>& window,
                                         const std::vector<performance_curve>& curves, point_converter convert,
                                         bool lower_side, bool follow_spline, double upper_percent,
                                         double lower_percent)
    : curves_(curves),
      convert_(std::move(convert)),
      lower_side_(lower_side),
      follow_spline_(follow_spline),
      parts_(window, curves, upper_percent, lower_percent)
{
    // With unusable curves corners_ keeps no points and contains answers false, matching the empty
    // region of widened_window_region.
    if (!usable(curves)) return;
    corners_ = polygon_pixels(parts_.corners, convert_);
    const point_bounds b = points_bounds(parts_.corners);
    if (needs_quadrant(b)) quadrant_ = polygon_pixels(quadrant_of(b), convert_);
}

bool widened_window_test::contains(const DevicePoint& p)
{
    // The region's pixels are the corners' less the band's (and outside the quadrant's): the
    // large band polygon is only needed for a pixel within the corners.
    if (!corners_.contains(p)) return false;
    if (quadrant_ && !quadrant_->contains(p)) return false;
    // Built once, at the first pixel that passes the tests above, and then reused; later changes
    // to the curves or allowances would not reach it.
    if (!band_)
        band_ = polygon_pixels(band_complement_outline(curves_, parts_.corners, lower_side_, follow_spline_,
                                                       parts_.up, parts_.down, false),
                               convert_);
    return !band_->contains(p);
}

int edge_kind(const std::vector<Point>& points, std::size_t i, std::size_t j)
{
    // The kind gives the direction from point i to point j. Towards higher flow it is 1 rising, 4
    // falling and 6 level; towards lower flow 2, 3 and 5; straight up is 8 and straight down 7.
    // Coinciding points give 0.
    const Point& a = points[i];
    const Point& b = points[j];
    if (b.x > a.x) {
        if (b.y > a.y) return 1;
        if (b.y < a.y) return 4;
        if (b.y == a.y) return 6;
    } else if (b.x < a.x) {
        if (b.y > a.y) return 2;
        if (b.y < a.y) return 3;
        if (b.y == a.y) return 5;
    } else if (b.x == a.x) {
        if (b.y > a.y) return 8;
        if (b.y < a.y) return 7;
    }
    return 0;
}

edge_line make_edge_line(const std::vector<Point>& points, std::size_t i, std::size_t j)
{
    edge_line line;
    line.kind = edge_kind(points, i, j);
    const Point& a = points[i];
    const Point& b = points[j];
    // A vertical edge has no slope, and both values stay unset to mark it. From (100, 80) to (200,
    // 70) the slope is -0.1 and the intercept 90.
    if (a.x != b.x) {
        line.slope = (b.y - a.y) / (b.x - a.x);
        line.intercept = a.y - *line.slope * a.x;
    }
    return line;
}

void intersect_edges(std::vector<Point>& points, std::size_t corner, const edge_line& a, const edge_line& b)
{
    Point& p = points[corner];
    const bool sa = a.slope && a.intercept;
    const bool sb = b.slope && b.intercept;
    // Two vertical edges have no single crossing, so the corner stays; the same holds for parallel
    // edges further down.
    if (!sa && !sb) return;
    if (!sa) {
        // With one vertical edge the corner keeps its flow and only its head moves onto the sloped
        // line, which assumes that the corner already lies on the vertical edge.
        p.y = *b.slope * p.x + *b.intercept;
    } else if (!sb) {
        p.y = *a.slope * p.x + *a.intercept;
    } else if (*a.slope != *b.slope) {
        // Sets the two lines equal: slope -0.1 with intercept 100 and slope 0.5 with intercept 40
        // meet at flow 100 and head 90.
        p.x = (*b.intercept - *a.intercept) / (*a.slope - *b.slope);
        p.y = *a.slope * p.x + *a.intercept;
    }
}

point_bounds points_bounds(const std::vector<Point>& points)
{
    point_bounds b;
    // Without points the bounds are returned as initialised, so callers should not read them as a
    // real extent.
    if (points.empty()) return b;
    b.min_flow = b.max_flow = points.front().x;
    b.min_head = b.max_head = points.front().y;
    for (const Point& p : points) {
        b.min_flow = std::min(b.min_flow, p.x);
        b.max_flow = std::max(b.max_flow, p.x);
        b.min_head = std::min(b.min_head, p.y);
        b.max_head = std::max(b.max_head, p.y);
    }
    return b;
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
