/*
 * Implements three markers that draw themselves on a pane: an ellipse, a block of text lines and
 * an arrow. Each keeps its position in data coordinates and leaves the conversion to pixels to the
 * pane. GetRange tells an axis which values a marker occupies, and the arrow's AdjustRange can
 * then widen that range so that its pixel length fits as well.
 */
#include <tdr/tdrgraph/markers.h>

#include <tdr/tdrgraph/axes.h>

#include <algorithm>
#include <cmath>

// ---- CEllipse

Range CEllipse::GetRange(const std::string& axis_name) const
{
    if (!has_centre_) return Range{0.0, 0.0};
    const double c = axis_name == GetAxisName(1) ? centre_.x : centre_.y;
    return Range{c, c};
}

void CEllipse::Draw(CAxes& pane)
{
    // A centre on an axis (x or y of 0) is a real place; only an ellipse never placed is skipped.
    if (!has_centre_) return;
    pane.DrawEllipseAt(centre_, width_, height_, GetColor(), 2.0 * line_weight_, 0);
}

void CEllipse::SetCenter(double x, double y)
{
    centre_ = Point{x, y};
    has_centre_ = true;
}

bool CEllipse::Compare(const CEllipse& other) const
{
    return line_weight_ == other.line_weight_ && width_ == other.width_ && height_ == other.height_ &&
           centre_.x == other.centre_.x;
}

// ---- CTextOverlay

CTextOverlay::~CTextOverlay() = default;

Range CTextOverlay::GetRange(const std::string&) const { return Range{0.0, 0.0}; }

DevicePoint CTextOverlay::GetAnchorPixel(CAxes& pane) const
{
    DevicePoint p = pane.DataToDevice(anchor_.x, anchor_.y);
    // An inset of 0 means that the text follows its anchor with a pixel offset; another value pins
    // it to the pane's edge inside the margin. With the pane's top at 20, a margin of 30 and an
    // inset of 10, y is 60 wherever the anchor lies. The two directions are decided separately.
    if (top_inset_ == 0.0)
        p.y += offset_y_;
    else
        p.y = static_cast<int>(std::lround(top_inset_)) + pane.GetTop() + pane.GetTopMargin();
    if (right_inset_ == 0.0)
        p.x += offset_x_;
    else
        p.x = pane.GetRight() - static_cast<int>(std::lround(right_inset_)) - pane.GetRightMargin();
    return p;
}

void CTextOverlay::Draw(CAxes& pane)
{
    DrawTextLines(pane, lines_, fill_colour_, GetAnchorPixel(pane), alignment_, false, 0);
}

// ---- CArrow

CArrow::~CArrow() = default;

Range CArrow::GetRange(const std::string& axis_name) const { return GetRangeOnAxis(axis_name); }

Range CArrow::AdjustRange(CAxes& pane, const std::string& axis_name, Range current, const PixelRect& pane_rect,
                          const GraphDisplaySettings& settings) const
{
    return AdjustRangeOnAxis(pane, axis_name, current, pane_rect, settings);
}

void CArrow::Draw(CAxes& pane) { DrawArrow(pane); }

void CArrow::DrawArrow(CAxes& pane)
{
    Drawable::DrawArrow(pane, GetTailPoint(pane), direction_, static_cast<int>(length_), width_ratio_, GetColor(),
                        pen_width_, pen_style_);
}

DevicePoint CArrow::GetTailPoint(CAxes& pane) const
{
    DevicePoint p = pane.DataToDevice(point_.x, point_.y);
    // Moves the tail off the data point by the gap, in the direction of the arrow. Device y grows
    // downwards, so direction 1, up, subtracts.
    switch (direction_) {
    case 1: p.y -= gap_; break;
    case 2: p.x -= gap_; break;
    case 3: p.y += gap_; break;
    default: p.x += gap_; break;
    }
    return p;
}

namespace {

bool is_vertical(int direction) { return direction == 1 || direction == 3; }
bool is_horizontal(int direction) { return direction == 0 || direction == 2 || direction == 4; }

} // namespace

Range CArrow::GetRangeOnAxis(const std::string& axis_name) const
{
    // Only the axis along which the arrow runs gets the point's coordinate; the axis across it
    // gets 0 to 0.
    if (axis_name == GetAxisName(1))
        return is_vertical(direction_) ? Range{0.0, 0.0} : Range{point_.x, point_.x};
    if (axis_name == GetAxisName(0))
        return is_horizontal(direction_) ? Range{0.0, 0.0} : Range{point_.y, point_.y};
    return Range{0.0, 0.0};
}

Range CArrow::AdjustRangeOnAxis(CAxes&, const std::string& axis_name, Range current, const PixelRect& pane_rect,
                                const GraphDisplaySettings&) const
{
    const bool x_axis = axis_name == GetAxisName(1);
    const bool y_axis = !x_axis && axis_name == GetAxisName(0);
    if ((x_axis && is_vertical(direction_)) || (y_axis && is_horizontal(direction_))) return current;
    const int pixels = is_vertical(direction_) ? pane_rect.height() : pane_rect.width();
    // Guards the division below and leaves an empty range as it is.
    if (pixels <= 0 || current.empty()) return current;
    // Turns the pixel length into axis units at the current scale. On a range of 0 to 100 over 400
    // pixels, 40 pixels are 10 units, so an arrow to the right from x = 95 raises the maximum to
    // 105.
    const double length = length_ * (current.max - current.min) / pixels;
    switch (direction_) {
    case 0:
    case 4: current.max = std::max(current.max, point_.x + length); break;
    case 2:
        if (point_.x - length < current.min) {
            // Room for the arrow never takes the axis below 0.
            const double wanted = point_.x - length <= 0.0 ? 0.0 : point_.x - length;
            // A minimum that is already negative stays. With a minimum of 5, a point at 8 and a
            // length of 10, the wanted value is 0 instead of -2.
            current.min = std::min(current.min, wanted);
        }
        break;
    case 1: current.max = std::max(current.max, point_.y + length); break;
    default: break;
    }
    return current;
}
