/*
 * Supplies default behaviour for things drawn on a graph pane, together with helpers for text
 * boxes and arrows. The defaults leave values and ranges unchanged, so a drawable without unit
 * conversion or range adjustment needs nothing more. Range queries in a unit obtain the range
 * first and then convert both ends through ConvertValueOnAxis. Text boxes are measured, aligned to
 * an anchor, moved as the pane requires, filled and finally lettered.
 */
#include <tdr/tdrgraph/drawable.h>

#include <tdr/tdrgraph/axes.h>
#include "number_text.h"

#include <algorithm>
#include <cmath>

Drawable& Drawable::operator=(const Drawable& other)
{
    if (this != &other) {
        x_unit_ = other.x_unit_;
        y_unit_ = other.y_unit_;
    }
    changed_ = other.changed_;
    colour_ = other.colour_;
    x_value_labels_ = other.x_value_labels_;
    y_value_labels_ = other.y_value_labels_;
    return *this;
}

Drawable::~Drawable() = default;

std::string Drawable::FormatValue(const std::string&, double value) const { return FormatNumberText(value); }

bool Drawable::FormatsDiffer(const std::string& axis_name, double a, double b) const
{
    // Compares the formatted text, so two different numbers count as equal when they would be
    // shown alike.
    return FormatValue(axis_name, a) != FormatValue(axis_name, b);
}

std::string Drawable::GetAxisName(int axis) const { return axis == 1 ? "X" : "Y"; }

std::string Drawable::GetAxisUnitLabel(int) const { return std::string(); }

double Drawable::ConvertValueOnAxis(const std::string& axis_name, double value, const std::string& unit) const
{
    // Maps the axis name to a number for ConvertValue; a name other than that of axis 1 is treated
    // as axis 0.
    return ConvertValue(axis_name == GetAxisName(1) ? 1 : 0, value, unit);
}

double Drawable::ConvertValue(int, double value, const std::string&) const { return value; }

int Drawable::GetIntegerProperty(int) const { return 0; }

std::vector<ValueLabel> Drawable::GetValueLabels(int) const { return {}; }

int Drawable::GetYAxisBinding() const { return 0; }

Range Drawable::GetRangeInUnit(const std::string& axis_name, const std::string& unit) const
{
    const Range r = GetRange(axis_name);
    const double lo = ConvertValueOnAxis(axis_name, r.min, unit);
    const double hi = ConvertValueOnAxis(axis_name, r.max, unit);
    // The converted ends are not reordered, so a conversion that reverses direction yields a min
    // above the max.
    return Range{lo, hi};
}

Range Drawable::AdjustRange(CAxes&, const std::string&, Range current, const PixelRect&,
                            const GraphDisplaySettings&) const
{
    return current;
}

Range Drawable::AdjustRangeInUnit(CAxes& pane, const std::string& axis_name, const std::string& unit, Range current,
                                  const PixelRect& pane_rect, const GraphDisplaySettings& settings) const
{
    // The adjustment takes place before the conversion, so current must be given in the unit
    // AdjustRange works in, not in the requested one.
    const Range r = AdjustRange(pane, axis_name, current, pane_rect, settings);
    const double lo = ConvertValueOnAxis(axis_name, r.min, unit);
    const double hi = ConvertValueOnAxis(axis_name, r.max, unit);
    return Range{lo, hi};
}

void Drawable::SetModifierKeys(ModifierKeys) {}
void Drawable::DrawBackground(CAxes&) {}
int Drawable::GetPreferredDivisions() const { return -1; }
bool Drawable::AcceptsExactDivisions() const { return true; }
std::string Drawable::GetValueAxisName() const { return "Y"; }
void Drawable::SetColor(COLORREF colour) { colour_ = colour; }
COLORREF Drawable::GetColor() const { return colour_; }
std::string Drawable::GetXUnit() const { return x_unit_; }
void Drawable::SetXUnit(const std::string& unit) { x_unit_ = unit; }
std::string Drawable::GetYUnit() const { return y_unit_; }
void Drawable::SetYUnit(const std::string& unit) { y_unit_ = unit; }

std::string Drawable::GetUnitForAxis(const std::string& axis_name) const
{
    return axis_name == GetAxisName(1) ? x_unit_ : y_unit_;
}

// Returns four corners per line, relative to the top left of the block, with the lines stacked
// downwards. Widths 100 and 50 with sizes 12 and 14.4 give boxes 105 by 12 and 52.5 by 14, the
// second starting at y = 12.
std::vector<Point> Drawable::MeasureTextLines(CAxes& pane, const std::vector<TextLine>& lines)
{
    const float kept_size = pane.GetFontSize();
    const int kept_weight = pane.GetFontWeight();
    double size = kept_size;
    int weight = kept_weight;
    bool switched = false;
    std::vector<Point> corners;
    corners.reserve(lines.size() * 4);
    double y = 0.0;
    for (const TextLine& line : lines) {
        // The font is set only when size or weight differs from the one in force, and the flag
        // records whether the pane's font has to be restored at the end.
        if (line.size != size || line.weight != weight) {
            pane.SetFontFromTextLine(line);
            size = line.size;
            weight = line.weight;
            switched = true;
        }
        float w = 0.0f, h = 0.0f;
        pane.MeasureText(line.text, w, h);
        // The width gets 5 percent of slack, and the height comes from the font size, not from the
        // measured h.
        const double width = w * 1.05;
        const double height = std::round(line.size);
        corners.push_back(Point{0.0, y});
        corners.push_back(Point{width, y});
        corners.push_back(Point{width, y + height});
        corners.push_back(Point{0.0, y + height});
        y += height;
    }
    if (switched) pane.SetFont(kept_size, kept_weight);
    return corners;
}

// Turns an anchor into the top left corner of the block. Codes 1 to 3 put the left edge at the
// anchor, 4 to 6 the right edge and 7 to 9 the centre; within each group the order is top, middle,
// bottom. A block of 105 by 26 with code 5 and anchor (200,100) starts at (95,87).
DevicePoint Drawable::AlignTextBlock(const std::vector<Point>& corners, DevicePoint anchor, int alignment)
{
    double w = 0.0, h = 0.0;
    for (const Point& p : corners) {
        w = std::max(w, p.x);
        h = std::max(h, p.y);
    }
    // Fractions of the width and height to move the anchor by, per alignment code 1 to 9.
    static const double shifts[10][2] = {{0, 0},   {0, 0},   {0, 0.5}, {0, 1},     {1, 0},
                                         {1, 0.5}, {1, 1},   {0.5, 0}, {0.5, 0.5}, {0.5, 1}};
    // Unknown codes use row 0, which leaves the anchor where it is.
    const int code = alignment >= 1 && alignment <= 9 ? alignment : 0;
    const long dx = std::lround(w * shifts[code][0]);
    const long dy = std::lround(h * shifts[code][1]);
    DevicePoint corner = anchor;
    if (w > 0.0 && dx >= 1) corner.x -= static_cast<int>(dx);
    if (h > 0.0 && dy >= 1) corner.y -= static_cast<int>(dy);
    return corner;
}

void Drawable::DrawTextLines(CAxes& pane, const std::vector<TextLine>& lines, COLORREF fill, DevicePoint anchor,
                             int alignment, bool frame, COLORREF frame_colour)
{
    const std::vector<Point> corners = MeasureTextLines(pane, lines);
    // The same corners serve for the alignment and for the box, so the text is measured once and
    // the two cannot disagree.
    DrawTextBox(pane, lines, fill, AlignTextBlock(corners, anchor, alignment), corners, frame, frame_colour);
}

void Drawable::DrawTextBox(CAxes& pane, const std::vector<TextLine>& lines, COLORREF fill, DevicePoint corner,
                           const std::vector<Point>& corners, bool frame, COLORREF frame_colour)
{
    // The pane may return another corner than the one passed in, so the fill and the text must
    // both use this result.
    const DevicePoint at = pane.KeepBoxInPlot(corner, corners);
    if (lines.empty()) return;
    // The background has to be filled before the text, or it would cover it.
    pane.FillPolygonAt(at, corners, fill, frame, frame_colour);
    pane.DrawTextLines(Point{static_cast<double>(at.x), static_cast<double>(at.y)}, lines, false, true, 0);
}

// Draws three strokes from the tip: the shaft and two head strokes. Direction tells on which side
// the shaft lies: 1 towards smaller y, 2 towards smaller x, 3 towards larger y, and all other
// values towards larger x.
void Drawable::DrawArrow(CAxes& pane, DevicePoint tip, int direction, int length, double width_ratio,
                         COLORREF colour, int pen_width, int pen_style)
{
    // The head strokes go h pixels in both x and y, hence at 45 degrees. Length 20 and ratio 0.5
    // give h = 5, so for direction 1 and tip (100,100) the strokes end at (100,80), (95,95) and
    // (105,95).
    const int h = static_cast<int>(std::lround(width_ratio * 0.5 * length));
    const int x = tip.x, y = tip.y;
    DevicePoint ends[3];
    switch (direction) {
    case 1: ends[0] = {x, y - length}; ends[1] = {x - h, y - h}; ends[2] = {x + h, y - h}; break;
    case 2: ends[0] = {x - length, y}; ends[1] = {x - h, y + h}; ends[2] = {x - h, y - h}; break;
    case 3: ends[0] = {x, y + length}; ends[1] = {x + h, y + h}; ends[2] = {x - h, y + h}; break;
    default: ends[0] = {x + length, y}; ends[1] = {x + h, y - h}; ends[2] = {x + h, y + h}; break;
    }
    for (const DevicePoint& end : ends) {
        // Each stroke has to start again from the tip, or it would continue from the end of the
        // previous one.
        pane.MoveToPixel(tip, colour, pen_width, pen_style);
        pane.LineToPixel(end);
    }
}
