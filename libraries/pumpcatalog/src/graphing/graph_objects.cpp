#include <tdr/pumpcatalog/graphing/graph_objects.h>

#include "dash_styles.h"

#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/tdrgraph/axes.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr {
namespace pump_catalog {
namespace graphing {

using datatables::unit_ids::cubic_metres_per_second;
using datatables::unit_ids::feet;
using datatables::unit_ids::us_gpm;

namespace {

void line(CAxes& pane, DevicePoint from, DevicePoint to, COLORREF colour, double width, int dash_style)
{
    pane.MoveToPixel(from, colour, width, dash_style);
    pane.LineToPixel(to);
    pane.FlushPolyline();
}

void data_line(CAxes& pane, Point from, Point to, COLORREF colour, double width, int dash_style)
{
    pane.BeginPolyline(from, colour, width, dash_style);
    pane.AddPolylinePoint(to);
    pane.FlushPolyline();
}

double convert(const Units* units, int type, double value, int from, int to, const CFluid* fluid)
{
    return units != nullptr ? units->Convert(type, value, from, to, fluid) : value;
}

} // namespace

std::array<double, 4> GetAcceptanceTolerances(int grade)
{
    switch (grade) {
    case 1:
    case 2:
        return {0.05, 0.05, 0.03, 0.03};
    case 3:
        return {0.0, 0.10, 0.06, 0.0};
    case 4:
        return {0.08, 0.08, 0.05, 0.05};
    case 5:
        return {0.0, 0.16, 0.10, 0.0};
    case 6:
        return {0.09, 0.09, 0.07, 0.07};
    case 7:
        return {0.08, 0.08, 0.10, 0.10};
    default:
        return {0.0, 0.0, 0.0, 0.0};
    }
}

// --- design points ---

void CDesignPoint::SetUnits(const Units* units, const CFluid* fluid, CLanguage* language)
{
    HeadNFlow::SetUnits(units, fluid, language);
    design_point_list::SetUnits(units, fluid);
}

double CDesignPoint::GetFlowLineTop(int index) const
{
    const auto it = flow_line_tops_.find(index);
    return it != flow_line_tops_.end() ? it->second : 0.0;
}

Range CDesignPoint::GetRange(const std::string& axis_name) const
{
    Range r;
    if (GetUnits() == nullptr) return r;
    const bool flow = axis_name == GetAxisName(1);
    for (const auto& p : GetPointList()) {
        if (p.first == 0.0 || p.second == 0.0) continue;
        const double v = flow ? p.first : p.second;
        r.min = std::min(r.min, v);
        r.max = std::max(r.max, v);
    }
    return r;
}

void CDesignPoint::Draw(CAxes& pane)
{
    for (int i = 0; DrawPoint(pane, i); ++i) {
    }
}

std::pair<int, int> CDesignPoint::mark_size(const CAxes& pane, int index) const
{
    const int w = pane.GetPlotRect().width();
    int knee = knee_size_ != 0 ? static_cast<int>(knee_size_) : w / 30 + 7;
    int pen = line_width_ != 0 ? static_cast<int>(line_width_) : w / 200 + 1;
    if (index != 0) {
        knee /= 2;
        pen /= 2;
    }
    return {std::max(knee, 1), std::max(pen, 1)};
}

void CDesignPoint::DrawBackground(CAxes& pane)
{
    point pt;
    for (int i = 0; GetPoint(i, pt) && !(pt.first == 0.0 && pt.second == 0.0); ++i) {
        const auto size = mark_size(pane, i);
        const int reach = size.first + size.second;
        const DevicePoint at = pane.DataToDevice(pt.first, pt.second);
        pane.KeepLabelsOff(PixelRect{at.x - reach, at.y - reach, at.x + reach, at.y + reach});
    }
}

bool CDesignPoint::DrawPoint(CAxes& pane, int index)
{
    point pt;
    if (!GetPoint(index, pt)) return false;
    if (pt.first == 0.0 && pt.second == 0.0) return false;

    const PixelRect plot = pane.GetPlotRect();
    const auto size = mark_size(pane, index);
    const int knee = size.first, pen = size.second;
    const COLORREF colour = GetColor();

    const DevicePoint at = pane.DataToDevice(pt.first, pt.second);
    DevicePoint upper = at;
    DevicePoint lower = at;
    if (acceptance_grade_ != 0 && index == 0) {
        const auto tol = GetAcceptanceTolerances(acceptance_grade_);
        const int cross_pen = std::max(pen / 2, 1);
        const double flow = pt.first, head = pt.second;
        const std::pair<double, Point> arms[] = {
            {tol[2], {flow, head * (1 + tol[2])}},
            {tol[3], {flow, head * (1 - tol[3])}},
            {tol[0], {flow * (1 - tol[0]), head}},
            {tol[1], {flow * (1 + tol[1]), head}},
        };
        for (const auto& arm : arms)
            if (arm.first > 0.0) line(pane, at, pane.DataToDevice(arm.second.x, arm.second.y), colour, cross_pen, solid);
    } else {
        line(pane, at, DevicePoint{at.x - knee, at.y}, colour, pen, solid);
        lower = DevicePoint{at.x, at.y + knee};
        line(pane, at, lower, colour, pen, solid);
    }
    if (!flow_lines_) return true;

    const DevicePoint low_start{lower.x, lower.y + knee / 2};
    line(pane, low_start, DevicePoint{low_start.x, plot.bottom}, colour, pen, dashed);

    const DevicePoint up_start{upper.x, upper.y - knee / 2};
    int target = plot.top;
    const double top = GetFlowLineTop(index);
    if (top > 0.0) {
        const int y = pane.DataToDevice(pt.first, top).y;
        if (y > plot.top) target = y;
    }
    if (target < up_start.y) line(pane, up_start, DevicePoint{up_start.x, target}, colour, pen, dashed);
    return true;
}

// --- design guides ---

void CDesignGuide::SetGuide(std::shared_ptr<const Drawable> reference, double design_value, bool vertical)
{
    reference_ = std::move(reference);
    design_value_ = design_value;
    vertical_ = vertical;
}

bool CDesignGuide::operator!=(const CDesignGuide& other) const
{
    return design_value_ != other.design_value_ || vertical_ != other.vertical_ || percent_ != other.percent_;
}

std::string CDesignGuide::GetAxisName(int axis) const
{
    return reference_ ? reference_->GetAxisName(axis) : "X";
}

std::string CDesignGuide::GetAxisUnitLabel(int axis) const
{
    return reference_ ? reference_->GetAxisUnitLabel(axis) : std::string();
}

double CDesignGuide::ConvertValue(int axis, double value, const std::string& unit) const
{
    return reference_ ? reference_->ConvertValue(axis, value, unit) : design_value_;
}

std::vector<ValueLabel> CDesignGuide::GetValueLabels(int axis) const
{
    return reference_ ? reference_->GetValueLabels(axis) : std::vector<ValueLabel>();
}

int CDesignGuide::GetYAxisBinding() const { return reference_ ? reference_->GetYAxisBinding() : 0; }

std::string CDesignGuide::GetValueAxisName() const { return reference_ ? reference_->GetValueAxisName() : "Y"; }

Range CDesignGuide::GetRange(const std::string&) const { return Range(); }

void CDesignGuide::Draw(CAxes& pane)
{
    if (percent_ == 0) return;
    const Units* units = GetUnits();
    const double share = percent_ / 100.0;
    if (vertical_) {
        const double x = convert(units, FLOW, design_value_, 0, USER_UNIT, GetFluid()) * share;
        const Range y = pane.GetYRange();
        data_line(pane, Point{x, y.min}, Point{x, y.max}, GetColor(), pen_width_, dashed);
        return;
    }
    const double y = GetYUnit().find('%') != std::string::npos
                         ? share * design_value_
                         : convert(units, HEAD, design_value_, 8, USER_UNIT, GetFluid()) * share;
    const Range x = pane.GetXRange();
    data_line(pane, Point{x.min, y}, Point{x.max, y}, GetColor(), pen_width_, dashed);
}

// --- resistance curves ---

namespace {

// The kept points; none, never the points the curve had before, when fewer than two are kept.
void set_system_curve_points(CSpline& curve, const std::vector<Point>* points)
{
    const std::vector<Point> kept = calcs::kept_system_curve_points(points);
    if (kept.empty())
        curve.CSpline::SetPoints(nullptr, 0);
    else
        curve.CSpline::SetPointVector(&kept);
}

// A curve that can lower a head axis to its lowest point and widens nothing else.
Range system_curve_range(const CSpline& curve, const std::string& axis_name)
{
    Range r = curve.CSpline::GetRange(axis_name);
    if (axis_name == curve.GetAxisName(1)) r.min = std::numeric_limits<double>::infinity();
    r.max = -std::numeric_limits<double>::infinity();
    return r;
}

} // namespace

CResistanceCurve::CResistanceCurve(const calcs::resistance_curve& curve)
    : with_head_n_flow<CSpline>(calcs::system_curve_segments), markers_(curve.GetMarkers())
{
    const auto& points = curve.GetDataPoints();
    CSpline::SetPoints(points.data(), static_cast<unsigned>(points.size()));
}

void CResistanceCurve::SetPointVector(const std::vector<Point>* points) { set_system_curve_points(*this, points); }

std::vector<Point> CResistanceCurve::GetControlPoints() const
{
    const auto& points = GetDataPoints();
    if (points.size() > 5) utility::log_error("CResistanceCurve point vector size > 5.", __FILE__, __LINE__);
    return points;
}

Range CResistanceCurve::GetRange(const std::string& axis_name) const { return system_curve_range(*this, axis_name); }

void CResistanceCurve::Draw(CAxes& pane)
{
    if (!markers_) {
        CSpline::Draw(pane);
        return;
    }
    const int width = GetLineWidth();
    const int m = marker_size_ != 0 ? marker_size_
                                    : (pane.GetPlotRect().height() <= 950
                                           ? 7
                                           : static_cast<int>(std::lround(width * 6.4)));
    const auto& points = GetDataPoints();
    for (std::size_t i = 0; i < points.size() && i < 5; ++i) {
        if (!(points[i].x > 0.0 || points[i].y > 0.0)) continue;
        const DevicePoint d = pane.DataToDevice(points[i].x, points[i].y);
        line(pane, DevicePoint{d.x + m, d.y}, DevicePoint{d.x - m, d.y}, GetColor(), width, solid);
        line(pane, DevicePoint{d.x, d.y - m}, DevicePoint{d.x, d.y + m}, GetColor(), width, solid);
    }
}

// --- preferred operating area lines ---

void CCrossFlowLine::SetCurves(std::shared_ptr<const CCurve> first_ref, std::shared_ptr<const CCurve> second_ref,
                               const calcs::performance_curve* first, const calcs::performance_curve* second,
                               double value, bool percent_of_bep)
{
    if (first != nullptr) first_ = *first;
    if (second != nullptr) second_ = *second;
    first_ref_ = std::move(first_ref);
    second_ref_ = std::move(second_ref);
    value_ = value;
    percent_of_bep_ = percent_of_bep;
}

bool CCrossFlowLine::operator!=(const CCrossFlowLine& other) const
{
    return value_ != other.value_ || percent_of_bep_ != other.percent_of_bep_;
}

Range CCrossFlowLine::GetRange(const std::string&) const { return Range(); }

void CCrossFlowLine::DrawPolyline(CAxes& pane)
{
    auto gpm = [](flow_quantity q) { return UnitValue<FLOW>(cubic_metres_per_second, q.value()).value_in(us_gpm); };
    double x1 = value_, x2 = value_;
    if (first_ && second_ && first_->get_cached_flow() && second_->get_cached_flow()) {
        x1 = gpm(*first_->get_cached_flow());
        x2 = gpm(*second_->get_cached_flow());
    } else if (percent_of_bep_ && first_ && second_ && first_->size() > 0 && second_->size() > 0) {
        x1 = gpm(first_->get_pt(first_->get_bep_index()).flow()) * value_ * 0.01;
        x2 = gpm(second_->get_pt(second_->get_bep_index()).flow()) * value_ * 0.01;
    }
    double y1 = 0.0, y2 = 0.0;
    if (first_ref_ && second_ref_) {
        const auto a = first_ref_->GetYValues(x1, 0);
        const auto b = second_ref_->GetYValues(x2, 0);
        if (!a.empty()) y1 = a.front();
        if (!b.empty()) y2 = b.front();
    }
    auto head_on = [](const boost::optional<calcs::performance_curve>& curve, double x) {
        if (!curve) return 0.0;
        const auto h = curve->head_at(UnitValue<FLOW>(0, x), true, true);
        return h ? h->value_in(feet) : 0.0;
    };
    if (y1 == 0.0) y1 = head_on(first_, x1);
    if (y2 == 0.0) y2 = head_on(second_, x2);

    const Units* units = GetUnits();
    const Point from{convert(units, FLOW, x1, 0, USER_UNIT, GetFluid()),
                     convert(units, HEAD, y1, 8, USER_UNIT, GetFluid())};
    const Point to{convert(units, FLOW, x2, 0, USER_UNIT, GetFluid()),
                   convert(units, HEAD, y2, 8, USER_UNIT, GetFluid())};
    const int width = static_cast<int>(GetLineWidth() * 2.1333);
    // The line passes behind a curve's label instead of through its letters.
    const DevicePoint a = pane.DataToDevice(from.x, from.y), b = pane.DataToDevice(to.x, to.y);
    const auto parts = pane.PartsClearOfTexts(a, b, width / 2 + 2);
    if (parts.size() == 1 && parts.front().first == a && parts.front().second == b) {
        data_line(pane, from, to, GetColor(), width, solid);
        return;
    }
    for (const auto& part : parts) line(pane, part.first, part.second, GetColor(), width, solid);
}

// --- circulator and constant-power lines ---

Range CCirculatorLine::GetRange(const std::string&) const { return Range(); }

void CCirculatorLine::DrawPolyline(CAxes& pane)
{
    if (mode_ < 1 || mode_ > 3) return;
    const segment& s = segments_[static_cast<std::size_t>(mode_ - 1)];
    // The fixed-speed line is always a hairline.
    data_line(pane, s.first, s.second, GetColor(), mode_ == 3 ? 1 : GetLineWidth(), solid);
}

void CCirculatorCurve::SetPointVector(const std::vector<Point>* points) { set_system_curve_points(*this, points); }

Range CCirculatorCurve::GetRange(const std::string& axis_name) const { return system_curve_range(*this, axis_name); }

void CCirculatorCurve::Draw(CAxes& pane)
{
    if (HasPoints()) DrawPolyline(pane);
}

void CConstantPowerLine::ApplySpec(const CGraphSpec& options)
{
    HeadNFlow::ApplySpec(options);
    if (!options.power_axis_custom_name.empty()) power_caption_ = options.power_axis_custom_name;
    if (!options.input_power_axis_custom_name.empty()) input_power_caption_ = options.input_power_axis_custom_name;
}

void CConstantPowerLine::SetUnits(const Units* units, const CFluid* fluid, CLanguage* language)
{
    // The captions are the graph settings'; nothing to rebuild.
    HeadNFlow::SetUnits(units, fluid, language);
}

std::string CConstantPowerLine::GetAxisName(int axis) const { return axis == 1 ? "Flow" : "Power"; }

std::string CConstantPowerLine::GetAxisUnitLabel(int axis) const
{
    if (GetUnits() == nullptr) return axis == 1 ? "X" : "Y";
    const char* label = GetUnits()->GetUserUnitLabel(axis == 1 ? FLOW : POWER);
    return label != nullptr ? label : "";
}

double CConstantPowerLine::ConvertValue(int axis, double value, const std::string& unit) const
{
    if (GetUnits() == nullptr) return value;
    return GetUnits()->ConvertByLabels(axis == 1 ? FLOW : POWER, value, GetAxisUnitLabel(axis), unit, GetFluid());
}

std::vector<ValueLabel> CConstantPowerLine::GetValueLabels(int axis) const
{
    if (GetUnits() == nullptr) return {};
    const bool us = GetUnits()->IsUS();
    if (axis == 1) return {ValueLabel{Units::GetUnitLabel(FLOW, us ? 9 : 0), 1}};
    if (axis == 0) return {ValueLabel{Units::GetUnitLabel(POWER, us ? 0 : 1), 1}};
    return {};
}

Range CConstantPowerLine::GetRange(const std::string&) const { return Range(); }

void CConstantPowerLine::DrawPolyline(CAxes& pane) { data_line(pane, start_, end_, GetColor(), GetLineWidth(), solid); }

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
