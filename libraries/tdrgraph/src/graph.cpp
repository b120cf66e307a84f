#include <tdr/tdrgraph/graph.h>

#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/axis.h>
#include <tdr/tdrgraph/drawable.h>

#include "gdiplus_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using Gdiplus::GpGraphics;
using Gdiplus::Ok;
using Gdiplus::UnitPixel;
using Gdiplus::CombineModeReplace;
using Gdiplus::SmoothingModeAntiAlias;
using Gdiplus::SmoothingModeNone;

namespace {

// Whether the bitmap selected into `dc` is a 32-bit RGB section, and that section.
bool rgb32_section(HDC dc, DIBSECTION& section)
{
    const HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    return bitmap != nullptr && GetObjectA(bitmap, sizeof section, &section) == static_cast<int>(sizeof section) &&
           section.dsBmih.biBitCount == 32 && section.dsBmih.biCompression == BI_RGB;
}

// GDI+ under Wine keeps a 32-bit section's alpha by drawing every call into a bitmap of the
// call's rectangle and blending that in: there a call costs in proportion to what it covers.
bool blends_each_call(HDC dc)
{
    DIBSECTION section;
    return rgb32_section(dc, section);
}

struct GpBitmapDeleter {
    void operator()(Gdiplus::GpBitmap* b) const { gdip::GdipDisposeImage(b); }
};

// A GDI+ bitmap over the pixels of the 32-bit section selected into `dc`, and a graphics on it.
// Lines drawn there with opaque pens set the same colours as through the section's device context
// (every such pixel is the pen's colour), but Wine draws them without the bitmap of the call's
// rectangle it blends in on a section; smoothed text is blended otherwise and stays on the device
// context. The bitmap takes the pixels as opaque, as the device context does, so that smoothed
// edges blend over them. Empty unless the device context maps pixels one to one, unclipped.
struct SectionLines {
    std::unique_ptr<Gdiplus::GpBitmap, GpBitmapDeleter> bitmap;
    GraphicsPtr graphics;
};

SectionLines section_lines(HDC dc)
{
    SectionLines lines;
    DIBSECTION section;
    if (!rgb32_section(dc, section) || section.dsBm.bmBits == nullptr) return lines;
    POINT viewport{}, window{};
    if (GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) != GM_COMPATIBLE || !GetViewportOrgEx(dc, &viewport) ||
        !GetWindowOrgEx(dc, &window) || viewport.x != 0 || viewport.y != 0 || window.x != 0 || window.y != 0)
        return lines;
    const GdiPtr<HRGN> clip(CreateRectRgn(0, 0, 0, 0));
    if (!clip || GetClipRgn(dc, clip.get()) != 0) return lines;
    const int width = section.dsBm.bmWidth, height = section.dsBm.bmHeight;
    INT stride = section.dsBm.bmWidthBytes;
    auto* scan0 = static_cast<BYTE*>(section.dsBm.bmBits);
    if (width <= 0 || height <= 0 || stride != width * 4) return lines;
    // Wine gives every section a positive height, so the top line is found by asking for the
    // pixel at (0, 0) with the two end lines marked differently, and the marks taken back.
    GdiFlush();
    std::uint32_t* const top = reinterpret_cast<std::uint32_t*>(scan0);
    std::uint32_t* const bottom =
        reinterpret_cast<std::uint32_t*>(scan0 + static_cast<std::ptrdiff_t>(height - 1) * stride);
    const std::uint32_t kept_top = *top, kept_bottom = *bottom;
    *bottom = 0x00020406u;
    *top = 0x00010203u;
    const COLORREF first = GetPixel(dc, 0, 0);
    *bottom = kept_bottom;
    *top = kept_top;
    if (first == RGB(2, 4, 6) && height > 1) {
        scan0 = reinterpret_cast<BYTE*>(bottom);
        stride = -stride;
    } else if (first != RGB(1, 2, 3)) {
        return lines;
    }
    Gdiplus::GpBitmap* made = nullptr;
    if (gdip::GdipCreateBitmapFromScan0(width, height, stride, PixelFormat32bppRGB, scan0, &made) != Ok)
        return lines;
    lines.bitmap.reset(made);
    GpGraphics* graphics = nullptr;
    if (gdip::GdipGetImageGraphicsContext(lines.bitmap.get(), &graphics) != Ok) {
        lines.bitmap.reset();
        return lines;
    }
    lines.graphics.reset(graphics);
    return lines;
}

} // namespace

TDRGraph::TDRGraph() = default;

TDRGraph::~TDRGraph()
{
    // Panes refer to axes; both go before the Drawables they point at.
    panes_.clear();
    axes_.clear();
}

std::vector<CAxis*> TDRGraph::AxisPointers() const
{
    std::vector<CAxis*> axes;
    axes.reserve(axes_.size());
    for (const auto& a : axes_) axes.push_back(a.get());
    return axes;
}

void TDRGraph::AddAxes(std::unique_ptr<CAxes> pane)
{
    if (pane) panes_.push_back(std::move(pane));
}

void TDRGraph::AddAxis(std::unique_ptr<CAxis> axis)
{
    if (axis) axes_.push_back(std::move(axis));
}

void TDRGraph::AddDrawable(const std::shared_ptr<Drawable>& drawable)
{
    if (!drawable) return;
    drawables_.push_back(drawable);
    AttachDrawable(drawable.get());
}

void TDRGraph::AttachDrawable(Drawable* drawable)
{
    const std::vector<CAxis*> axes = AxisPointers();
    for (const auto& pane : panes_) pane->BindAxes(axes);
    if (drawable == nullptr || IsAttached(drawable)) return;
    const std::string x_name = drawable->GetAxisName(1);
    const std::string y_name = drawable->GetAxisName(0);
    for (const auto& pane : panes_) {
        if (pane->GetXAxisName() != x_name) continue;
        if (pane->GetYAxisName() != y_name && pane->GetAltYAxisName() != y_name) continue;
        pane->AttachDrawable(drawable);
        return;
    }
}

bool TDRGraph::IsAttached(const Drawable* drawable) const
{
    return std::any_of(panes_.begin(), panes_.end(), [&](const auto& pane) { return pane->Contains(drawable); });
}

void TDRGraph::ClearAxes()
{
    panes_.clear();
    axes_.clear();
}

void TDRGraph::NormalisePercentages()
{
    // Non-zero order numbers first, ascending; 0 sorts last.
    auto before = [](unsigned a, unsigned b) {
        if (a == b) return false;
        if (a == 0) return false;
        if (b == 0) return true;
        return a < b;
    };
    std::stable_sort(panes_.begin(), panes_.end(), [&](const auto& a, const auto& b) {
        if (a->GetOrderNumber() != b->GetOrderNumber()) return before(a->GetOrderNumber(), b->GetOrderNumber());
        if (a->GetPaneNumber() != b->GetPaneNumber()) return before(a->GetPaneNumber(), b->GetPaneNumber());
        return a->GetYAxisName() < b->GetYAxisName();
    });
    double sum = 0.0;
    int without = 0;
    for (const auto& pane : panes_) {
        if (pane->GetHeightPercentage() > 0.0)
            sum += pane->GetHeightPercentage();
        else
            ++without;
    }
    const int n = static_cast<int>(panes_.size());
    if (n == 0) return;
    if (without == 0) {
        for (const auto& pane : panes_) pane->SetHeightPercentage(pane->GetHeightPercentage() * 100.0 / sum);
    } else if (sum > 0.0 && sum < 100.0) {
        const double share = (100.0 - sum) / without;
        for (const auto& pane : panes_)
            if (pane->GetHeightPercentage() <= 0.0) pane->SetHeightPercentage(share);
    } else {
        const double a = n <= 5 ? 20.0 : 70.0 / (n - 1);
        for (int i = 0; i < n; ++i) panes_[i]->SetHeightPercentage(i == 0 ? 100.0 - (n - 1) * a : a);
    }
}

void TDRGraph::SetRect(const PixelRect& rect)
{
    if (rect.empty()) return;
    // The mark stays until a paint has regenerated the ticks for the rectangle.
    if (rect == rect_) return;
    layout_changed_ = true;
    rect_ = rect;
    NormalisePercentages();
    int top = rect.top;
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        CAxes& pane = *panes_[i];
        const int h = static_cast<int>(std::lround((rect.bottom - rect.top) * pane.GetHeightPercentage() / 100.0));
        pane.SetRect(PixelRect{rect.left, top, rect.right, top + h});
        pane.SetFirstPane(i == 0);
        pane.SetLastPane(i + 1 == panes_.size());
        top += h;
    }
}

void TDRGraph::Regenerate()
{
    panes_.erase(std::remove_if(panes_.begin(), panes_.end(), [](const auto& pane) { return pane->HasEmptyList(); }),
                 panes_.end());
    for (const auto& pane : panes_) pane->DropUnusedAxes();
}

void TDRGraph::PaintInRect(HDC dc, const PixelRect& rect, ModifierKeys keys)
{
    SetRect(rect);
    Paint(dc, keys);
}

void TDRGraph::Paint(HDC dc, ModifierKeys keys)
{
    GpGraphics* raw = nullptr;
    if (dc == nullptr || gdip::GdipCreateFromHDC(dc, &raw) != Ok) return;
    const GraphicsPtr graphics(raw);

    Regenerate();
    int state = 1;
    for (const auto& pane : panes_) {
        const int s = pane->GetSharedCaptionState();
        if (s == 0) {
            state = 0;
            break;
        }
        if (s == 2) state = 2;
    }
    for (const auto& pane : panes_) pane->SetSharedCaption(state == 2);
    if (panes_.empty()) return;

    const SectionLines lines = lines_through_section_bitmap_ ? section_lines(dc) : SectionLines();
    for (GpGraphics* g : {graphics.get(), lines.graphics.get()}) {
        if (g == nullptr) continue;
        gdip::GdipSetSmoothingMode(g, (settings_.old_settings & kGraphAntiAlias) ? SmoothingModeAntiAlias
                                                                                 : SmoothingModeNone);
        gdip::GdipSetPageUnit(g, UnitPixel);
    }

    const FontPtr caption_font = make_font(graphics.get(), settings_.axis_label_font_size,
                                           settings_.axis_label_font_weight, settings_.axis_label_font_face);
    const FontPtr tick_font = make_font(graphics.get(), settings_.grid_label_font_size,
                                        settings_.grid_label_font_weight, settings_.grid_label_font_face);
    const FontPtr text_font = make_font(graphics.get(), settings_.curve_label_font_size,
                                        settings_.curve_label_font_weight, settings_.curve_label_font_face);

    if (layout_changed_) {
        for (const auto& pane : panes_) pane->RegenerateTicks(graphics.get(), settings_, 0, 0);
        layout_changed_ = false;
    }
    int left_axis = 0, left_margin = 0, right_axis = 0, right_margin = 0;
    for (const auto& pane : panes_) {
        pane->MeasureAxes(graphics.get(), tick_font.get(), caption_font.get(), settings_);
        left_axis = std::max(left_axis, pane->GetLeftAxisWidth(settings_));
        left_margin = std::max(left_margin, pane->GetLeftMarginWidth(settings_));
        right_axis = std::max(right_axis, pane->GetRightAxisWidth(settings_));
        right_margin = std::max(right_margin, pane->GetRightMarginWidth(settings_));
    }
    const CAxes::DrawFonts fonts{caption_font.get(), tick_font.get(), text_font.get()};
    const bool small_calls = small_calls_on_sections_ && blends_each_call(dc);
    for (const auto& pane : panes_) {
        for (GpGraphics* g : {graphics.get(), lines.graphics.get()})
            if (g != nullptr)
                gdip::GdipSetClipRectI(g, rect_.left, rect_.top, rect_.width(), rect_.height(), CombineModeReplace);
        pane->SetSmallDrawingCalls(small_calls);
        pane->SetLineGraphics(lines.graphics.get());
        pane->Draw(graphics.get(), left_margin, left_axis, right_margin, right_axis, fonts, language_, settings_, keys);
    }
    // The panes keep no pointer into a graphics that is about to go.
    for (const auto& pane : panes_) {
        pane->SetSmallDrawingCalls(false);
        pane->SetLineGraphics(nullptr);
        pane->CopyFont(nullptr);
        pane->SetGraphics(nullptr, settings_.GetDpi());
    }
}

Point TDRGraph::DeviceToData(DevicePoint p, std::string* x_caption, std::string* y_caption,
                             std::size_t caption_length) const
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& pane : panes_) {
        Point data;
        if (!pane->HitTest(p, &data)) continue;
        if (x_caption != nullptr && y_caption != nullptr && caption_length != 0) {
            CAxis* x = pane->GetPrimaryXAxis();
            CAxis* y = pane->GetPrimaryYAxis();
            *x_caption = x != nullptr ? x->CopyCaptionText(caption_length) : std::string();
            *y_caption = y != nullptr ? y->CopyCaptionText(caption_length) : std::string();
            return pane->DeviceToDataScaled(p);
        }
        return data;
    }
    return Point{inf, inf};
}
