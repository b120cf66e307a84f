/*
 * Draws a smooth curve through data points by replacing each interval with a cubic sampled at
 * evenly spaced steps. The samples in interpolated_ are a cache: setting points empties it, and
 * the next reader that calls EnsureGenerated fills it again through the current strategy.
 * Regeneration first sorts and cleans points_ itself, even though it runs from const methods, so
 * the stored data can change on a read. Lookups by x or y then work on the samples with straight
 * lines between them.
 */
#include <tdr/tdrgraph/spline.h>

#include <algorithm>
#include <cmath>
#include <map>

CSpline::CSpline() : CSpline(5) {}

CSpline::CSpline(int segments_per_interval)
    : segments_per_interval_(std::max(1, segments_per_interval)),
      strategy_(std::make_shared<Regen_RemoveClosePoints>())
{
}

// A copy takes the data and the pen width but starts without units, labels and decorations.
CSpline::CSpline(const CSpline& other)
    : interpolated_(other.interpolated_),
      segments_per_interval_(other.segments_per_interval_),
      strategy_(other.strategy_)
{
    SetChanged(other.IsChanged());
    SetColor(other.GetColor());
    points_ = other.points_;
    SetLineWidth(other.GetLineWidth());
}

CSpline& CSpline::operator=(const CSpline& other)
{
    if (this != &other) {
        CCurve::operator=(other);
        interpolated_ = other.interpolated_;
        segments_per_interval_ = other.segments_per_interval_;
        strategy_ = other.strategy_;
    }
    return *this;
}

CSpline::~CSpline() = default;

void CSpline::EnsureGenerated() const
{
    // Empty stands for not generated yet. Data that yields no samples is therefore processed again
    // on each call.
    if (interpolated_.empty()) Regenerate();
}

const std::vector<Point>& CSpline::GetPoints() const
{
    EnsureGenerated();
    return interpolated_;
}

bool CSpline::HasPoints() const
{
    if (GetPointCount() < 2) return false;
    EnsureGenerated();
    return !interpolated_.empty();
}

void CSpline::SetPoints(const Point* points, unsigned count)
{
    CCurve::SetPoints(points, count);
    interpolated_.clear();
}

void CSpline::SetPointVector(const std::vector<Point>* points)
{
    CCurve::SetPointVector(points);
    interpolated_.clear();
}

void CSpline::SetXY(const double* x, const double* y, int count)
{
    CCurve::SetXY(x, y, count);
    interpolated_.clear();
}

int CSpline::GetXValues(std::vector<double>& result, double y, unsigned) const
{
    result.push_back(GetXForY(y, 0));
    return 1;
}

int CSpline::CollectYValues(std::vector<double>& result, double x, unsigned flags) const
{
    EnsureGenerated();
    return CCurve::CollectYValues(result, x, flags);
}

std::vector<double> CSpline::GetYValues(double x, unsigned) const
{
    EnsureGenerated();
    if (interpolated_.size() < 2) return {};
    return {GetY(x)};
}

bool CSpline::GetSegment(int index, Point& start, Point& end) const
{
    return SegmentOf(interpolated_, index, start, end);
}

int CSpline::GetSegmentCount() const { return SegmentCountOf(interpolated_); }

void CSpline::SetKeepClosePoints(bool keep)
{
    if (keep)
        strategy_ = std::make_shared<Regen_KeepClosePoints>();
    else
        strategy_ = std::make_shared<Regen_RemoveClosePoints>();
}

void CSpline::Regenerate() const
{
    const auto strategy = strategy_; // the strategy may be replaced while it runs
    strategy->Regenerate(*this);
}

void CSpline::Regen_KeepClosePoints::Regenerate(const CSpline& spline) const
{
    if (spline.PrepareData()) spline.GenerateInterpolated();
}

void CSpline::Regen_RemoveClosePoints::Regenerate(const CSpline& spline) const
{
    if (!spline.PrepareData()) return;
    spline.RemoveClosePoints();
    spline.GenerateInterpolated();
}

// True when more than two clean data points are left to interpolate.
bool CSpline::PrepareData() const
{
    // Settles the small cases: two points are their own curve, and fewer give none. It runs again
    // after the cleaning, because merging equal x values can shrink the list. The points (3, 7),
    // (1, 2), (3, 9) become (1, 2), (3, 9).
    auto two_or_fewer = [this]() {
        if (points_.size() == 2)
            interpolated_ = points_;
        else if (points_.size() < 2)
            interpolated_.clear();
        return points_.size() <= 2;
    };
    if (two_or_fewer()) return false;
    const Point first = points_.front();
    if (std::all_of(points_.begin(), points_.end(), [&](const Point& p) { return p.x == first.x && p.y == first.y; })) {
        interpolated_.clear();
        return false;
    }
    // Ascending x, a later point with the same x replacing an earlier one, undefined x dropped.
    std::map<double, double> by_x;
    for (const Point& p : points_)
        if (!std::isnan(p.x)) by_x[p.x] = p.y;
    points_.clear();
    for (const auto& entry : by_x) points_.push_back(Point{entry.first, entry.second});
    return !two_or_fewer();
}

void CSpline::RemoveClosePoints() const
{
    if (points_.size() <= 2) return;
    const auto bounds = std::minmax_element(points_.begin(), points_.end(),
                                            [](const Point& a, const Point& b) { return a.x < b.x; });
    // Points closer than 1% of the whole x span count as too close.
    const double threshold = 0.01 * (bounds.second->x - bounds.first->x);
    std::size_t i = 0;
    while (points_.size() > 2 && i + 1 < points_.size()) {
        if (std::fabs(points_[i].x - points_[i + 1].x) < threshold) {
            // The first and the last point stay.
            const std::size_t drop = i == 0 ? 1 : i;
            if (drop == points_.size() - 1) break;
            points_.erase(points_.begin() + drop);
        } else {
            ++i;
        }
    }
    if (points_.size() <= 2) interpolated_.clear();
}

void CSpline::GenerateInterpolated() const
{
    const std::size_t n = points_.size();
    if (n <= 2) return;
    const int s = segments_per_interval_;

    // Slopes from the parabola through each point and its two neighbours.
    std::vector<double> slope(n, 0.0);
    // Declared outside the loop because the last point's slope below reuses the parabola of the
    // last inner point.
    double a = 0.0, b = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Point &p0 = points_[i - 1], &p1 = points_[i], &p2 = points_[i + 1];
        if (p0.x == p1.x || p1.x == p2.x) continue;
        // The parabola is a * x * x + b * x + c, and its slope is 2 * a * x + b. For (0, 0), (1,
        // 1), (2, 4) the secant slopes are 1 and 3, so a is 1 and b is 0, and the three slopes are
        // 0, 2 and 4.
        const double s1 = (p0.y - p1.y) / (p0.x - p1.x);
        const double s2 = (p1.y - p2.y) / (p1.x - p2.x);
        a = (s1 - s2) / (p0.x - p2.x);
        b = s1 - a * (p0.x + p1.x);
        slope[i] = 2.0 * a * p1.x + b;
        if (i == 1) slope[0] = 2.0 * a * p0.x + b;
    }
    slope[n - 1] = 2.0 * a * points_[n - 1].x + b;

    interpolated_.clear();
    interpolated_.reserve((n - 1) * s + 1);
    interpolated_.push_back(points_[0]);
    for (std::size_t u = 0; u + 1 < n; ++u) {
        const Point &p0 = points_[u], &p1 = points_[u + 1];
        const double h = p1.x - p0.x;
        // With t running from 0 to 1 over the interval, the cubic is p0.y + cb * t + cc * t² + ce
        // * t³. Its coefficients follow from the y values and slopes at both ends, h scaling the
        // slopes to t. From (0, 0) to (1, 1) with slopes 0 and 2, cb is 0, cc is 1 and ce is 0, so
        // t = 0.5 gives 0.25.
        const double cb = h * slope[u];
        const double cc = 3.0 * p1.y - h * slope[u + 1] - 3.0 * p0.y - 2.0 * cb;
        const double ce = p1.y - p0.y - cb - cc;
        for (int j = 1; j < s; ++j) {
            const double t = static_cast<double>(j) / s;
            interpolated_.push_back(Point{p0.x + h / s * j, p0.y + ((ce * t + cc) * t + cb) * t});
        }
        // The data point itself ends the interval, so the curve meets it without rounding error.
        interpolated_.push_back(p1);
    }
}

double CSpline::GetY(double x) const
{
    EnsureGenerated();
    const std::vector<Point>& p = interpolated_;
    if (p.size() < 2) return 0.0;
    // Finds the first sample not left of x. An x outside the samples uses the first or last
    // segment, so the curve continues there as a straight line.
    const auto it = std::find_if(p.begin(), p.end(), [&](const Point& q) { return !(q.x < x); });
    std::size_t hi;
    if (it == p.end())
        hi = p.size() - 1;
    else if (it == p.begin())
        hi = 1;
    else
        hi = static_cast<std::size_t>(it - p.begin());
    const Point& a = p[hi - 1];
    const Point& b = p[hi];
    if (a.x != b.x && a.y != b.y) return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
    return a.y;
}

double CSpline::GetXForY(double y, int n) const
{
    EnsureGenerated();
    const std::vector<Point>& p = interpolated_;
    if (p.empty()) return 0.0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const double y1 = p[i].y, y2 = p[i + 1].y;
        // The start of a segment counts and its end does not, so a sample shared by two segments
        // matches at most once, even at a peak. Level segments never match, which keeps y2 - y1
        // from being 0 below.
        if (!((y1 <= y && y < y2) || (y1 >= y && y > y2))) continue;
        // Skips the first n crossings.
        if (n-- > 0) continue;
        return p[i].x + (y - y1) * (p[i + 1].x - p[i].x) / (y2 - y1);
    }
    // The end of the last segment was excluded above and is tested here. A result of 0.0 can also
    // mean that y was not found.
    return p.back().y == y ? p.back().x : 0.0;
}
