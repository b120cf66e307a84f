#pragma once
// A graph: a vertical stack of panes, the axes they draw and the Drawables plotted in
// them, painted with GDI+ into a rectangle of any device context.

#include <tdr/tdrgraph/display_settings.h>
#include <tdr/tdrgraph/types.h>

#include <memory>
#include <string>
#include <vector>

struct HDC__;
typedef HDC__* HDC;

class CAxes;
class CAxis;
class CLanguage;
class Drawable;

class TDRGraph {
public:
    TDRGraph();
    ~TDRGraph();
    TDRGraph(const TDRGraph&) = delete;
    TDRGraph& operator=(const TDRGraph&) = delete;

    void SetDisplaySettings(const GraphDisplaySettings& settings) { settings_ = settings; }
    const GraphDisplaySettings& GetDisplaySettings() const { return settings_; }
    GraphDisplaySettings& GetDisplaySettings() { return settings_; }

    void AddAxes(std::unique_ptr<CAxes> pane);
    void AddAxis(std::unique_ptr<CAxis> axis);
    void AddDrawable(const std::shared_ptr<Drawable>& drawable);
    void AttachDrawable(Drawable* drawable);
    bool IsAttached(const Drawable* drawable) const;
    void ClearAxes();
    // Tick labels take the language's decimal separator; none draws them as formatted.
    void SetLanguage(const CLanguage* language) { language_ = language; }
    const CLanguage* GetLanguage() const { return language_; }
    void SetSpecOption(bool option) { spec_option_ = option; }
    bool GetSpecOption() const { return spec_option_; }

    void NormalisePercentages();
    void SetRect(const PixelRect& rect);
    PixelRect GetRect() const { return rect_; }
    bool LayoutChanged() const { return layout_changed_; }
    void Paint(HDC dc, ModifierKeys keys = ModifierKeys());
    // Into a 32-bit section a paint draws in small calls where that sets the same pixels (see
    // CAxes::SetSmallDrawingCalls); off, it draws as into any other target, for comparisons.
    void SetSmallCallsOnSections(bool allowed) { small_calls_on_sections_ = allowed; }
    // Into a 32-bit section a paint draws its lines through a GDI+ bitmap over the section's
    // pixels, which sets the same pixels without a blending bitmap per call; off, through the
    // device context as into any other target, for comparisons.
    void SetLinesThroughSectionBitmap(bool allowed) { lines_through_section_bitmap_ = allowed; }
    void PaintInRect(HDC dc, const PixelRect& rect, ModifierKeys keys = ModifierKeys());
    // (+inf, +inf) when the point lies in no pane's plot ranges. With a buffer length,
    // the captions of the pane's primary axes are returned and the point is scaled.
    Point DeviceToData(DevicePoint p, std::string* x_caption = nullptr, std::string* y_caption = nullptr,
                       std::size_t caption_length = 0) const;
    void Regenerate();

    const std::vector<std::unique_ptr<CAxes>>& GetPanes() const { return panes_; }
    const std::vector<std::unique_ptr<CAxis>>& GetAxes() const { return axes_; }
    const std::vector<std::shared_ptr<Drawable>>& GetDrawables() const { return drawables_; }

private:
    std::vector<CAxis*> AxisPointers() const;

    bool spec_option_ = false;
    GraphDisplaySettings settings_{96};
    PixelRect rect_;
    const CLanguage* language_ = nullptr;
    bool layout_changed_ = false;
    bool small_calls_on_sections_ = true;
    bool lines_through_section_bitmap_ = true;
    std::vector<std::unique_ptr<CAxes>> panes_;
    std::vector<std::unique_ptr<CAxis>> axes_;
    std::vector<std::shared_ptr<Drawable>> drawables_;
};
