#pragma once
// The graph objects that show the user's criteria over a pump's curves: design points,
// design guides, system resistance curves and the lines that bound the preferred operating
// area. The criteria record keeps the data they draw; graph builders make them from it.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/calcs/design_point_list.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/resistance_curve.h>
#include <tdr/pumpcatalog/graphing/head_n_flow.h>
#include <tdr/tdrgraph/curve.h>
#include <tdr/tdrgraph/spline.h>

#include <boost/optional.hpp>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace graphing {

// A drawable whose axis questions are answered by its HeadNFlow part, through either base.
template <class Base>
class with_head_n_flow : public Base, public HeadNFlow {
public:
    using Base::Base;

    std::string GetAxisName(int axis) const override { return HeadNFlow::GetAxisName(axis); }
    std::string GetAxisUnitLabel(int axis) const override { return HeadNFlow::GetAxisUnitLabel(axis); }
    double ConvertValue(int axis, double value, const std::string& unit) const override
    {
        return HeadNFlow::ConvertValue(axis, value, unit);
    }
    std::vector<ValueLabel> GetValueLabels(int axis) const override { return HeadNFlow::GetValueLabels(axis); }
    int GetYAxisBinding() const override { return 0; }
};

// Flow below, flow above, head above, head below, as fractions; zeros for an unknown grade.
std::array<double, 4> GetAcceptanceTolerances(int grade);

// Design points in the user's units: point 0 the rated one, point 1 the secondary one.
class CDesignPoint : public with_head_n_flow<Drawable>, public search::design_point_list {
public:
    using point = search::design_point_list::point;
    using HeadNFlow::GetFluid;
    using HeadNFlow::GetUnits;

    CDesignPoint() = default;
    // The points and their units; the caller gives the object its units again.
    explicit CDesignPoint(const search::design_point_list& points) : design_point_list(points) {}

    void SetUnits(const Units* units, const CFluid* fluid, CLanguage* language) override;
    void SetLineWidth(unsigned width) { line_width_ = width; }
    void SetKneeSize(unsigned size) { knee_size_ = size; }
    void SetShowFlowLines(bool on) { flow_lines_ = on; }
    void SetAcceptanceGrade(int grade) { acceptance_grade_ = grade; }
    void SetFlowLineTop(int index, double head) { flow_line_tops_[index] = head; }
    double GetFlowLineTop(int index) const;

    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;
    // Draws nothing behind the grid; keeps the labels drawn later off the points' marks.
    void DrawBackground(CAxes& pane) override;
    virtual bool DrawPoint(CAxes& pane, int index);

private:
    // The size of a point's mark and its pen, pixels.
    std::pair<int, int> mark_size(const CAxes& pane, int index) const;

    unsigned line_width_ = 0;
    unsigned knee_size_ = 0;
    bool flow_lines_ = true;
    std::map<int, double> flow_line_tops_;
    int acceptance_grade_ = 0;
};

// A line at a percentage of the design flow (vertical) or head (horizontal).
class CDesignGuide : public with_head_n_flow<Drawable> {
public:
    void SetGuide(std::shared_ptr<const Drawable> reference, double design_value, bool vertical);
    void SetWidth(int pixels) { pen_width_ = pixels; }
    void SetPercent(int percent) { percent_ = percent; }
    int GetPercent() const { return percent_; }
    double GetDesignValue() const { return design_value_; }
    bool IsVertical() const { return vertical_; }
    bool operator!=(const CDesignGuide& other) const;
    bool operator==(const CDesignGuide& other) const { return !(*this != other); }

    std::string GetAxisName(int axis) const override;
    std::string GetAxisUnitLabel(int axis) const override;
    double ConvertValue(int axis, double value, const std::string& unit) const override;
    std::vector<ValueLabel> GetValueLabels(int axis) const override;
    int GetYAxisBinding() const override;
    std::string GetValueAxisName() const override;
    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;

private:
    int percent_ = 0;
    std::shared_ptr<const Drawable> reference_;
    double design_value_ = 0.0; // US gpm for a vertical guide, ft for a horizontal one
    bool vertical_ = false;
    int pen_width_ = 0;
};

// A system curve: a spline through at most five control points.
class CResistanceCurve : public with_head_n_flow<CSpline> {
public:
    CResistanceCurve() : with_head_n_flow<CSpline>(calcs::system_curve_segments) {}
    // The curve's points and marker switch.
    explicit CResistanceCurve(const calcs::resistance_curve& curve);

    // Keeps the first point and each later one whose flow and head are both non-zero; fewer
    // than two points leave the curve without any.
    void SetPointVector(const std::vector<Point>* points) override;
    // Logged when there are more than five, and all returned.
    std::vector<Point> GetControlPoints() const;

    void SetMarkers(bool markers) { markers_ = markers; }
    bool GetMarkers() const { return markers_; }
    void SetMarkerSize(int pixels) { marker_size_ = pixels; }
    int GetMarkerSize() const { return marker_size_; }

    // Can lower a head axis to the curve's lowest point; widens nothing else.
    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;

private:
    bool markers_ = false;
    int marker_size_ = 0;
};

// A boundary of the preferred operating area, from a point on one curve to a point on another.
class CCrossFlowLine : public with_head_n_flow<CCurve> {
public:
    // A null curve keeps the copy held before; references, value and switch are always replaced.
    void SetCurves(std::shared_ptr<const CCurve> first_ref, std::shared_ptr<const CCurve> second_ref,
                   const calcs::performance_curve* first, const calcs::performance_curve* second, double value,
                   bool percent_of_bep);
    double GetValue() const { return value_; }
    bool IsPercentOfBep() const { return percent_of_bep_; }
    bool operator!=(const CCrossFlowLine& other) const;

    bool HasPoints() const override { return value_ != 0.0; }
    Range GetRange(const std::string& axis_name) const override;
    void DrawPolyline(CAxes& pane) override;

private:
    double value_ = 0.0;
    bool percent_of_bep_ = false;
    std::shared_ptr<const CCurve> first_ref_;
    std::shared_ptr<const CCurve> second_ref_;
    boost::optional<calcs::performance_curve> first_;
    boost::optional<calcs::performance_curve> second_;
};

// The control line of a circulator pump in its mode: 1 constant pressure, 2 proportional
// pressure, 3 fixed speed; mode 0 draws nothing.
class CCirculatorLine : public with_head_n_flow<CCurve> {
public:
    using segment = std::pair<Point, Point>;

    explicit CCirculatorLine(int mode = 0) : mode_(mode) {}

    void SetConstantPressureLine(Point start, Point end) { segments_[0] = segment(start, end); }
    void SetProportionalPressureLine(Point start, Point end) { segments_[1] = segment(start, end); }
    void SetFixedSpeedLine(Point start, Point end) { segments_[2] = segment(start, end); }
    int GetMode() const { return mode_; }
    // The segment of mode 1, 2 or 3.
    const segment& GetModeSegment(int mode) const { return segments_.at(static_cast<std::size_t>(mode - 1)); }

    bool HasPoints() const override { return mode_ != 0; }
    Range GetRange(const std::string& axis_name) const override;
    void DrawPolyline(CAxes& pane) override;

private:
    int mode_;
    std::array<segment, 3> segments_{};
};

// A circulator's curve, drawn dotted unless told otherwise.
class CCirculatorCurve : public with_head_n_flow<CSpline> {
public:
    explicit CCirculatorCurve(int line_style = 2) : with_head_n_flow<CSpline>(10), line_style_(line_style) {}

    void SetPointVector(const std::vector<Point>* points) override;
    int GetLineStyle() const override { return line_style_; }
    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;

private:
    int line_style_;
};

// A straight line of constant power between two points of the power pane.
class CConstantPowerLine : public with_head_n_flow<CCurve> {
public:
    explicit CConstantPowerLine(int flag = 1) { static_cast<void>(flag); }

    void ApplySpec(const CGraphSpec& options) override;
    void SetUnits(const Units* units, const CFluid* fluid, CLanguage* language) override;
    void SetEnds(Point start, Point end)
    {
        start_ = start;
        end_ = end;
    }
    Point GetStart() const { return start_; }
    Point GetEnd() const { return end_; }
    const std::string& GetPowerCaption() const { return power_caption_; }
    const std::string& GetInputPowerCaption() const { return input_power_caption_; }

    std::string GetAxisName(int axis) const override;
    std::string GetAxisUnitLabel(int axis) const override;
    double ConvertValue(int axis, double value, const std::string& unit) const override;
    std::vector<ValueLabel> GetValueLabels(int axis) const override;
    bool HasPoints() const override { return true; }
    Range GetRange(const std::string& axis_name) const override;
    void DrawPolyline(CAxes& pane) override;

private:
    std::string power_caption_;
    std::string input_power_caption_;
    std::string reserved_;
    Point start_;
    Point end_;
};

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
