/*
 * Holds a polyline and offers drawing, ranges, y lookup and intersections for it. Draw passes
 * through BeginDraw, DrawPolyline and EndDraw, and points go through TransformPoint before they
 * reach the pane. Drawing, GetYValues and GetIntersections read the points through GetPoints,
 * whereas GetRange, CollectYValues and HasSamePoints read the stored points_ directly. Decorations
 * are pen changes placed at fractions of the curve's length; their list is kept sorted because
 * DrawDecorated walks it once from front to back.
 */
#include <tdr/tdrgraph/curve.h>

#include <tdr/tdrgraph/axes.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using tdr::utility::log_error;

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

double line_y_at(const Point& a, const Point& b, double x)
{
    // The caller must make sure that a.x and b.x differ. Outside the two points the same formula
    // extrapolates.
    return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
}

double distance(const Point& a, const Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// A zero-length box side still accepts a coordinate that is nearly on it.
bool within(double v, double lo, double hi)
{
    // A horizontal or vertical segment has such a side, and rounding in the computed intersection
    // could otherwise reject a true hit.
    if (lo == hi) return v == lo || ::AreNearlyEqual(v, lo);
    return lo <= v && v <= hi;
}

bool in_box(const Point& p, const CurveBox& box)
{
    return within(p.y, box.bottom, box.top) && within(p.x, box.left, box.right);
}

bool boxes_overlap(const CurveBox& a, const CurveBox& b)
{
    // Touching edges count as overlap, so curves that meet only at a corner are still examined.
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

} // namespace

CCurve::~CCurve() = default;

// An empty curve or an axis name that matches neither axis yields a default Range. The values are
// taken after TransformPoint, so the range fits what is drawn.
Range CCurve::GetRange(const std::string& axis_name) const
{
    Range r;
    if (points_.empty()) return r;
    const bool along_x = axis_name == GetAxisName(1);
    if (!along_x && axis_name != GetAxisName(0)) return r;
    for (const Point& stored : points_) {
        const Point p = TransformPoint(stored);
        const double v = along_x ? p.x : p.y;
        r.min = std::min(r.min, v);
        r.max = std::max(r.max, v);
    }
    return r;
}

void CCurve::Draw(CAxes& pane)
{
    if (!HasPoints()) return;
    BeginDraw(pane);
    DrawPolyline(pane);
    EndDraw(pane);
}

void CCurve::SetModifierKeys(ModifierKeys keys) { keys_ = keys; }

const std::vector<Point>& CCurve::GetPoints() const { return points_; }

bool CCurve::HasPoints() const { return !points_.empty(); }

void CCurve::BeginDraw(CAxes&) {}

void CCurve::DrawPolyline(CAxes& pane)
{
    const std::vector<Point>& points = GetPoints();
    if (points.size() < 2) return;
    if (!decorations_.empty()) {
        // The points are passed on untransformed, because DrawDecorated applies TransformPoint
        // itself.
        DrawDecorated(pane, points.data(), static_cast<int>(points.size()));
        return;
    }
    const Point first = TransformPoint(points[0]);
    pane.BeginPolyline(first, GetColor(), GetLineWidth(), GetLineStyle());
    LineTo(pane, first);
    for (std::size_t i = 1; i < points.size(); ++i) LineTo(pane, TransformPoint(points[i]));
}

void CCurve::LineTo(CAxes& pane, Point p) { pane.AddPolylinePoint(p); }

void CCurve::EndDraw(CAxes&) {}

Point CCurve::TransformPoint(Point p) const { return p; }

void CCurve::SetPoints(const Point* points, unsigned count)
{
    // With a null pointer the count must become 0, or assign would read from it. The old points
    // are dropped in that case.
    if (points == nullptr) count = 0;
    points_.assign(points, points + count);
}

void CCurve::SetPointVector(const std::vector<Point>* points)
{
    // A null or too short vector leaves the stored points as they were, unlike SetPoints, which
    // replaces them with whatever it gets.
    if (points != nullptr && points->size() >= 2) SetPoints(points->data(), static_cast<unsigned>(points->size()));
}

void CCurve::SetXY(const double* x, const double* y, int count)
{
    points_.clear();
    if (x != nullptr && y != nullptr && count > 0) {
        points_.reserve(count);
        for (int i = 0; i < count; ++i) points_.push_back(Point{x[i], y[i]});
    }
    SetChanged(true);
}

void CCurve::ClearPoints() { points_.clear(); }

void CCurve::SetLineWidth(int width) { line_width_ = width; }

int CCurve::GetLineWidth() const { return line_width_; }

void CCurve::ClearDecorations() { decorations_.clear(); }

// The position is a fraction of the drawn length from 0 to 1. Returns false only for a position
// outside that range.
bool CCurve::AddDecoration(double position, int pen_width, COLORREF pen_colour, int dash_style)
{
    // Written as a negated test so that NaN is rejected too.
    if (!(position >= 0.0 && position <= 1.0)) return false;
    const CurveDecoration added{position, pen_width, pen_colour, dash_style};
    for (CurveDecoration& d : decorations_) {
        // A position this close to an existing one restyles that entry and keeps its old position:
        // adding 0.5004 when 0.5 exists changes the pen at 0.5.
        if (std::fabs(d.position - position) < 0.001) {
            d.pen_width = pen_width;
            d.pen_colour = pen_colour;
            d.dash_style = dash_style;
            return true;
        }
    }
    const auto at = std::find_if(decorations_.begin(), decorations_.end(),
                                 [&](const CurveDecoration& d) { return d.position >= position; });
    // Inserting before the first entry that is not smaller keeps the order: 0.5 goes between 0.2
    // and 0.8.
    decorations_.insert(at, added);
    return true;
}

int CCurve::GetXValues(std::vector<double>&, double, unsigned) const
{
    static const char* const text = "CCurve::GetX is not implemented.";
    log_error(text, __FILE__, __LINE__);
    throw std::domain_error(text);
}

// Appends one y for every place where the polyline meets x, in point order, and returns the total
// size of result. The x values need not be sorted, so a curve that turns back can give several.
// The extrapolation flags compare x with the first and last point, not with the smallest and
// largest x.
int CCurve::CollectYValuesOf(const std::vector<Point>& points, std::vector<double>& result, double x, unsigned flags)
{
    const std::size_t n = points.size();
    if (n == 0) return static_cast<int>(result.size());
    if (n == 1) {
        if (points[0].x == x) result.push_back(points[0].y);
        return static_cast<int>(result.size());
    }
    if ((flags & kExtrapolateBelow) && x < points[0].x) {
        // The first later point with another x makes the line; equal x everywhere extrapolates nothing.
        const auto other = std::find_if(points.begin() + 1, points.end(),
                                        [&](const Point& p) { return p.x != points[0].x; });
        // For (1,10), (1,12), (3,20) and x = 0, the second point is passed over and the line to
        // (3,20) gives 10 - 1 * 10 / 2 = 5.
        if (other != points.end()) result.push_back(line_y_at(points[0], *other, x));
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[i + 1];
        // Only the start point of a segment is matched exactly, so a vertex shared by two segments
        // is reported once; the last point, which starts none, is tested after the loop. For
        // (0,0), (2,4), (4,0), x = 2 gives a single 4.
        if (x == a.x)
            result.push_back(a.y);
        else if ((a.x < x && x < b.x) || (b.x < x && x < a.x))
            result.push_back(line_y_at(a, b, x));
    }
    const Point& last = points[n - 1];
    if (x == last.x) result.push_back(last.y);
    if ((flags & kExtrapolateAbove) && x > last.x) {
        // Mirror of the lower end: two equal x at the end must not give a non-finite value.
        for (std::size_t i = n - 1; i-- > 0;) {
            if (points[i].x != last.x) {
                result.push_back(line_y_at(points[i], last, x));
                break;
            }
        }
    }
    return static_cast<int>(result.size());
}

int CCurve::CollectYValues(std::vector<double>& result, double x, unsigned flags) const
{
    return CollectYValuesOf(points_, result, x, flags);
}

std::vector<double> CCurve::GetYValues(double x, unsigned flags) const
{
    std::vector<double> result;
    if (points_.empty()) return result;
    CollectYValuesOf(GetPoints(), result, x, flags);
    return result;
}

int CCurve::GetIntersections(const CCurve& other, std::vector<Point>& result) const
{
    const std::vector<Point>& mine = GetPoints();
    const std::vector<Point>& theirs = other.GetPoints();
    // The curve with more segments goes first, so with unequal counts both a.GetIntersections(b)
    // and b.GetIntersections(a) do the same calculation.
    const bool other_first = other.GetSegmentCount() > GetSegmentCount();
    const std::vector<Point>& a = other_first ? theirs : mine;
    const std::vector<Point>& b = other_first ? mine : theirs;
    if (a.size() >= 2 && b.size() >= 2)
        IntersectPolylines(a.data(), b.data(), static_cast<int>(a.size()), static_cast<int>(b.size()), result);
    return static_cast<int>(result.size());
}

// Halves both polylines recursively and drops pairs of halves whose bounding boxes do not overlap,
// until two single segments remain to be intersected exactly. New points are added to result,
// which also serves to recognise duplicates.
void CCurve::IntersectPolylines(const Point* a, const Point* b, int na, int nb, std::vector<Point>& result) const
{
    if (na < 2 || nb < 2) return;
    if (na == 2 && nb == 2) {
        const Point &a0 = a[0], &a1 = a[1], &b0 = b[0], &b1 = b[1];
        const double den = (a1.x - a0.x) * (b1.y - b0.y) - (a1.y - a0.y) * (b1.x - b0.x);
        // Collinear segments that overlap end here as well and add no point.
        if (den == 0.0) return; // parallel
        // For (0,0)-(2,2) and (0,2)-(2,0), den is -8 and t is -4 / -8 = 0.5, giving (1,1).
        const double t = ((a0.y - b0.y) * (b1.x - b0.x) - (a0.x - b0.x) * (b1.y - b0.y)) / den;
        const Point p{a0.x + t * (a1.x - a0.x), a0.y + t * (a1.y - a0.y)};
        CurveBox box_a, box_b;
        GetBoundingBox(a, 2, box_a);
        GetBoundingBox(b, 2, box_b);
        // The point lies on both infinite lines, so being inside both boxes means that it lies on
        // both segments.
        if (!in_box(p, box_a) || !in_box(p, box_b)) return;
        // A crossing at a vertex is found by each segment that ends there, so an identical point
        // is not added again.
        const bool known = std::any_of(result.begin(), result.end(),
                                       [&](const Point& q) { return q.x == p.x && q.y == p.y; });
        if (!known) result.push_back(p);
        return;
    }
    struct Half {
        const Point* points;
        int count;
    };
    auto split = [](const Point* p, int n, Half& first, Half& second) {
        if (n == 2) {
            first = second = Half{p, 2};
            return;
        }
        // The halves share the middle point, or the segment across the cut would be lost. Five
        // points become 0 to 2 and 2 to 4. From three points on, both halves are shorter than the
        // input, which ends the recursion.
        first = Half{p, n / 2 + 1};
        second = Half{p + n / 2, n - n / 2};
    };
    Half halves_a[2], halves_b[2];
    split(a, na, halves_a[0], halves_a[1]);
    split(b, nb, halves_b[0], halves_b[1]);
    // A two-point polyline is passed on whole once, not twice.
    const int count_a = na == 2 ? 1 : 2;
    const int count_b = nb == 2 ? 1 : 2;
    for (int i = 0; i < count_a; ++i) {
        CurveBox box_a;
        GetBoundingBox(halves_a[i].points, halves_a[i].count, box_a);
        for (int j = 0; j < count_b; ++j) {
            CurveBox box_b;
            GetBoundingBox(halves_b[j].points, halves_b[j].count, box_b);
            if (box_a.IsEmpty() || box_b.IsEmpty() || !boxes_overlap(box_a, box_b)) continue;
            IntersectPolylines(halves_a[i].points, halves_b[j].points, halves_a[i].count, halves_b[j].count, result);
        }
    }
}

// On false, start and end are left untouched. Valid indices run from 0 to the number of points
// minus 2.
bool CCurve::SegmentOf(const std::vector<Point>& points, int index, Point& start, Point& end)
{
    if (index < 0 || index >= SegmentCountOf(points)) return false;
    start = points[index];
    end = points[index + 1];
    return true;
}

int CCurve::SegmentCountOf(const std::vector<Point>& points)
{
    return points.empty() ? 0 : static_cast<int>(points.size()) - 1;
}

bool CCurve::GetSegment(int index, Point& start, Point& end) const { return SegmentOf(points_, index, start, end); }

int CCurve::GetSegmentCount() const { return SegmentCountOf(points_); }

void CCurve::GetBoundingBox(const Point* points, int count, CurveBox& box) const
{
    // The box starts inside out, so the first point replaces all four sides. With no points it
    // stays that way. Top is the larger y.
    box = CurveBox{kInfinite, -kInfinite, -kInfinite, kInfinite};
    for (int i = 0; points != nullptr && i < count; ++i) {
        box.left = std::min(box.left, points[i].x);
        box.right = std::max(box.right, points[i].x);
        box.top = std::max(box.top, points[i].y);
        box.bottom = std::min(box.bottom, points[i].y);
    }
}

int CCurve::GetLineStyle() const { return 0; }

// Draws the polyline with the curve's own pen up to the first decoration, then switches to each
// decoration's pen at its distance along the line. Lengths are measured on the transformed points.
void CCurve::DrawDecorated(CAxes& pane, const Point* points, int count)
{
    if (points == nullptr || count <= 0 || decorations_.empty()) return;
    std::vector<Point> p(count);
    for (int i = 0; i < count; ++i) p[i] = TransformPoint(points[i]);
    if (count < 2) return;
    const double total = PolylineLength(p.data(), count);
    if (total < 0.001) return;

    std::size_t next = 0;
    double change = decorations_[0].position * total;
    pane.BeginPolyline(p[0], GetColor(), GetLineWidth(), 0);
    double walked = 0.0;
    for (int i = 0; i + 1 < count; ++i) {
        const double d = distance(p[i], p[i + 1]);
        // Such a short segment is not drawn and would make the division by d unstable, but its
        // length still counts towards the distance walked.
        if (d <= 0.001) {
            walked += d;
            continue;
        }
        const double w = walked + d;
        LineTo(pane, p[i]);
        // Several pen changes may fall in one segment, or in a skipped tiny one before it;
        // each one is applied in turn.
        while (change >= 0.0 && change < w) {
            // With points (0,0), (10,0), (10,10) and a decoration at 0.75, change is 15, walked is
            // 10 and f is 0.5, so the pen changes at (10,5). The lower limit of 0 catches a change
            // inside a skipped segment, where change is less than walked.
            const double f = std::max(0.0, (change - walked) / d);
            const Point at{p[i].x + f * (p[i + 1].x - p[i].x), p[i].y + f * (p[i + 1].y - p[i].y)};
            // This finishes the stretch in the old pen; at the very start of the line there is
            // none to finish.
            if (change > 0.001) LineTo(pane, at);
            const CurveDecoration& dec = decorations_[next];
            pane.BeginPolyline(at, dec.pen_colour, dec.pen_width, dec.dash_style);
            ++next;
            // The negative value ends the loop and keeps it from running again once the list is
            // used up.
            change = next < decorations_.size() ? decorations_[next].position * total : -1.0;
        }
        walked = w;
    }
    LineTo(pane, p[count - 1]);
}

// Compares the stored points exactly and in order, with no tolerance.
bool CCurve::HasSamePoints(const CCurve& other) const
{
    const std::vector<Point>& a = points_;
    const std::vector<Point>& b = other.points_;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

double PolylineLength(const Point* points, int count)
{
    if (points == nullptr || count < 2) return 0.0;
    double length = 0.0;
    for (int i = 1; i < count; ++i) length += distance(points[i - 1], points[i]);
    return length;
}
