#pragma once
// A system resistance curve as the criteria keep it: at most five control points in the user's
// flow and head units, with the coefficient and static head of the parabola static head + k·Q²
// it was made from; and the functions that make such a curve and read heads off it. The graph
// draws it through its own object, a spline of system_curve_segments pieces between points.

#include <tdr/datatables/units.h>
#include <tdr/datatables/unitvalue.h>
#include <tdr/tdrgraph/types.h>

#include <vector>

class CFluid;

namespace tdr {
namespace pump_catalog {
namespace calcs {

// Pieces of the spline the graph draws between two points of a system curve.
constexpr int system_curve_segments = 10;

// The first point and each later one whose flow and head are both non-zero; empty when fewer
// than two points are given or kept.
std::vector<Point> kept_system_curve_points(const std::vector<Point>* points);

class resistance_curve {
public:
    // Keeps the first point and each later one whose flow and head are both non-zero; fewer
    // than two points leave the curve without any. Either way the curve no longer holds the
    // parabola it may have been made from.
    void SetPointVector(const std::vector<Point>* points);
    // Taken as they are; fewer than two points leave the curve as it was.
    void SetControlPoints(const std::vector<Point>& points);
    // Logged when there are more than five, and all returned.
    std::vector<Point> GetControlPoints() const;
    const std::vector<Point>& GetDataPoints() const { return points_; }
    std::size_t GetPointCount() const { return points_.size(); }
    bool HasSamePoints(const resistance_curve& other) const;

    void SetMarkers(bool markers) { markers_ = markers; }
    bool GetMarkers() const { return markers_; }
    void SetCoefficient(double k) { coefficient_ = k; }
    double GetCoefficient() const { return coefficient_; }
    void SetStaticHead(double head) { static_head_ = head; }
    double GetStaticHead() const { return static_head_; }
    // The units the points and the parabola were made in; USER_UNIT for points typed, read from
    // a file or worked out by the head calculator, which are in the unit set's current units.
    void SetUnits(int flow_unit, int head_unit)
    {
        flow_unit_ = flow_unit;
        head_unit_ = head_unit;
    }
    int GetFlowUnit() const { return flow_unit_; }
    int GetHeadUnit() const { return head_unit_; }

private:
    std::vector<Point> points_;
    bool markers_ = false;
    double coefficient_ = 0.0;
    double static_head_ = 0.0;
    int flow_unit_ = USER_UNIT;
    int head_unit_ = USER_UNIT;
};

resistance_curve make_src_curve(const UnitValue<HEAD>& input_head, const UnitValue<FLOW>& design_flow,
                                const UnitValue<HEAD>& maximum_head, const UnitValue<HEAD>& shutoff_head,
                                const CFluid* fluid);
// Points in the given units; the static head is the shutoff head (0 when its number is 0).
// A design flow above 0 needs an input head above the static head.
resistance_curve make_src_curve_points(const UnitValue<HEAD>& input_head, int head_unit,
                                       const UnitValue<FLOW>& design_flow, int flow_unit,
                                       const UnitValue<HEAD>& maximum_head, const UnitValue<HEAD>& shutoff_head,
                                       const CFluid* fluid);

// The parabola's head in ft at a flow in US gpm, for a curve made in those units; 0 ft beyond
// the fifth control point's head.
UnitValue<HEAD> src_curve_head_check(const resistance_curve& curve, double flow_gpm);
// The head at a flow, both in the curve's own units, on the spline the graph draws through the
// points, however they came; 0 outside the first and last point's flows.
double src_curve_own_head(const resistance_curve& curve, double flow);
UnitValue<HEAD> src_curve_head_at(const resistance_curve& curve, const UnitValue<FLOW>& flow, int head_unit,
                                  const CFluid* fluid);

// Each number replaced by the value its display text shows.
void round_src_points(std::vector<Point>& points);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
