#pragma once
// One named axis: chooses its range and ticks from its Drawables, builds its caption,
// measures the room it needs and hands the pane its tick marks, grid lines and labels.

#include <tdr/tdrgraph/types.h>

#include <string>
#include <vector>

namespace Gdiplus {
class GpFont;
}
class CAxes;
class Drawable;
struct GraphDisplaySettings;

// Kinds of grid segments; the pane draws them in this order.
enum GridSegmentKind { kMinorGridLine = 10, kMajorGridLine = 20, kFrameLine = 30 };

struct GridSegment {
    DevicePoint start;
    DevicePoint end;
    DevicePoint label_anchor;
    unsigned label_alignment = 0;
    std::string label; // at most 127 characters
    int kind = kFrameLine;
    COLORREF colour = 0;
    double width = 1.0;

    void SetLabel(const char* text);
    void SetLabel(const std::string& text);
};

// Kind ascending, then start x + y descending.
bool GridSegmentDrawsBefore(const GridSegment& a, const GridSegment& b);
// The pen of a kind comes from the display settings.
void StyleGridSegment(GridSegment& segment, int kind, const GraphDisplaySettings& settings);

class CAxis {
public:
    CAxis(const std::string& name, const std::string& unit_label, bool near_side, int caption_style,
          const std::string& caption = std::string());
    virtual ~CAxis();
    CAxis(const CAxis&) = delete;
    CAxis& operator=(const CAxis&) = delete;

    // Converts a value given in a Drawable's unit into this axis's unit.
    virtual double ConvertValue(double value, const std::string& unit) const;

    void AddDrawable(Drawable* drawable);
    void RemoveDrawable(Drawable* drawable);
    bool HasDrawable(const Drawable* drawable) const;
    bool HasNoDrawables() const { return drawables_.empty(); }
    const std::vector<Drawable*>& GetDrawables() const { return drawables_; }

    const std::string& GetName() const { return name_; }
    const std::string& GetUnitLabel() const { return unit_label_; }
    const std::string& GetDisplayName() const { return caption_.empty() ? name_ : caption_; }
    Range GetRange() const { return range_; }
    int GetTickCount() const { return static_cast<int>(ticks_.size()); }
    const std::vector<double>& GetTicks() const { return ticks_; }
    bool IsNearSide() const { return near_side_; }
    int GetScaleDivisor() const { return scale_divisor_; }

    void RegenRange(CAxes& pane, int divisions, bool exact, const GraphDisplaySettings& settings,
                    const PixelRect& pane_rect, Range fixed, const std::string& fixed_unit);
    void RegenRangeFree(CAxes& pane, int divisions, bool exact, const GraphDisplaySettings& settings,
                        const PixelRect& pane_rect);

    int GetCaptionStyle(const GraphDisplaySettings& settings) const;
    std::string GetUnitText(int style) const;
    std::string GetNameText(int style) const;
    std::string GetCaptionText(int style) const;
    std::string GetUnitText(const GraphDisplaySettings& settings) const;
    std::string GetNameText(const GraphDisplaySettings& settings) const;
    std::string GetCaptionText(const GraphDisplaySettings& settings) const;
    std::string GetUnitFirstCaption(const GraphDisplaySettings& settings) const;
    // The caption in style 1, cut to length - 1 characters.
    std::string CopyCaptionText(std::size_t length) const;

    // The text of a tick label as drawn.
    std::string GetTickLabel(double value, const GraphDisplaySettings& settings) const;

    void Measure(bool horizontal, CAxes& pane, Gdiplus::GpFont* tick_font, Gdiplus::GpFont* caption_font,
                 const GraphDisplaySettings& settings);
    int GetThickness(int direction, bool primary, bool last_pane, bool first_pane, bool shared_caption,
                     const GraphDisplaySettings& settings);
    int GetCaptionHeight(bool off, const GraphDisplaySettings& settings) const;
    int GetNameWidth(bool off) const;
    int GetWidestTickLabel() const { return widest_tick_label_; }
    int GetUnitTextWidth() const { return unit_text_width_; }
    int GetLabelPeriod(int& offset, const GraphDisplaySettings& settings) const;

    void AddXSegments(CAxes& pane, int position, std::vector<GridSegment>& segments, bool primary,
                      const GraphDisplaySettings& settings) const;
    void AddYSegments(CAxes& pane, int position, int axis_width, std::vector<GridSegment>& segments, bool primary,
                      bool shared_caption, const GraphDisplaySettings& settings) const;
    void DrawXCaption(CAxes& pane, int position, int band_height, Gdiplus::GpFont* caption_font, bool primary,
                      const GraphDisplaySettings& settings) const;
    void DrawYCaption(CAxes& pane, int position, int axis_width, Gdiplus::GpFont* caption_font, bool primary,
                      const GraphDisplaySettings& settings) const;

private:
    bool IsLabelled(int index, int period, int offset) const;

    std::vector<Drawable*> drawables_;
    std::vector<double> ticks_;
    std::string name_;
    std::string caption_;
    std::string unit_label_;
    int widest_tick_label_ = 0;
    int unit_text_width_ = 0;
    int name_width_ = 0;
    int caption_style_;
    Range range_{0.0, 0.0};
    bool near_side_;
    int scale_divisor_ = 0;
    int thickness_ = 0;
};
