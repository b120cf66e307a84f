/*
 * Finds where efficiency levels fall in the gap between two neighbouring pump curves. Each curve
 * is represented by one reference point, chosen by the requested kind, and the levels between the
 * two reference efficiencies are placed on the straight line joining those points. The levels are
 * sorted first, since the walk over them counts positions in the list. Each result carries the
 * index of the first curve of its pair.
 */
#include <tdr/pumpcatalog/iso/iso_curve_inflection_point_generator.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tdr {
namespace pump_catalog {
namespace iso {

namespace {

// The point of a curve the crossings of this kind are taken from; none when it has no usable efficiency.
const calcs::curve_point* reference_point(const calcs::performance_curve& curve, std::int32_t kind)
{
    const auto& pts = curve.points();
    std::size_t index = 0;
    if (kind == bep_falling)
        index = curve.get_bep_index();
    else if (kind == low_flow_end)
        index = pts.front().flow().value() > 0.0 ? 0 : 1;
    else
        index = pts.size() - 1;
    // This also covers an empty curve, where size() - 1 wraps round to a huge index. The pointer
    // returned below refers into the curve's own points.
    if (index >= pts.size()) return nullptr;
    const auto e = pts[index].efficiency();
    return e && std::isfinite(*e) ? &pts[index] : nullptr;
}

std::ptrdiff_t levels_not_above(const std::vector<double>& levels, double e)
{
    // Needs sorted levels; for 50, 60, 70 and e = 60 the result is 2, as an equal level is
    // counted.
    return std::distance(levels.begin(), std::upper_bound(levels.begin(), levels.end(), e));
}

} // namespace

iso_point interpolate_iso_point(const calcs::curve_point& a, const calcs::curve_point& b, double level,
                                std::int32_t kind, const std::string& label, std::int32_t curve_index)
{
    const double ea = a.efficiency().value_or(0.0);
    const double eb = b.efficiency().value_or(0.0);
    const double qa = a.flow().value(), ha = a.head().value();
    // With efficiencies 60 and 80, level 65 gives t = 0.25, so flows 100 and 200 yield 125. Equal
    // efficiencies would divide by zero and give point a instead.
    const double t = eb != ea ? (level - ea) / (eb - ea) : 0.0;
    return iso_point{qa + (b.flow().value() - qa) * t, ha + (b.head().value() - ha) * t, level, kind, label,
                     curve_index};
}

std::vector<iso_point> generate_inflection_points(const std::vector<calcs::performance_curve>& curves,
                                                  std::vector<double> levels, std::int32_t kind)
{
    std::vector<iso_point> result;
    if (kind != bep_falling && kind != low_flow_end && kind != high_flow_end) return result;
    for (const auto& c : curves) {
        const char type = c.curve_type();
        // A single curve of another type empties the result for the whole set.
        if (type != 'D' && type != 'L' && type != 'S') return result;
    }
    // NaN has no place in a sorted list.
    levels.erase(std::remove_if(levels.begin(), levels.end(), [](double l) { return std::isnan(l); }), levels.end());
    std::sort(levels.begin(), levels.end());
    // Only the best-efficiency kind tells the two directions apart; the end kinds are used for
    // both.
    const std::int32_t rising_kind = kind == bep_falling ? bep_rising : kind;

    for (std::size_t i = 0; i + 1 < curves.size(); ++i) {
        const auto& first = curves[i];
        const auto& second = curves[i + 1];
        if (first.valid_point_count() <= 1 || second.valid_point_count() <= 1) continue;
        const calcs::curve_point* v = reference_point(first, kind);
        const calcs::curve_point* w = reference_point(second, kind);
        if (!v || !w) continue;
        const double ev = *v->efficiency();
        const double ew = *w->efficiency();
        // Starting each pair at the first level above ev is where the walk stands after the
        // previous pair, and puts it back in step after a pair that was skipped.
        std::ptrdiff_t position = levels_not_above(levels, ev);
        // The sign of d gives the direction and its size the number of levels to visit. For levels
        // 50, 60, 70 with ev = 55 and ew = 72, position is 1 and d is -2, so 60 and 70 are visited
        // upwards; with ev and ew exchanged they are visited as 70, then 60.
        std::ptrdiff_t d = position - levels_not_above(levels, ew);
        const std::string label = first.get_label(nullptr);
        const auto index = static_cast<std::int32_t>(i);
        for (; d < 0; ++d, ++position) {
            const double level = levels[static_cast<std::size_t>(position)];
            // A level equal to a reference efficiency lies on that curve's own point, not in the
            // gap.
            if (level != ew && level != ev)
                result.push_back(interpolate_iso_point(*v, *w, level, rising_kind, label, index));
        }
        for (; d > 0; --d) {
            const double level = levels[static_cast<std::size_t>(--position)];
            if (level != ew && level != ev)
                result.push_back(interpolate_iso_point(*v, *w, level, kind, label, index));
        }
    }
    return result;
}

} // namespace iso
} // namespace pump_catalog
} // namespace tdr
