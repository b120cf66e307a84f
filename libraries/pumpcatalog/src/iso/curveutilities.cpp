/*
 * Joins points of equal efficiency, lying on pump curves or in the gaps between them, into
 * polylines. The curves are walked once to give each point a kind, and the points, together with
 * the gap points handed in, go to one assembler per efficiency. An assembler grows chains at both
 * ends as points arrive, and the chains that still touch are merged when the lines are asked for.
 * A point goes to the first chain that accepts it, so the feeding order shapes the lines.
 */
#include <tdr/pumpcatalog/iso/curveutilities.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tdr {
namespace pump_catalog {
namespace iso {

namespace {

// A range test, so it relies on the on-curve kinds being numbered without a gap from rising to
// falling.
bool is_on_curve_kind(std::int32_t kind) { return kind >= rising && kind <= falling; }

bool is_curve_end_kind(std::int32_t kind) { return kind == low_flow_end || kind == high_flow_end; }

// Kind pairs that never share a line segment: they lie on opposite sides of the efficiency peak.
bool kinds_never_join(std::int32_t a, std::int32_t b)
{
    // This refuses two ends of the same kind too, so no segment runs straight from one end point
    // to another.
    if (is_curve_end_kind(a) && is_curve_end_kind(b)) return true;
    auto pair_is = [a, b](std::int32_t x, std::int32_t y) { return (a == x && b == y) || (a == y && b == x); };
    return pair_is(rising, falling) || pair_is(rising, high_flow_end) || pair_is(falling, low_flow_end) ||
           pair_is(peak, bep_falling) || pair_is(peak, bep_rising) || pair_is(bep_falling, bep_rising);
}

// A missing or non-finite efficiency counts as none, so it never becomes a map key.
double efficiency_or_zero(const boost::optional<double>& e) { return e && std::isfinite(*e) ? *e : 0.0; }

} // namespace

bool is_between_curve_kind(std::int32_t kind) { return !is_on_curve_kind(kind); }

double round_to_digits(double x, int n)
{
    const double scale = std::pow(10.0, n);
    return std::floor(x * scale + 0.5) / scale;
}

bool matches_level(double level, double value) { return std::abs(value - level) <= 1e-9; }

bool flow_less(const iso_point& p, const iso_point& q) { return p.flow < q.flow; }

// An on-curve index names the curve itself, while a gap index k names the gap between curves k and
// k + 1. An end on curve 3 therefore takes points on curves 2 to 4 and in gaps 2 and 3, but not in
// gap 4. The chain's end must be passed first, because the test is not symmetric.
bool iso_efficiency_assembler::can_join(const iso_point& end, const iso_point& point)
{
    if (kinds_never_join(end.kind, point.kind)) return false;
    // 64-bit so that neighbouring indices of extreme values do not overflow.
    const std::int64_t k = end.curve_index;
    const std::int64_t j = point.curve_index;
    if (is_on_curve_kind(end.kind)) return j == k || j == k - 1 || (j == k + 1 && is_on_curve_kind(point.kind));
    return j == k || j == k + 1;
}

void iso_efficiency_assembler::add_point(const iso_point& point)
{
    for (auto& c : chains_) {
        if (c.empty()) continue;
        if (can_join(c.back(), point)) {
            c.push_back(point);
            return;
        }
        if (can_join(c.front(), point)) {
            c.push_front(point);
            return;
        }
    }
    // The first point fed always gets here, so value_ is set before a line is made.
    chains_.push_back(chain{point});
    value_ = point.efficiency;
}

std::vector<iso_efficiency_line> iso_efficiency_assembler::get_lines()
{
    for (std::size_t i = 0; i + 1 < chains_.size(); ++i) {
        for (std::size_t j = i + 1; j < chains_.size();) {
            chain& a = chains_[i];
            chain& b = chains_[j];
            // Where the chains touch front to front or back to back, b goes in reversed so that
            // the touching points become neighbours.
            if (can_join(a.front(), b.back()))
                a.insert(a.begin(), b.begin(), b.end());
            else if (can_join(a.front(), b.front()))
                a.insert(a.begin(), b.rbegin(), b.rend());
            else if (can_join(a.back(), b.front()))
                a.insert(a.end(), b.begin(), b.end());
            else if (can_join(a.back(), b.back()))
                a.insert(a.end(), b.rbegin(), b.rend());
            else {
                ++j;
                continue;
            }
            // The chain that moves into place j is tried next against the grown chain.
            chains_.erase(chains_.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }

    std::vector<iso_efficiency_line> lines;
    for (const auto& c : chains_) {
        if (c.size() < 2) continue;
        iso_efficiency_line line;
        line.value = value_;
        // In a chain of two or three points the ends may touch merely as neighbours, so a loop
        // needs at least four.
        line.closed = c.size() >= 4 && can_join(c.front(), c.back());
        line.points.assign(c.begin(), c.end());
        lines.push_back(std::move(line));
    }
    return lines;
}

iso_efficiency_map assemble_iso_efficiency_points(const std::vector<calcs::performance_curve>& curves,
                                                  const std::vector<iso_point>& bep_points,
                                                  const std::vector<iso_point>& low_end_points,
                                                  const std::vector<iso_point>& high_end_points)
{
    iso_efficiency_map groups;
    // The second point of the first curve decides for the whole set: without an efficiency there
    // the result is empty, whatever the other lists hold.
    if (curves.empty() || curves.front().size() < 2 || !curves.front().get_pt(1).efficiency()) return groups;

    std::vector<iso_point> rising_points, falling_points, peak_points;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const auto& pts = curves[k].points();
        const std::string label = curves[k].get_label(nullptr);
        std::int32_t state = rising;
        double previous = 0.0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const auto& p = pts[i];
            if (!(p.flow().value() > 0.0)) continue;
            // Rounding lets values that differ only by numerical noise share one exact map key.
            const double e = round_to_digits(efficiency_or_zero(p.efficiency()), 10);
            if (previous > e) state = falling;
            if (state == rising) {
                // Past the last point the next efficiency counts as 0, so a curve that ends while
                // still rising has its last point as peak. Level crossings 60, 70, 70, 60 become
                // rising, rising, peak, falling.
                const double next = i + 1 < pts.size() ? efficiency_or_zero(pts[i + 1].efficiency()) : 0.0;
                if (e > next) state = peak;
            }
            iso_point point{p.flow().value(), p.head().value(), e, state, label, static_cast<std::int32_t>(k)};
            auto& list = state == rising ? rising_points : state == falling ? falling_points : peak_points;
            list.push_back(std::move(point));
            previous = e;
        }
    }

    const auto feed = [&groups](const iso_point& p) {
        // A NaN key would break the map's ordering.
        if (p.efficiency == 0.0 || std::isnan(p.efficiency)) return;
        groups[p.efficiency].add_point(p);
    };
    // Rising and falling points refuse each other and grow into separate chains; peak and gap
    // points, which can link the sides, come after them.
    for (const auto* list : {&rising_points, &falling_points}) std::for_each(list->begin(), list->end(), feed);
    // Noses are taken last curve first: where neighbouring curves share their top level the line
    // runs up their rising crossings and back along their noses, and closes without crossing.
    std::for_each(peak_points.rbegin(), peak_points.rend(), feed);
    for (const auto* list : {&bep_points, &low_end_points, &high_end_points})
        std::for_each(list->begin(), list->end(), feed);
    return groups;
}

} // namespace iso
} // namespace pump_catalog
} // namespace tdr
