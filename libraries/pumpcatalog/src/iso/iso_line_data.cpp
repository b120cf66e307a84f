/*
 * Converts iso-efficiency lines from several sources into control points that a spline can be
 * drawn through. The source is either segments worked out from the curves, curves stored with the
 * hydraulics, or points grouped straight from its performance curves. All of them end in
 * make_iso_line_data, which converts units where asked and pads closed lines. The collectors
 * append to the list they are given and return that same list. Finished lines can then be wrapped
 * as spline curves for blending.
 */
#include <tdr/pumpcatalog/iso/iso_line_data.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/iso/iso_efficiency.h>
#include <tdr/tdrgraph/cubic_curve.h>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

// A line as the blend reads it: its value and the spline through its control points.
class blend_iso_line : public calcs::iso_line_curve {
public:
    explicit blend_iso_line(const iso_line_data& line) : curve_(10), value_(line.value)
    {
        // The kind is not handed on, so a closed line is known to the spline only by its padded
        // control points.
        curve_.SetPoints(line.control.data(), static_cast<unsigned>(line.control.size()));
    }

    double GetValue() const override { return value_; }
    const CCurve& GetCurve() const override { return curve_; }

private:
    CCubicCurve curve_;
    double value_;
};

std::vector<iso_line_data>& collect_from_stored_curves(std::vector<iso_line_data>& result,
                                                       const calcs::pump_hydraulics& hydraulics)
{
    for (const IsoCurve& curve : hydraulics.IsoEfficiencyCurves) {
        std::vector<IsoPoint> points;
        points.reserve(curve.curve_points.size());
        for (const pump_catalog::IsoPoint& stored : curve.curve_points) {
            IsoPoint p;
            p.x = units::gpm.from_base(stored.Flo.value());
            p.y = units::ft.from_base(stored.Head.value());
            points.push_back(p);
        }
        // The points were converted in the loop above, hence no conversion here. Stored type 2
        // becomes kind 1, a closed line; other types are open.
        result.push_back(make_iso_line_data(curve.iso_value, points, curve.iso_curve_type == 2 ? 1 : 0, false));
    }
    return result;
}

std::vector<iso_line_data>& collect_from_segments(std::vector<iso_line_data>& result,
                                                  const std::vector<IsoSegment>& segments)
{
    // Segments from make_iso_work are still in base units, so they are converted here.
    for (const IsoSegment& s : segments)
        if (!s.points.empty() && s.value > 0.0) result.push_back(make_iso_line_data(s.value, s.points, s.kind, true));
    return result;
}

} // namespace

iso_line_data make_iso_line_data(double value, const std::vector<IsoPoint>& points, std::int32_t kind, bool convert)
{
    iso_line_data line;
    line.value = value;
    line.kind = kind;
    std::vector<Point> given;
    given.reserve(points.size());
    for (const IsoPoint& p : points)
        given.push_back(convert ? Point{units::gpm.from_base(p.x), units::ft.from_base(p.y)} : Point{p.x, p.y});
    // Only kind 1 is padded; other kinds keep their points as given.
    if (kind != 1) {
        line.control = std::move(given);
        return line;
    }
    // The padding reads given[1], so a closed line with fewer than two points is returned without
    // control points.
    if (given.size() < 2) return line;
    // Points A, B, C, D become D, A, B, C, D, A, B. Each point of the loop then has its neighbours
    // on both sides, and the curve has no loose end at A.
    line.control.reserve(given.size() + 3);
    line.control.push_back(given.back());
    line.control.insert(line.control.end(), given.begin(), given.end());
    line.control.push_back(given[0]);
    line.control.push_back(given[1]);
    return line;
}

iso_line_data make_iso_line_data(const iso::iso_efficiency_line& line)
{
    std::vector<IsoPoint> points;
    points.reserve(line.points.size());
    for (const iso::iso_point& p : line.points) {
        IsoPoint q;
        q.x = p.flow;
        q.y = p.head;
        q.label = p.label;
        q.curve_index = p.curve_index;
        points.push_back(q);
    }
    // iso_point holds flow and head in base units, so conversion is asked for.
    return make_iso_line_data(line.value, points, line.closed ? 1 : 0, true);
}

std::vector<iso_line_data> curve_set_iso_efficiency_line_data(const std::vector<calcs::performance_curve>& curves)
{
    std::vector<iso_line_data> lines;
    for (const auto& line : calcs::iso_efficiency_lines_for_curves(curves)) lines.push_back(make_iso_line_data(line));
    return lines;
}

std::vector<iso_line_data>& collect_iso_lines(std::vector<iso_line_data>& result,
                                              const calcs::pump_hydraulics& hydraulics, bool use_iso_work)
{
    // The choice is final: if the segments come out empty, the other sources are not tried.
    if (use_iso_work) return collect_from_segments(result, make_iso_work(hydraulics));
    if (!hydraulics.IsoEfficiencyCurves.empty()) return collect_from_stored_curves(result, hydraulics);
    return collect_iso_lines_from_curves(result, hydraulics);
}

std::vector<iso_line_data>& collect_iso_lines_from_curves(std::vector<iso_line_data>& result,
                                                          const calcs::pump_hydraulics& hydraulics)
{
    iso_assembler_map assemblers;
    // Points are grouped by the curves' own efficiencies without looking for crossings, so a line
    // needs curves that carry points at equal efficiencies. Conversion happens during collection;
    // asking for it again below would scale the values twice.
    collect_iso_points(assemblers, hydraulics.Curves, hydraulics.IsoWork, true, false);
    for (auto& entry : assemblers)
        for (const IsoSegment& line : entry.second.assemble_lines())
            result.push_back(make_iso_line_data(line.value, line.points, line.kind, false));
    return result;
}

calcs::iso_line_list blend_iso_lines(const std::vector<iso_line_data>& lines)
{
    calcs::iso_line_list list;
    list.reserve(lines.size());
    for (const iso_line_data& line : lines) list.push_back(std::make_shared<blend_iso_line>(line));
    return list;
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
