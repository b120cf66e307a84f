#pragma once
// Base of everything drawn inside a pane: it reports its data range along its axes,
// formats values for tick labels and draws itself through the pane.

#include <tdr/tdrgraph/types.h>

#include <string>
#include <vector>

class CAxes;
struct GraphDisplaySettings;

class Drawable {
public:
    Drawable() = default;
    Drawable(const Drawable& other) = default;
    Drawable& operator=(const Drawable& other);
    virtual ~Drawable();

    // Axis 1 is the x axis, any other value the y axis.
    virtual std::string FormatValue(const std::string& axis_name, double value) const;
    virtual bool FormatsDiffer(const std::string& axis_name, double a, double b) const;
    virtual std::string GetAxisName(int axis) const;
    virtual std::string GetAxisUnitLabel(int axis) const;
    virtual double ConvertValueOnAxis(const std::string& axis_name, double value, const std::string& unit) const;
    virtual double ConvertValue(int axis, double value, const std::string& unit) const;
    virtual int GetIntegerProperty(int key) const;
    virtual std::vector<ValueLabel> GetValueLabels(int axis) const;
    // 0: drawn in the range of the pane's primary y axis; 1 or 2: in that of its own y axis.
    virtual int GetYAxisBinding() const;
    virtual Range GetRange(const std::string& axis_name) const = 0;
    virtual Range GetRangeInUnit(const std::string& axis_name, const std::string& unit) const;
    virtual Range AdjustRange(CAxes& pane, const std::string& axis_name, Range current, const PixelRect& pane_rect,
                              const GraphDisplaySettings& settings) const;
    virtual Range AdjustRangeInUnit(CAxes& pane, const std::string& axis_name, const std::string& unit, Range current,
                                    const PixelRect& pane_rect, const GraphDisplaySettings& settings) const;
    virtual void Draw(CAxes& pane) = 0;
    virtual void SetModifierKeys(ModifierKeys keys);
    virtual void DrawBackground(CAxes& pane);
    virtual int GetPreferredDivisions() const;
    virtual bool AcceptsExactDivisions() const;
    virtual std::string GetValueAxisName() const;
    virtual void SetColor(COLORREF colour);
    virtual COLORREF GetColor() const;
    virtual std::string GetXUnit() const;
    virtual void SetXUnit(const std::string& unit);
    virtual std::string GetYUnit() const;
    virtual void SetYUnit(const std::string& unit);
    virtual std::string GetUnitForAxis(const std::string& axis_name) const;

    // Set when the data changed since the pane last regenerated its axes.
    bool IsChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }

    // Text blocks: four corners per line, relative to the block's top-left corner.
    static std::vector<Point> MeasureTextLines(CAxes& pane, const std::vector<TextLine>& lines);
    static DevicePoint AlignTextBlock(const std::vector<Point>& corners, DevicePoint anchor, int alignment);
    static void DrawTextLines(CAxes& pane, const std::vector<TextLine>& lines, COLORREF fill, DevicePoint anchor,
                              int alignment, bool frame, COLORREF frame_colour);
    static void DrawTextBox(CAxes& pane, const std::vector<TextLine>& lines, COLORREF fill, DevicePoint corner,
                            const std::vector<Point>& corners, bool frame, COLORREF frame_colour);
    // Direction 1 points down, 2 right, 3 up, anything else left.
    static void DrawArrow(CAxes& pane, DevicePoint tip, int direction, int length, double width_ratio,
                          COLORREF colour, int pen_width, int pen_style);

protected:
    std::vector<ValueLabel> x_value_labels_;
    std::vector<ValueLabel> y_value_labels_;

private:
    bool changed_ = false;
    COLORREF colour_ = 0;
    std::string x_unit_;
    std::string y_unit_;
};
