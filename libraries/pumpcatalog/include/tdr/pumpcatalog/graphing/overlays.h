#pragma once
// Annotations of the pump graph besides its curves: a block of flow and head texts, an arrow
// with a text block that marks a flow, and leader lines that run from a point to the axes with
// the point's values written at their ends.

#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/pumpcatalog/graphing/pump_curves.h>
#include <tdr/tdrgraph/markers.h>

#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace graphing {

// Room for a text block anchored at a data point: the flow axis grows until the block's right
// edge fits the rectangle, the head axis drops until its lower edge fits the pane. The anchor's
// device point is moved by the offsets first.
Range make_room_for_text(CAxes& pane, bool flow_axis, Range current, const PixelRect& rect,
                         const GraphDisplaySettings& settings, const std::vector<TextLine>& lines, Point anchor,
                         int x_offset, int y_offset, int alignment);

class CHeadAndFlowOverlay : public with_head_n_flow<CTextOverlay> {
public:
    Range AdjustRange(CAxes& pane, const std::string& axis_name, Range current, const PixelRect& rect,
                      const GraphDisplaySettings& settings) const override;
};

// An arrow at a flow with a text block beside its tail.
class CFlowLineArrowLabel : public with_head_n_flow<CArrow> {
public:
    CFlowLineArrowLabel() { SetDirection(4); }

    void SetTextLines(const std::vector<TextLine>& lines) { text_lines_ = lines; }
    const std::vector<TextLine>& GetTextLines() const { return text_lines_; }
    void SetFillColor(COLORREF colour) { fill_color_ = colour; }
    COLORREF GetFillColor() const { return fill_color_; }
    // Pixels from the plot's top (positive) or bottom (negative) edge; 0 keeps the arrow's own height.
    void SetTailOffset(int offset) { tail_offset_ = offset; }
    int GetTailOffset() const { return tail_offset_; }

    Range AdjustRange(CAxes& pane, const std::string& axis_name, Range current, const PixelRect& rect,
                      const GraphDisplaySettings& settings) const override;
    void Draw(CAxes& pane) override;
    DevicePoint GetTailPoint(CAxes& pane) const override;

private:
    COLORREF fill_color_ = 0xFFFFFF;
    int tail_offset_ = 0;
    std::vector<TextLine> text_lines_;
};

// A leader's value: rounded to the significant digits, in the shortest of fixed and exponent
// form with at most six digits, a blank and the unit.
std::string leader_value_text(double value, int significant_digits, const std::string& unit);

// Leaders from one or two points to the bottom and left edges of the plot, each with its value.
// A point with a zero coordinate is not drawn.
class CLeaderLine : public Drawable {
public:
    using point = std::pair<double, double>;

    // Colours, pen, font and label gap.
    virtual void ApplySpec(const CGraphSpec& spec);

    std::string GetAxisName(int axis) const override { return axis == 1 ? x_key_ : y_key_; }
    int GetYAxisBinding() const override { return 0; }
    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;

    void SetFirstPoint(double x, double y) { first_point_ = point(x, y); }
    point GetFirstPoint() const { return first_point_; }
    void SetSecondPoint(double x, double y) { second_point_ = point(x, y); }
    point GetSecondPoint() const { return second_point_; }
    void SetPenWidth(int width) { pen_width_ = width; }
    int GetPenWidth() const { return pen_width_; }
    void SetLabelGap(int gap) { label_gap_ = gap; }
    int GetLabelGap() const { return label_gap_; }
    void SetFontSize(int size) { font_size_ = size; }
    int GetFontSize() const { return font_size_; }
    void SetFontWeight(int weight) { font_weight_ = weight; }
    int GetFontWeight() const { return font_weight_; }
    void SetThroughTop(bool on) { through_top_ = on; }
    bool GetThroughTop() const { return through_top_; }
    void SetFromRight(bool on) { from_right_ = on; }
    bool GetFromRight() const { return from_right_; }
    void SetShowXLabel(bool on) { show_x_label_ = on; }
    bool GetShowXLabel() const { return show_x_label_; }
    void SetShowYLabel(bool on) { show_y_label_ = on; }
    bool GetShowYLabel() const { return show_y_label_; }
    void SetXLabelLastPaneOnly(bool on) { x_label_last_pane_only_ = on; }
    bool GetXLabelLastPaneOnly() const { return x_label_last_pane_only_; }
    void SetThroughTopNotFirstPane(bool on) { through_top_not_first_pane_ = on; }
    bool GetThroughTopNotFirstPane() const { return through_top_not_first_pane_; }
    void SetLabelColor(COLORREF colour) { label_color_ = colour; }
    COLORREF GetLabelColor() const { return label_color_; }
    void SetLabelFill(COLORREF colour) { label_fill_ = colour; }
    COLORREF GetLabelFill() const { return label_fill_; }
    void SetLabelPrecision(int digits) { label_precision_ = digits; }
    int GetLabelPrecision() const { return label_precision_; }
    void SetXKey(const std::string& key) { x_key_ = key; }
    const std::string& GetXKey() const { return x_key_; }
    void SetYKey(const std::string& key) { y_key_ = key; }
    const std::string& GetYKey() const { return y_key_; }

private:
    void DrawVertical(CAxes& pane, const point& p, int alignment);
    void DrawHorizontal(CAxes& pane, const point& p, int alignment);
    void DrawValue(CAxes& pane, double value, const std::string& unit, DevicePoint anchor, int alignment);

    point first_point_{0.0, 0.0};
    point second_point_{0.0, 0.0};
    int pen_width_ = 1;
    int label_gap_ = 5;
    int font_size_ = 12;
    int font_weight_ = 400;
    bool through_top_ = false;
    bool from_right_ = false;
    bool show_x_label_ = true;
    bool show_y_label_ = true;
    bool x_label_last_pane_only_ = false;
    bool through_top_not_first_pane_ = false;
    COLORREF label_color_ = 0;
    COLORREF label_fill_ = 0xFFFFFF;
    int label_precision_ = 5;
    std::string x_key_;
    std::string y_key_;
};

namespace utilities {

// Evaluates power along a curve.
class PowerLineInterpolator : public CPowerLine {
public:
    PowerLineInterpolator(const Units* units, const CFluid* fluid, CLanguage* language, const CGraphSpec& spec)
        : CPowerLine(units, fluid, language, spec, false)
    {
    }
};

} // namespace utilities

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
