/*
 * Draws the notes laid over a graph: text blocks, a flow arrow with text, and leader lines that
 * run from a point to the axes and print its values there. Before drawing, the AdjustRange methods
 * stretch the flow or head range so that the text fits in the pane; a range for an axis the
 * overlay is not bound to comes back unchanged. Drawing then works in device pixels, with y
 * growing downwards, from the plot edges left by the pane's margins.
 */
#include <tdr/pumpcatalog/graphing/overlays.h>

#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/tdrgraph/axes.h>
#include <tdr/utility/numbers.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

// The corners are relative to the block's own origin, so the largest coordinates are its width and
// height.
Point block_size(const std::vector<Point>& corners)
{
    Point size;
    for (const Point& p : corners) {
        size.x = std::max(size.x, p.x);
        size.y = std::max(size.y, p.y);
    }
    return size;
}

// Zero in either coordinate marks a point as not given, so a point lying on an axis counts as
// unset too.
bool is_set(const CLeaderLine::point& p) { return p.first != 0.0 && p.second != 0.0; }

} // namespace

// Places the text as if the current range were in force, measures how far it runs over and
// stretches the range by that ratio. The flow axis grows at its upper end and the head axis at its
// lower end. Without text, with an anchor at the origin or with an empty range nothing changes.
Range make_room_for_text(CAxes& pane, bool flow_axis, Range current, const PixelRect& rect,
                         const GraphDisplaySettings& settings, const std::vector<TextLine>& lines, Point anchor,
                         int x_offset, int y_offset, int alignment)
{
    if (lines.empty() || (anchor.x == 0.0 && anchor.y == 0.0) || current.empty()) return current;
    const std::vector<Point> corners = Drawable::MeasureTextLines(pane, lines);
    const Point size = block_size(corners);
    if (flow_axis) {
        const int x = static_cast<int>(std::lround(pane.XToDeviceInRange(anchor.x, current.min, current.max))) + x_offset;
        const double right = Drawable::AlignTextBlock(corners, DevicePoint{x, 0}, alignment).x + size.x;
        // With a pane from pixel 0 to 400, a range of 0 to 100 and text ending at pixel 440, the
        // new maximum is 100 * 440 / 400 = 110.
        if (right > rect.right && rect.width() > 0)
            current.max = current.min + (current.max - current.min) * right / rect.width();
    } else {
        const int y = static_cast<int>(std::lround(pane.YToDeviceInRange(anchor.y, current.min, current.max))) + y_offset;
        const double lower = Drawable::AlignTextBlock(corners, DevicePoint{0, y}, alignment).y + size.y;
        const int top_margin = pane.ComputeTopMargin(settings);
        // Here a is the depth of the text's lower edge below the plot's top and b the plot's
        // height. For a range of 50 to 100 with a = 300 and b = 250 the minimum drops to 100 - 50
        // * 300 / 250 = 40; it never goes below zero.
        const double a = lower - top_margin - rect.top;
        const double b = rect.height() - pane.ComputeBottomMargin(settings) - top_margin;
        if (a > b && b > 0.0) current.min = std::max(0.0, current.max - (current.max - current.min) * a / b);
    }
    return current;
}

std::string leader_value_text(double value, int significant_digits, const std::string& unit)
{
    std::ostringstream text;
    text << RoundToSignificantDigits(value, significant_digits) << ' ' << unit;
    return text.str();
}

// --- CHeadAndFlowOverlay

Range CHeadAndFlowOverlay::AdjustRange(CAxes& pane, const std::string& axis_name, Range current, const PixelRect& rect,
                                       const GraphDisplaySettings& settings) const
{
    const bool flow = axis_name == GetAxisName(1);
    if (!flow && axis_name != GetAxisName(0)) return current;
    return make_room_for_text(pane, flow, current, rect, settings, GetLines(), GetAnchor(), GetOffsetX(), 0,
                              GetAlignment());
}

// --- CFlowLineArrowLabel

Range CFlowLineArrowLabel::AdjustRange(CAxes& pane, const std::string& axis_name, Range current, const PixelRect& rect,
                                       const GraphDisplaySettings& settings) const
{
    const bool flow = axis_name == GetAxisName(1);
    if (!flow && axis_name != GetAxisName(0)) return current;
    const int length = static_cast<int>(GetLength());
    return make_room_for_text(pane, flow, current, rect, settings, text_lines_, GetPoint(), length, length, 1);
}

// A positive offset counts down from the plot's top and a negative one up from its bottom: -20
// with the bottom at pixel 500 gives 480. Zero keeps the tail of CArrow.
DevicePoint CFlowLineArrowLabel::GetTailPoint(CAxes& pane) const
{
    DevicePoint p = CArrow::GetTailPoint(pane);
    if (tail_offset_ > 0)
        p.y = pane.GetTopMargin() + tail_offset_;
    else if (tail_offset_ < 0)
        p.y = pane.GetBottom() - pane.GetBottomMargin() + tail_offset_;
    return p;
}

void CFlowLineArrowLabel::Draw(CAxes& pane)
{
    CArrow::Draw(pane);
    if (text_lines_.empty()) return;
    const DevicePoint tail = GetTailPoint(pane);
    const double s = text_lines_.front().size;
    // For text size 12, width ratio 0.5 and length 20 the text starts 6 + 5 = 11 pixels right of
    // the tail and 6 below it.
    const DevicePoint at{tail.x + static_cast<int>(std::lround(s / 2 + GetWidthRatio() / 2 * GetLength())),
                         tail.y + static_cast<int>(std::lround(s / 2))};
    DrawTextLines(pane, text_lines_, fill_color_, at, 1, false, 0);
}

// --- CLeaderLine

void CLeaderLine::ApplySpec(const CGraphSpec& spec)
{
    SetColor(spec.GetColor(24));
    label_color_ = spec.GetColor(19);
    pen_width_ = static_cast<int>(std::lround(spec.catalog_curve_weight));
    font_size_ = static_cast<int>(spec.curve_label_font_size);
    font_weight_ = spec.curve_label_font_weight;
    // A sixteenth of an inch at the output's resolution, 6 pixels at 96 dpi, but at least 3.
    label_gap_ = static_cast<int>(std::lround(std::max(3.0, spec.GetDpi() * 0.0625)));
}

Range CLeaderLine::GetRange(const std::string& axis_name) const
{
    const bool x = axis_name == x_key_;
    Range r;
    for (const point& p : {first_point_, second_point_})
        if (is_set(p)) {
            const double v = x ? p.first : p.second;
            r.min = std::min(r.min, v);
            r.max = std::max(r.max, v);
        }
    // The ends are still infinite when neither point is set; the range is then 0 to 0.
    if (std::isinf(r.min)) r.min = 0.0;
    if (std::isinf(r.max)) r.max = 0.0;
    return r;
}

void CLeaderLine::Draw(CAxes& pane)
{
    const point& a = first_point_;
    const point& b = second_point_;
    const bool x_differ = a.first != 0.0 && b.first != 0.0 && a.first != b.first;
    const bool y_differ = a.second != 0.0 && b.second != 0.0 && a.second != b.second;
    // A label turns away from the other point's label.
    if (is_set(a)) {
        DrawVertical(pane, a, x_differ ? (b.first > a.first ? 6 : 3) : 9);
        DrawHorizontal(pane, a, y_differ ? (b.second > a.second ? 4 : 6) : 5);
    }
    if (is_set(b)) {
        // Lines from the second point are left out where the first point's lines already cover
        // them. With points (100, 50) and (100, 30) the second vertical lies inside the first and
        // is skipped; with (100, 80) it is taller and is drawn.
        if (a.first != b.first || b.second > a.second)
            DrawVertical(pane, b, x_differ ? (a.first > b.first ? 6 : 3) : 9);
        if (a.second != b.second || a.first > b.first)
            DrawHorizontal(pane, b, y_differ ? (a.second > b.second ? 4 : 6) : 5);
    }
}

void CLeaderLine::DrawVertical(CAxes& pane, const point& p, int alignment)
{
    const DevicePoint d = pane.DataToDevice(p.first, p.second);
    const int top = pane.GetTop() + pane.GetTopMargin();
    const int bottom = pane.GetBottom() - pane.GetBottomMargin();
    // The line spans the whole plot height instead of starting at the point;
    // through_top_not_first_pane_ exempts the first pane from this.
    const bool from_top = through_top_ && (!through_top_not_first_pane_ || !pane.IsFirstPane());
    pane.MoveToPixel(DevicePoint{d.x, from_top ? top : d.y}, GetColor(), pen_width_, 0);
    pane.LineToPixel(DevicePoint{d.x, bottom});
    pane.FlushPolyline();
    if (show_x_label_ && (!x_label_last_pane_only_ || pane.IsLastPane()))
        DrawValue(pane, p.first, GetXUnit(), DevicePoint{d.x, bottom - label_gap_}, alignment);
}

void CLeaderLine::DrawHorizontal(CAxes& pane, const point& p, int alignment)
{
    const DevicePoint d = pane.DataToDevice(p.first, p.second);
    const int left = pane.GetLeft() + pane.GetLeftMargin();
    const int right = pane.GetRight() - pane.GetRightMargin();
    pane.MoveToPixel(DevicePoint{from_right_ ? right : d.x, d.y}, GetColor(), pen_width_, 0);
    pane.LineToPixel(DevicePoint{left, d.y});
    pane.FlushPolyline();
    if (show_y_label_) DrawValue(pane, p.second, GetYUnit(), DevicePoint{left - 5, d.y}, alignment);
}

void CLeaderLine::DrawValue(CAxes& pane, double value, const std::string& unit, DevicePoint anchor, int alignment)
{
    const std::vector<TextLine> lines{TextLine{leader_value_text(value, label_precision_, unit), static_cast<double>(font_size_), font_weight_, label_color_}};
    // The corners are trimmed before the block is aligned, so the position and the drawn box both
    // follow the smaller size.
    std::vector<Point> corners = MeasureTextLines(pane, lines);
    // A tighter box than the measured one.
    corners[1].x -= 1;
    corners[2].x -= 1;
    corners[2].y -= 2;
    corners[3].y -= 2;
    DrawTextBox(pane, lines, label_fill_, AlignTextBlock(corners, anchor, alignment), corners, true, label_color_);
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
