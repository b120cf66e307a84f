/*
 * Builds and evaluates system curves of the form head = static head + coefficient * flow squared.
 * make_src_curve_points fits the coefficient through a design point and stores five points along
 * with the parabola's two constants. A head can then be read in two ways: from the constants,
 * through src_curve_head_check and src_curve_head_at, or from the points alone, through
 * src_curve_own_head. Setting new points with SetPointVector clears the constants, after which
 * only the second way gives a useful head.
 */
#include <tdr/pumpcatalog/calcs/resistance_curve.h>

#include <tdr/datatables/unit_ids.h>
#include <tdr/tdrgraph/spline.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

double shown_value(double value)
{
    // FormatNumber needs somewhere to write its text, but only the number it returns is used. Zero
    // skips the formatting.
    std::string text;
    return value == 0.0 ? 0.0 : FormatNumber(value, text);
}

// Only curves made from a design point have the fifth point that bounds the parabola.
double parabola_head(const resistance_curve& curve, double flow)
{
    const double h = curve.GetStaticHead() + curve.GetCoefficient() * flow * flow;
    const auto& points = curve.GetDataPoints();
    // Above the head of the fifth point the curve has ended and the answer is 0. The negated test
    // also turns a NaN head into 0.
    if (points.size() < 5 || !(points[4].y >= h)) return 0.0;
    return h;
}

} // namespace

std::vector<Point> kept_system_curve_points(const std::vector<Point>* points)
{
    std::vector<Point> kept;
    if (points != nullptr && points->size() >= 2) {
        // The first point is kept even on an axis, as a curve may start at zero flow. Later points
        // with zero flow or zero head are dropped: (0, 20), (100, 0), (200, 60) keeps the first
        // and the last.
        kept.push_back(points->front());
        for (std::size_t i = 1; i < points->size(); ++i)
            if ((*points)[i].x != 0.0 && (*points)[i].y != 0.0) kept.push_back((*points)[i]);
    }
    // One point makes no curve, so the result has either no points or at least two.
    if (kept.size() < 2) kept.clear();
    return kept;
}

void resistance_curve::SetPointVector(const std::vector<Point>* points)
{
    points_ = kept_system_curve_points(points);
    // Points set anew no longer lie on the parabola the curve may have been made from.
    coefficient_ = 0.0;
    static_head_ = 0.0;
}

void resistance_curve::SetControlPoints(const std::vector<Point>& points)
{
    // Fewer than two points are ignored and the old ones stay. Unlike SetPointVector, this leaves
    // the coefficient and static head alone.
    if (points.size() >= 2) points_ = points;
}

std::vector<Point> resistance_curve::GetControlPoints() const
{
    if (points_.size() > 5) utility::log_error("CResistanceCurve point vector size > 5.", __FILE__, __LINE__);
    return points_;
}

bool resistance_curve::HasSamePoints(const resistance_curve& other) const
{
    // Points must match exactly and in the same order; coefficient, static head and units are not
    // compared.
    if (points_.size() != other.points_.size()) return false;
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (points_[i].x != other.points_[i].x || points_[i].y != other.points_[i].y) return false;
    return true;
}

void round_src_points(std::vector<Point>& points)
{
    for (auto& p : points) {
        p.x = shown_value(p.x);
        p.y = shown_value(p.y);
    }
}

resistance_curve make_src_curve_points(const UnitValue<HEAD>& input_head, int head_unit,
                                       const UnitValue<FLOW>& design_flow, int flow_unit,
                                       const UnitValue<HEAD>& maximum_head, const UnitValue<HEAD>& shutoff_head,
                                       const CFluid* fluid)
{
    const double q = design_flow.value_in_fluid(flow_unit, fluid);
    const double d = input_head.value_in_fluid(head_unit, fluid);
    double s = 0.0;
    if (shutoff_head.value() != 0.0) {
        s = shutoff_head.value_in_fluid(head_unit, fluid);
        if (s == d) utility::log_error("Shutoff head == input head.", __FILE__, __LINE__);
    }
    const double m = maximum_head.value_in_fluid(head_unit, fluid);

    std::vector<Point> points(5);
    double k = 0.0;
    if (q > 0.0) {
        // Solves d = s + k * q * q for k. With q = 300, d = 90 and s = 0, k is 0.001.
        k = (d - s) / (q * q);
        // A flat or falling parabola has no point at the maximum head.
        if (!(k > 0.0))
            utility::throw_logged<std::invalid_argument>(
                "System curve needs an input head above the static head.", __FILE__, __LINE__);
        // Points 1, 2 and 4 lie at one third, two thirds and four thirds of the design flow: for q
        // = 300 and k = 0.001 they are (100, 10), (200, 40) and (400, 160).
        for (const int i : {1, 2, 4}) {
            const double x = q * i / 3.0;
            points[static_cast<std::size_t>(i)] = Point{x, k * x * x + s};
        }
        // A maximum head above the last point stretches the curve to it by solving the parabola
        // for flow: m = 250 in that example moves the point to (500, 250). A lower maximum leaves
        // the point where it is.
        if (m > points[4].y) points[4] = Point{std::sqrt((m - s) / k), m};
        round_src_points(points);
    }
    // The static point and the design point are written after the rounding, so they keep their
    // exact values.
    points[0] = Point{0.0, s};
    points[3] = Point{q, d};

    resistance_curve curve;
    curve.SetControlPoints(points);
    curve.SetCoefficient(k);
    curve.SetStaticHead(s);
    curve.SetUnits(flow_unit, head_unit);
    return curve;
}

resistance_curve make_src_curve(const UnitValue<HEAD>& input_head, const UnitValue<FLOW>& design_flow,
                                const UnitValue<HEAD>& maximum_head, const UnitValue<HEAD>& shutoff_head,
                                const CFluid* fluid)
{
    return make_src_curve_points(input_head, input_head.unit(), design_flow, design_flow.unit(), maximum_head,
                                 shutoff_head, fluid);
}

UnitValue<HEAD> src_curve_head_check(const resistance_curve& curve, double flow_gpm)
{
    // The flow is put into the parabola unconverted and the result is labelled feet, so the curve
    // must have been made in US gpm and feet.
    return UnitValue<HEAD>(datatables::unit_ids::feet, parabola_head(curve, flow_gpm));
}

double src_curve_own_head(const resistance_curve& curve, double flow)
{
    // The points alone, as the graph draws them and as a list keeps them: a curve made from a
    // design point, edited, or read back from a file gives the same head for the same points.
    const auto& points = curve.GetDataPoints();
    if (points.size() < 2) return 0.0;
    // The points need not be in order of flow, so both ends are searched for. A flow outside them
    // gives 0 instead of an extrapolated head.
    const auto ends =
        std::minmax_element(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    if (!(flow >= ends.first->x && flow <= ends.second->x)) return 0.0;
    CSpline drawn(system_curve_segments);
    drawn.SetPointVector(&points);
    return drawn.GetY(flow);
}

UnitValue<HEAD> src_curve_head_at(const resistance_curve& curve, const UnitValue<FLOW>& flow, int head_unit,
                                  const CFluid* fluid)
{
    const UnitValue<HEAD> h = src_curve_head_check(curve, flow.value_in_fluid(datatables::unit_ids::us_gpm, fluid));
    return UnitValue<HEAD>(head_unit, fluid, h.value_in_fluid(head_unit, fluid));
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
