/*
 * Collects the x values at which the straight lines between data points reach a given y, in point
 * order, optionally extending the first and last line.
 */
#include <tdr/tdrgraph/point_to_point.h>

namespace {

// Needs a.y and b.y to differ; the callers check that first. From (0, 0) to (10, 5), y = 2 gives
// 4.
double line_x_at(const Point& a, const Point& b, double y)
{
    return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

} // namespace

int PointToPoint::GetXValues(std::vector<double>& result, double y, unsigned flags) const
{
    result.clear();
    const std::vector<Point>& p = GetDataPoints();
    const std::size_t n = p.size();
    if (n == 0) return 0;
    if (n == 1) {
        if (p[0].y == y) result.push_back(p[0].x);
        return static_cast<int>(result.size());
    }
    if ((flags & kExtrapolateBelow) && y < p[0].y && p[1].y != p[0].y) result.push_back(line_x_at(p[0], p[1], y));
    for (std::size_t i = 1; i < n; ++i) {
        const Point& a = p[i - 1];
        const Point& b = p[i];
        // Each segment reports its start and its interior but not its end, so a shared point
        // counts once.
        if (y == a.y)
            result.push_back(a.x);
        else if ((a.y < y && y < b.y) || (b.y < y && y < a.y))
            result.push_back(line_x_at(a, b, y));
    }
    const Point& last = p[n - 1];
    if (y == last.y) result.push_back(last.x);
    if ((flags & kExtrapolateAbove) && y > last.y && p[n - 2].y != last.y)
        result.push_back(line_x_at(p[n - 2], last, y));
    return static_cast<int>(result.size());
}
