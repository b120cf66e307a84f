/*
 * Draws the pump's head curves and the lines for NPSH, power and efficiency. Points stay stored in
 * US gpm, feet and horsepower and are converted to the user's units when a range is asked for or a
 * line is drawn, so a change of units needs no new points. The head curves draw the line together
 * with its basis label, number and end label, and one variant adds a mark at the best efficiency
 * flow. The other lines cut their data at a zero value before storing it. Units and fluid are held
 * as plain pointers and must outlive the drawables.
 */
#include <tdr/pumpcatalog/graphing/pump_curves.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/selection_window_drawing.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/tdrgraph/axes.h>

#include <algorithm>
#include <cmath>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

using datatables::unit_ids::feet;
using datatables::unit_ids::horsepower;
using datatables::unit_ids::us_gpm;

constexpr unsigned bottom_left = kAlignBottom | kAlignLeft;
constexpr unsigned bottom_right = kAlignBottom | kAlignRight;
// Stands in for a unit type on axes that show percent; it must be tested for before any unit
// lookup or conversion.
constexpr int percent_axis = -1;

// Without units the stored value is shown as it is.
double to_user(const Units* units, int type, double value, int from, const CFluid* fluid)
{
    return units != nullptr ? units->ConvertToUser(type, value, from, fluid) : value;
}

// Unlike to_user this needs units; callers check for null first.
std::string user_label(const Units* units, int type)
{
    const char* label = units->GetUserUnitLabel(type);
    return label != nullptr ? label : "";
}

// The count up to (not including) the first y of exactly 0 at or after `from`.
int count_before_zero(const double* y, int count, int from)
{
    for (int i = std::max(0, from); i < count; ++i)
        if (y[i] == 0.0) return i;
    return count;
}

// An empty name keeps the present caption, so applying a spec without custom names does not bring
// back a default that an earlier spec replaced.
void take_if_set(std::string& to, const std::string& from)
{
    if (!from.empty()) to = from;
}

} // namespace

// --- head curves ---

template <class Base>
Point pump_head_curve<Base>::TransformPoint(Point p) const
{
    // Takes a stored point in gpm and feet and gives it in the user's units; the drawing code must
    // pass each stored point through here exactly once.
    return Point{to_user(units_, FLOW, p.x, us_gpm, fluid_), to_user(units_, HEAD, p.y, feet, fluid_)};
}

template <class Base>
void pump_head_curve<Base>::ApplySpec(const CGraphSpec& spec)
{
    label_offset_ = spec.GetSymbolPenWidth();
    label_.SetDischargePressure(spec.show_head_as_discharge_pressure);
    if (!spec.flow_axis_custom_name.empty()) label_.SetCaption(1, spec.flow_axis_custom_name);
    if (!spec.head_axis_custom_name.empty()) label_.SetCaption(0, spec.head_axis_custom_name);
}

// The suffix is joined only to a basis that has text, as in "basis / suffix". An empty result
// tells BeginDraw that there is no label to draw.
template <class Base>
std::string pump_head_curve<Base>::GetBasisText() const
{
    if (!basis_) return std::string();
    std::string text = basis_->to_string(nullptr);
    if (text.empty()) return text;
    if (!labels_.suffix.empty()) text += " / " + labels_.suffix;
    return text;
}

// The member bodies are in this source file, so each base class in use needs its instantiation
// here or the program will not link.
template class pump_head_curve<CSpline>;
template class pump_head_curve<PointToPoint>;

PumpSpline::PumpSpline(std::shared_ptr<calcs::curve_basis> basis, const Units* units, const CFluid* fluid,
                       int unit_system, const CGraphSpec& spec, bool keep_close_points,
                       const pump_curve_labels& labels)
    : pump_head_curve<CSpline>(std::move(basis), units, fluid, unit_system, labels, calcs::pump_curve_segments)
{
    SetKeepClosePoints(keep_close_points);
    // The qualified name states what holds in any constructor: an override in a derived class is
    // not reached yet.
    PumpSpline::ApplySpec(spec);
}

PumpSpline::~PumpSpline() = default;

void PumpSpline::ApplySpec(const CGraphSpec& spec)
{
    pump_head_curve<CSpline>::ApplySpec(spec);
    label_font_size_ = spec.curve_label_font_size;
}

Range PumpSpline::GetRange(const std::string& axis_name) const
{
    if (units_ == nullptr) return Range();
    Range r = CSpline::GetRange(axis_name);
    // A range of 0 to 0 is taken as no data and returned empty, so that it does not pull a shared
    // axis down to zero.
    if (r.min == 0.0 && r.max == 0.0) return Range();
    if (axis_name == GetAxisName(1) && !r.empty()) {
        // Leaves room for the label to the left of a curve that starts past zero flow. A range of
        // 200 to 1200 gets 65 of room and starts at 135; one of 50 to 1050 stays as it is, since
        // the room would reach below zero.
        const double room = 0.065 * (r.max - r.min);
        if (r.min > 0.0 && r.min > room) r.min -= room;
    }
    return r;
}

DevicePoint PumpSpline::ToDevice(CAxes& pane, const Point& stored) const
{
    const Point p = TransformPoint(stored);
    return pane.DataToDevice(p.x, p.y);
}

// Takes a flow in gpm, reads the curve in stored units and converts only the result.
double PumpSpline::UserHeadAt(double gpm) const { return to_user(units_, HEAD, GetY(gpm), feet, fluid_); }

// Puts the basis label at the start of the curve, at the height the curve has near the label. It
// is left out for plots under 101 pixels high, where it would crowd the curve.
void PumpSpline::BeginDraw(CAxes& pane)
{
    if (!labels_.draw_basis_label) return;
    const std::string text = GetBasisText();
    if (text.empty()) return;
    const std::vector<Point>& points = GetPoints();
    if (pane.GetPlotRect().height() < 101 || points.size() < 2) return;

    const DevicePoint first = ToDevice(pane, points[0]);
    float w = 0.0f, h = 0.0f;
    pane.MeasureText(text, w, h);
    int x = first.x + label_offset_;
    // Past a first rise of the curve the label would cross it: it moves right, up to the first peak.
    std::size_t best = 0;
    int flat = 0;
    // The search ends after three points in a row that are no higher than the best one. Heads of
    // 50, 52, 53, 52, 51, 50 give 53 as the peak, and a later, higher rise is not looked at. The
    // first point is compared with itself, so a curve that falls from the start ends the search at
    // its third point.
    for (std::size_t i = 0; i < points.size() && flat <= 2; ++i) {
        if (points[i].y > points[best].y) {
            best = i;
            flat = 0;
        } else {
            ++flat;
        }
    }
    // The shift is the width of the text, but no further than the peak.
    if (points[best].y > points[0].y) x = std::min(x + static_cast<int>(w), ToDevice(pane, points[best]).x);

    // Goes back from the pixel to a flow in gpm, because the curve is read in stored units; only
    // the x of this point is used. The label's height then comes from the curve itself.
    const Point at = pane.DeviceToData(DevicePoint{x, first.y});
    const double gpm = units_ != nullptr ? units_->Convert(FLOW, at.x, USER_UNIT, us_gpm, fluid_) : at.x;
    const Point anchor{pane.GetXRange().min, UserHeadAt(gpm)};
    // A curve that starts at zero flow has its label just inside the plot's left edge.
    if (GetDataPoints().front().x == 0.0) {
        DevicePoint p = pane.DataToDevice(anchor.x, anchor.y);
        p.x += label_offset_;
        pane.DrawText(p, text, -1, bottom_left);
        return;
    }
    pane.MeasureText(text, w, h);
    // Otherwise the label ends 6 pixels before the curve. A start at pixel 200 and a text 40 wide
    // give 154; if the plot's left edge lies right of that, the label moves to the edge.
    const int left = first.x - (static_cast<int>(w) + 6);
    if (left < pane.DataToDevice(anchor.x, anchor.y).x)
        pane.DrawTextAtData(anchor, text, -1, bottom_left);
    else
        pane.DrawText(DevicePoint{left, first.y}, text, -1, bottom_left);
}

// Draws the line from the interpolated points, then the optional marks and the curve's number.
// Fewer than two points draw nothing, not even the number.
void PumpSpline::DrawPolyline(CAxes& pane)
{
    const std::vector<Point>& points = GetPoints();
    const std::size_t n = points.size();
    if (n < 2) return;
    const ModifierKeys keys = GetModifierKeys();
    // Holding either Shift key while the graph is drawn turns the marks on.
    const bool ticks = keys.left_shift || keys.right_shift;
    if (!GetDecorations().empty()) {
        DrawDecorated(pane, points.data(), static_cast<int>(n));
    } else {
        pane.BeginPolyline(TransformPoint(points[0]), GetColor(), GetLineWidth(), 0);
        for (std::size_t i = 1; i < n; ++i) LineTo(pane, TransformPoint(points[i]));
    }
    if (ticks) {
        // Marks hang below the curve's data points.
        const int length = 6 * GetLineWidth();
        const auto segments = static_cast<std::size_t>(GetSegmentsPerInterval());
        for (std::size_t i = 1; i < n; ++i) {
            if ((i - 1) % segments != 0 && i + 1 != n) continue;
            const DevicePoint p = ToDevice(pane, points[i]);
            pane.MoveToPixel(p, GetColor(), GetLineWidth(), 0);
            pane.LineToPixel(DevicePoint{p.x, p.y + length});
            pane.LineToPixel(p);
        }
    }
    pane.FlushPolyline();

    // A number of -1 means the curve has none.
    if (labels_.number == -1) return;
    const std::string text = std::to_string(labels_.number);
    if (labels_.number_at_end) {
        const DevicePoint end = ToDevice(pane, points[n - 1]);
        float w = 0.0f, h = 0.0f;
        pane.MeasureText(text, w, h);
        // The text is aligned to its right edge, so its width is added to put it wholly past the
        // curve. An end at pixel 500, an offset of 4 and a width of 12 give 514, and the text
        // covers 502 to 514.
        pane.DrawText(DevicePoint{end.x + label_offset_ / 2 + static_cast<int>(w), end.y}, text, -1, bottom_right);
        return;
    }
    // The number's height is the curve's head at zero flow, even where the data starts later; in
    // that case it stands at the plot's left edge.
    const double y0 = UserHeadAt(0.0);
    const Point& first = GetDataPoints().front();
    if (first.x == 0.0) {
        DevicePoint p = pane.DataToDevice(TransformPoint(first).x, y0);
        p.x += label_offset_;
        pane.DrawText(p, text, -1, bottom_left);
    } else {
        pane.DrawTextAtData(Point{pane.GetXRange().min, y0}, text, -1, bottom_left);
    }
}

void PumpSpline::EndDraw(CAxes& pane)
{
    if (!labels_.draw_end_label || !HasPoints()) return;
    DevicePoint p = ToDevice(pane, GetPoints().back());
    p.x += 3;
    p.y += 8;
    pane.SetFont(label_font_size_, 700);
    pane.DrawText(p, labels_.end_label, -1, bottom_left);
    // Only the end label is bold; the normal weight is put back for text drawn after it.
    pane.SetFont(label_font_size_, 400);
}

BEPSpline::BEPSpline(std::shared_ptr<const Drawable> upper_bound, std::shared_ptr<const Drawable> lower_bound,
                     const std::string& mark_text, const calcs::curve_point& mark_point, COLORREF mark_colour,
                     std::shared_ptr<calcs::curve_basis> basis, const Units* units, const CFluid* fluid,
                     int unit_system, const CGraphSpec& spec, bool keep_close_points,
                     const pump_curve_labels& labels)
    : PumpSpline(std::move(basis), units, fluid, unit_system, spec, keep_close_points, labels),
      mark_text_(mark_text),
      mark_point_(mark_point),
      mark_colour_(mark_colour),
      mark_height_(static_cast<int>(std::lround(spec.GetMarkerSize()))),
      upper_bound_(std::move(upper_bound)),
      lower_bound_(std::move(lower_bound))
{
}

BEPSpline::~BEPSpline() = default;

// With both bounds present the range also takes in the lower bound's minimum and the upper bound's
// maximum, so the axes have room for the whole band. One bound alone has no effect.
Range BEPSpline::GetRange(const std::string& axis_name) const
{
    Range r = PumpSpline::GetRange(axis_name);
    if (upper_bound_ && lower_bound_) {
        r.min = std::min(r.min, lower_bound_->GetRange(axis_name).min);
        r.max = std::max(r.max, upper_bound_->GetRange(axis_name).max);
    }
    return r;
}

void BEPSpline::Draw(CAxes& pane)
{
    // The mark goes first, so the curve and its labels lie on top of it.
    DrawBepMark(pane);
    DrawPolyline(pane);
    BeginDraw(pane);
    EndDraw(pane);
}

// Draws a short upright line with its text above it. The mark needs a nonzero efficiency or
// overall efficiency, and a curve of at least two points to stand on.
void BEPSpline::DrawBepMark(CAxes& pane)
{
    const auto set = [](const boost::optional<double>& v) { return v && *v != 0.0; };
    if (!set(mark_point_.efficiency()) && !set(mark_point_.overall_efficiency())) return;
    if (GetPointCount() < 2) return;
    const double gpm = units::gpm.from_base(mark_point_.flow().value());
    // The head is read from the curve and not from the mark point, so the foot touches the drawn
    // line even if the two differ.
    const Point at{to_user(units_, FLOW, gpm, us_gpm, fluid_), UserHeadAt(gpm)};
    const DevicePoint foot = pane.DataToDevice(at.x, at.y);
    // Device y grows downwards: a foot at 300 and a height of 8 put the top at 292.
    const DevicePoint top{foot.x, foot.y - mark_height_};
    pane.BeginPolyline(at, mark_colour_, GetLineWidth(), 0);
    pane.LineToPixel(top);
    pane.FlushPolyline();
    pane.DrawText(top, mark_text_, -1, kAlignCentredAbove);
}

PumpPointToPoint::PumpPointToPoint(std::shared_ptr<calcs::curve_basis> basis, const Units* units,
                                   const CFluid* fluid, int unit_system, const CGraphSpec& spec,
                                   bool /*keep_close_points*/, const pump_curve_labels& labels)
    : pump_head_curve<PointToPoint>(std::move(basis), units, fluid, unit_system, labels)
{
    ApplySpec(spec);
}

PumpPointToPoint::~PumpPointToPoint() = default;

// Labels the first data point: to its right for a curve from zero flow, otherwise to its left.
// Small plots get no label, as in PumpSpline.
void PumpPointToPoint::BeginDraw(CAxes& pane)
{
    if (!labels_.draw_basis_label) return;
    const std::string text = GetBasisText();
    if (text.empty() || !HasPoints() || pane.GetPlotRect().height() <= 100) return;
    const Point& first = GetDataPoints().front();
    const Point at = TransformPoint(first);
    DevicePoint q = pane.DataToDevice(at.x, at.y);
    float w = 0.0f, h = 0.0f;
    pane.MeasureText(text, w, h);
    // A text aligned to its right edge reaches its full width to the left, so this keeps it from
    // starting before pixel 0.
    q.x = std::max(q.x, static_cast<int>(w));
    if (first.x == 0.0) {
        q.x += label_offset_;
        pane.DrawText(q, text, -1, bottom_left);
    } else {
        pane.DrawText(q, text, -1, bottom_right);
    }
}

// --- value lines ---

pump_value_line::pump_value_line(const Units* units, const CFluid* fluid, CLanguage* language,
                                 bool keep_close_points, double reference_value)
    : CSpline(5),
      keep_close_points_(keep_close_points),
      units_(units),
      fluid_(fluid),
      language_(language),
      reference_value_(reference_value)
{
    SetKeepClosePoints(keep_close_points);
}

// These names are the keys that GetRange compares with, so lines that share a pane's axis must
// return the same text.
std::string pump_value_line::GetAxisName(int axis) const { return axis == 1 ? "Flow" : ValueAxisName(); }

std::string pump_value_line::GetAxisUnitLabel(int axis) const
{
    if (units_ == nullptr) return axis == 1 ? "X" : "Y";
    if (axis == 1) return user_label(units_, FLOW);
    return ValueUnitType() == percent_axis ? "%" : user_label(units_, ValueUnitType());
}

double pump_value_line::ConvertValue(int axis, double value, const std::string& unit) const
{
    if (units_ == nullptr) return value;
    const int type = axis == 1 ? FLOW : ValueUnitType();
    // Percent has no unit type to convert with.
    if (type == percent_axis) return value;
    return units_->ConvertByLabels(type, value, GetAxisUnitLabel(axis), unit, fluid_);
}

std::vector<ValueLabel> pump_value_line::GetValueLabels(int axis) const
{
    if (units_ == nullptr) return {};
    const bool us = units_->IsUS();
    if (axis == 1) return {ValueLabel{Units::GetUnitLabel(FLOW, us ? 9 : 0), 1}};
    // The pair holds the unit for US units first and the one for other systems second; a negative
    // first entry means the axis has no such label.
    const std::pair<int, int> ids = ValueLabelUnits();
    if (ValueUnitType() == percent_axis || ids.first < 0) return {};
    return {ValueLabel{Units::GetUnitLabel(ValueUnitType(), us ? ids.first : ids.second), 1}};
}

// Stored points are left alone; the next range or drawing converts them with the new units.
void pump_value_line::SetUnits(const Units* units, const CFluid* fluid, CLanguage* language)
{
    units_ = units;
    fluid_ = fluid;
    language_ = language;
}

Range pump_value_line::RangeFromZero(const std::string& axis_name) const
{
    Range r = CSpline::GetRange(axis_name);
    // The value axis starts at zero while the flow axis keeps its own start. An empty range stays
    // empty, so a line without data does not claim zero.
    if (axis_name == GetAxisName(0) && !r.empty()) r.min = 0.0;
    return r;
}

double pump_value_line::FlowToUser(double gpm) const { return to_user(units_, FLOW, gpm, us_gpm, fluid_); }

// Keeps the points before the first zero value at or after the index from. Values of 0, 5, 8, 0, 0
// keep three points with from = 1 and none with from = 0. Below the minimum it returns false and
// leaves the earlier points in place; null arrays count as no points.
bool pump_value_line::StoreUpToZero(const double* x, const double* y, int count, int from, int minimum)
{
    const int kept = x != nullptr && y != nullptr && count > 0 ? count_before_zero(y, count, from) : 0;
    if (kept < minimum) return false;
    CSpline::SetXY(x, y, kept);
    return true;
}

CNPSHLine::CNPSHLine(const Units* units, const CFluid* fluid, CLanguage* language, const CGraphSpec& spec,
                     bool reserved, bool keep_close_points)
    : pump_value_line(units, fluid, language, keep_close_points, 20.0), reserved_(reserved)
{
    CNPSHLine::ApplySpec(spec);
}

CNPSHLine::~CNPSHLine() = default;

int CNPSHLine::ValueUnitType() const { return NPSH; }

Range CNPSHLine::GetRange(const std::string& axis_name) const { return RangeFromZero(axis_name); }

Point CNPSHLine::TransformPoint(Point p) const
{
    return Point{FlowToUser(p.x), to_user(units_, NPSH, p.y, feet, fluid_)};
}

// A zero in the first value already ends the data, and with a minimum of 0 such input replaces the
// earlier line by an empty one.
void CNPSHLine::SetXY(const double* x, const double* y, int count) { StoreUpToZero(x, y, count, 0, 0); }

void CNPSHLine::ApplySpec(const CGraphSpec& spec)
{
    SetColor(spec.GetColor(4));
    take_if_set(flow_caption_, spec.flow_axis_custom_name);
    take_if_set(npshr_caption_, spec.npshr_axis_custom_name);
}

CPowerLine::CPowerLine(const Units* units, const CFluid* fluid, CLanguage* language, const CGraphSpec& spec,
                       bool keep_close_points)
    : pump_value_line(units, fluid, language, keep_close_points, 20.0)
{
    CPowerLine::ApplySpec(spec);
}

CPowerLine::~CPowerLine() = default;

int CPowerLine::ValueUnitType() const { return POWER; }

Range CPowerLine::GetRange(const std::string& axis_name) const { return RangeFromZero(axis_name); }

Point CPowerLine::TransformPoint(Point p) const
{
    // Power units convert without regard to the fluid, so none is passed.
    return Point{FlowToUser(p.x), to_user(units_, POWER, p.y, horsepower, nullptr)};
}

// The first power may be zero, so the search starts at the second value. Input that leaves fewer
// than two points does not replace the line already stored.
void CPowerLine::SetXY(const double* x, const double* y, int count) { StoreUpToZero(x, y, count, 1, 2); }

void CPowerLine::ApplySpec(const CGraphSpec& spec)
{
    SetColor(spec.GetColor(5));
    take_if_set(flow_caption_, spec.flow_axis_custom_name);
    take_if_set(power_caption_, spec.power_axis_custom_name);
    take_if_set(input_power_caption_, spec.input_power_axis_custom_name);
}

void CPowerLine::SetKeepClosePoints(bool keep)
{
    // This class and CSpline each keep the setting, so both must be changed together.
    keep_close_points_ = keep;
    CSpline::SetKeepClosePoints(keep);
}

CSeparateEffLine::CSeparateEffLine(const Units* units, const CFluid* fluid, CLanguage* language,
                                   const CGraphSpec& spec, bool keep_close_points)
    : pump_value_line(units, fluid, language, keep_close_points, 15.0)
{
    CSeparateEffLine::ApplySpec(spec);
}

CSeparateEffLine::~CSeparateEffLine() = default;

Range CSeparateEffLine::GetRange(const std::string& axis_name) const
{
    // No data gives 0 to 0 here, not an empty range as in CEffLine.
    if (GetPointCount() == 0 || units_ == nullptr) return Range{0.0, 0.0};
    return CSpline::GetRange(axis_name);
}

// Efficiency is the same in every unit system, so only the flow is converted.
Point CSeparateEffLine::TransformPoint(Point p) const { return Point{FlowToUser(p.x), p.y}; }

void CSeparateEffLine::SetXY(const double* x, const double* y, int count) { StoreUpToZero(x, y, count, 0, 0); }

void CSeparateEffLine::ApplySpec(const CGraphSpec& spec)
{
    take_if_set(flow_caption_, spec.flow_axis_custom_name);
    take_if_set(efficiency_caption_, spec.efficiency_axis_custom_name);
}

// --- efficiency over the head pane ---

CEffLine::CEffLine(const CGraphSpec& spec, bool keep_close_points, bool free_range, int value_unit)
    : CSpline(20), keep_close_points_(keep_close_points), free_range_(free_range), value_unit_(value_unit)
{
    SetKeepClosePoints(keep_close_points);
    CEffLine::ApplySpec(spec);
}

CEffLine::~CEffLine() = default;

void CEffLine::ApplySpec(const CGraphSpec& spec)
{
    HeadNFlow::ApplySpec(spec);
    take_if_set(efficiency_caption_, spec.efficiency_axis_custom_name);
}

// The efficiency has an axis name of its own, so it is scaled apart from the head although it
// shares the head's pane; GetValueAxisName gives the head axis for that link.
std::string CEffLine::GetAxisName(int axis) const { return axis == 1 ? "Flow" : "OverlayEfficiency"; }

std::string CEffLine::GetAxisUnitLabel(int axis) const
{
    if (axis == 1) return HeadNFlow::GetAxisUnitLabel(1);
    if (value_unit_ == percent) return "%";
    // A value unit other than percent is looked up as a flow unit.
    const char* label = Units::GetUnitLabel(FLOW, value_unit_);
    return label != nullptr ? label : "";
}

double CEffLine::ConvertValue(int axis, double value, const std::string& unit) const
{
    return axis == 1 ? HeadNFlow::ConvertValue(1, value, unit) : value;
}

std::vector<ValueLabel> CEffLine::GetValueLabels(int axis) const
{
    return axis == 1 ? HeadNFlow::GetValueLabels(1) : std::vector<ValueLabel>();
}

// The flow ends are converted here from gpm. In percent, unless the range is free, the value axis
// is fixed at 0 to 95 whatever the data holds, so efficiency curves of different pumps compare at
// one scale.
Range CEffLine::GetRange(const std::string& axis_name) const
{
    if (GetPointCount() == 0 || GetUnits() == nullptr) return Range();
    Range r = CSpline::GetRange(axis_name);
    if (axis_name == GetAxisName(1)) {
        r.min = GetUnits()->ConvertToUser(FLOW, r.min, us_gpm, GetFluid());
        r.max = GetUnits()->ConvertToUser(FLOW, r.max, us_gpm, GetFluid());
    } else if (!free_range_ && value_unit_ == percent) {
        r = Range{0.0, 95.0};
    }
    return r;
}

void CEffLine::Draw(CAxes& pane)
{
    if (GetPointCount() < 2) return;
    // The interpolated points are made on first need; if there are still none, nothing is drawn.
    if (GetInterpolatedPoints().empty()) Regenerate();
    const std::vector<Point>& points = GetInterpolatedPoints();
    if (points.empty()) return;
    const auto user = [this](const Point& p) {
        return Point{to_user(GetUnits(), FLOW, p.x, us_gpm, GetFluid()), p.y};
    };
    pane.BeginPolyline(user(points[0]), GetColor(), GetLineWidth(), 0);
    for (std::size_t i = 1; i < points.size(); ++i) pane.AddPolylinePoint(user(points[i]));
    pane.FlushPolyline();
}

// The fixed range asks for ten divisions; a free range states no preference with -1.
int CEffLine::GetPreferredDivisions() const { return free_range_ ? -1 : 10; }

bool CEffLine::AcceptsExactDivisions() const { return !free_range_; }

std::string CEffLine::GetValueAxisName() const { return HeadNFlow::GetAxisName(0); }

// Efficiency is normally zero at zero flow, so a zero in the first value does not end the data: 0,
// 60, 70, 0 keeps three points. Unlike CPowerLine, input without usable points clears the line.
void CEffLine::SetXY(const double* x, const double* y, int count)
{
    const int kept = x != nullptr && y != nullptr && count > 0 ? count_before_zero(y, count, 1) : 0;
    CSpline::SetXY(x, y, kept);
}

std::string CEffLine::FormatValue(const std::string& axis_name, double value) const
{
    return FormatAxisValue(axis_name, value);
}

std::string CEffLine::FormatAxisValue(const std::string& axis_name, double value) const
{
    // Rounding the axis can add a tick above 100 percent; it stays without text, while 100 itself
    // is printed.
    if (axis_name == GetAxisName(0) && value > 100.0 && value_unit_ == percent) return std::string();
    return Drawable::FormatValue(axis_name, value);
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
