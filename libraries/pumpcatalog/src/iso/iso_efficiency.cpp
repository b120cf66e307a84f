/*
 * Computes lines of constant efficiency for a set of pump curves. Levels are derived from the
 * efficiency range, and splines fitted to each curve over its flow give the flow and head at which
 * each level is met. These crossings replace the points of a copy of the curve, and the gap points
 * are interpolated between such copies. Both are then assembled into lines, filtered by level and
 * rid of repeated points. The splines work in US gpm and ft, while the curves passed in and out
 * hold base units.
 */
#include <tdr/pumpcatalog/iso/iso_efficiency.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/iso/iso_curve_inflection_point_generator.h>
#include <tdr/tdrgraph/spline.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

// Efficiencies at or below this are left out of the range, so zero entries do not pull the lowest
// level down.
constexpr double counted_efficiency = 1e-5;

struct crossing {
    double flow; // US gpm
    double head; // ft
    // Holds the requested level itself, not a spline value, so crossings of one level compare
    // equal exactly.
    double level;
    boost::optional<double> npshr; // ft
};

std::vector<double> slice(const std::vector<double>& values, std::size_t from, std::size_t to)
{
    return std::vector<double>(values.begin() + static_cast<std::ptrdiff_t>(from),
                               values.begin() + static_cast<std::ptrdiff_t>(to));
}

CSpline spline_of(const std::vector<double>& x, const std::vector<double>& y)
{
    CSpline spline(5);
    spline.SetXY(x.data(), y.data(), static_cast<int>(x.size()));
    return spline;
}

double first_y(const CSpline& spline, double x)
{
    // No value at x becomes 0, which crossings_of takes for a missing head.
    const auto values = spline.GetYValues(x, 0);
    return values.empty() ? 0.0 : values.front();
}

bool present(const boost::optional<double>& e) { return e && *e != 0.0; }

std::vector<crossing> crossings_of(const performance_curve& curve, const std::vector<double>& levels,
                                   bool skip_duplicates, bool with_npshr)
{
    std::vector<crossing> found;
    const auto& pts = curve.points();
    if (pts.empty()) return found;

    const std::size_t s = pts.front().flow().value() > 0.0 ? 0 : 1;
    const std::size_t used = curve.valid_point_count();

    // The peak is the highest tabulated efficiency, not the spline's maximum, and of equal highest
    // points the first gives peak_flow.
    double peak = 0.0;
    double peak_flow = s < pts.size() ? units::gpm.from_base(pts[s].flow().value()) : 0.0;
    for (std::size_t i = s; i < used; ++i) {
        const auto e = pts[i].efficiency();
        if (e && *e > peak) {
            peak = *e;
            peak_flow = units::gpm.from_base(pts[i].flow().value());
        }
    }

    // Only the unbroken run of points with a non-zero efficiency is fitted; the first gap ends it.
    // The indices s and end are applied to the value lists as well, so those must hold one entry
    // per point in the same order.
    std::size_t end = s;
    while (end < pts.size() && present(pts[end].efficiency())) ++end;
    if (end - s < 2) return found;

    const auto flows = slice(get_flow_values(curve, true), s, end);
    const CSpline efficiency = spline_of(flows, slice(get_efficiency_values(curve), s, end));
    const CSpline head = spline_of(flows, slice(get_head_values(curve, true), s, end));
    // The second point alone decides whether the curve counts as having NPSHR data.
    const bool npshr_wanted = with_npshr && pts.size() > 1 && pts[1].npshr() && pts[1].npshr()->value() != 0.0;
    CSpline npshr;
    if (npshr_wanted) npshr = spline_of(flows, slice(get_npshr_values(curve, true), s, end));

    // Whether a crossing of this level is already known on the side of the peak x lies on.
    auto already_collected = [&](double level, double x) {
        if (x >= peak_flow)
            return std::any_of(found.begin(), found.end(),
                               [&](const crossing& c) { return c.level == level && c.flow >= peak_flow; });
        for (const auto& c : found) {
            if (c.flow >= peak_flow) break;
            if (c.level == level) return true;
        }
        return false;
    };

    for (const double level : levels) {
        if (level > peak) continue;
        // At the peak the rising and falling crossings fall together in one point, so the level
        // has no pair of crossings here.
        if (skip_duplicates && std::abs(level - peak) <= 1e-9) continue;
        const double at[2] = {efficiency.GetXForY(level, 0), efficiency.GetXForY(level, 1)};
        for (const double x : at) {
            // Written as a negation so that NaN is rejected along with zero and negative flows.
            if (!(x > 0.0)) continue;
            if (skip_duplicates && already_collected(level, x)) continue;
            const double h = first_y(head, x);
            if (h == 0.0) continue;
            crossing c{x, h, level, boost::none};
            if (npshr_wanted) c.npshr = first_y(npshr, x);
            found.push_back(c);
        }
    }
    // Crossings are found level by level, for example 60, 60, 70, 70. Sorted by flow they read 60,
    // 70, 70, 60, the order needed to tell the rising side from the falling one.
    iso::sort_samples_by_flow(found);
    return found;
}

} // namespace

std::pair<double, double> efficiency_range(const performance_curve& curve)
{
    // The start values are the identities for min and max, so a curve without efficiencies does
    // not affect a combined range. Taken alone they give a lowest far above the highest, for which
    // iso_efficiency_levels returns no levels.
    std::pair<double, double> range(std::numeric_limits<double>::max(), std::numeric_limits<double>::min());
    for (const auto& p : curve.points()) {
        const auto e = p.efficiency();
        if (!e || !(*e > counted_efficiency)) continue;
        range.first = std::min(range.first, *e);
        range.second = std::max(range.second, *e);
    }
    return range;
}

// Levels are whole numbers set closer together towards the top, where the lines crowd. For 40.3 to
// 80.6, lo is 41 and hi is 80, which gives 51, 61, 68, 72, 74, 76, 78 and 79. In a narrow range
// the rounded values coincide: 70 to 72 leaves only 71.
std::vector<double> iso_efficiency_levels(double lowest, double highest)
{
    const double lo = std::ceil(lowest);
    const double hi = std::floor(highest);
    const double span = hi - lo;
    std::vector<double> levels;
    for (const double fraction : {0.25, 0.5, 0.7, 0.8, 0.85, 0.9, 0.95, 0.98}) {
        const double value = std::round(span * fraction + lo);
        if (value < hi && std::find(levels.begin(), levels.end(), value) == levels.end()) levels.push_back(value);
    }
    return levels;
}

std::vector<double> iso_efficiency_levels_for_curves(const std::vector<performance_curve>& curves)
{
    std::pair<double, double> all(std::numeric_limits<double>::max(), std::numeric_limits<double>::min());
    for (const auto& curve : curves) {
        const auto r = efficiency_range(curve);
        all.first = std::min(all.first, r.first);
        all.second = std::max(all.second, r.second);
    }
    return iso_efficiency_levels(all.first, all.second);
}

std::vector<double> iso_efficiency_levels_for_curve(const performance_curve& curve)
{
    const auto range = efficiency_range(curve);
    auto levels = iso_efficiency_levels(range.first, range.second);
    // The curve's own peak is added unrounded, since the levels above all lie below its
    // whole-number part.
    levels.push_back(range.second);
    return levels;
}

std::vector<performance_curve> iso_efficiency_crossings(const std::vector<performance_curve>& curves,
                                                        const std::vector<double>& levels, bool skip_duplicates,
                                                        bool with_npshr)
{
    std::vector<performance_curve> result;
    result.reserve(curves.size());
    for (const auto& curve : curves) {
        // Copying keeps the curve's label and type while its points are replaced. A curve without
        // crossings still yields an entry, so an index means the same curve in input and result.
        performance_curve out(curve);
        out.points().clear();
        for (const auto& c : crossings_of(curve, levels, skip_duplicates, with_npshr)) {
            curve_point p;
            p.set_flow(si<flow_quantity>(units::gpm.to_base(c.flow)));
            p.set_head(si<length_quantity>(units::ft.to_base(c.head)));
            p.set_efficiency(c.level);
            if (c.npshr) p.set_npshr(si<length_quantity>(units::ft.to_base(*c.npshr)));
            out.push_back(p);
        }
        result.push_back(std::move(out));
    }
    return result;
}

std::vector<iso::iso_efficiency_line> assemble_iso_efficiency_lines(const std::vector<performance_curve>& curves,
                                                                    const std::vector<double>& levels,
                                                                    bool single_curve)
{
    const auto crossing_curves = iso_efficiency_crossings(curves, levels, true, false);
    const auto bep = iso::generate_inflection_points(crossing_curves, levels, iso::bep_falling);
    const auto high_end = iso::generate_inflection_points(crossing_curves, levels, iso::high_flow_end);
    const auto low_end = iso::generate_inflection_points(crossing_curves, levels, iso::low_flow_end);
    auto groups = iso::assemble_iso_efficiency_points(crossing_curves, bep, low_end, high_end);

    std::vector<iso::iso_efficiency_line> lines;
    for (auto& group : groups) {
        // Group keys are rounded to 10 digits, so an unrounded level is matched with a tolerance.
        // An empty level list lets all groups through.
        const bool wanted = levels.empty() || std::any_of(levels.begin(), levels.end(), [&](double level) {
                                return iso::matches_level(level, group.first);
                            });
        if (!wanted) continue;
        for (auto& line : group.second.get_lines())
            if (!line.points.empty() && line.value > 0.0) lines.push_back(std::move(line));
    }

    if (single_curve) {
        // A closed line or one turning between curves would be scrambled by a sort along the flow.
        const bool sortable = std::none_of(lines.begin(), lines.end(), [](const iso::iso_efficiency_line& line) {
            return line.closed || std::any_of(line.points.begin(), line.points.end(), [](const iso::iso_point& p) {
                       return iso::is_between_curve_kind(p.kind);
                   });
        });
        // One unsuitable line is enough to leave them all in assembled order.
        if (sortable)
            for (auto& line : lines) std::stable_sort(line.points.begin(), line.points.end(), iso::flow_less);
    }

    // Each point is compared with the last one kept, not with its original neighbour.
    for (auto& line : lines) {
        std::vector<iso::iso_point> kept;
        kept.reserve(line.points.size());
        for (auto& p : line.points) {
            if (!kept.empty() && std::abs(p.flow - kept.back().flow) <= 1e-9 &&
                std::abs(p.head - kept.back().head) <= 1e-9)
                continue;
            kept.push_back(std::move(p));
        }
        line.points = std::move(kept);
    }
    return lines;
}

std::vector<iso::iso_efficiency_line> iso_efficiency_lines_for_curves(const std::vector<performance_curve>& curves)
{
    return assemble_iso_efficiency_lines(curves, iso_efficiency_levels_for_curves(curves), false);
}

std::vector<iso::iso_efficiency_line> iso_efficiency_lines_for_curve(const std::vector<performance_curve>& curves,
                                                                     const performance_curve& curve)
{
    // The single curve supplies only the levels; the crossings are taken on the curves of the set.
    return assemble_iso_efficiency_lines(curves, iso_efficiency_levels_for_curve(curve), true);
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
