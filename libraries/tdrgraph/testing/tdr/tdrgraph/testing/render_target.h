#pragma once
// GDI+ for the whole test run, and an off-screen 32-bit bitmap to paint graphs into and
// read pixels back from.

#include <windows.h>
#undef DrawText

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <gtest/gtest.h>
#include <tdr/utility/testing/pixels.h>

#include <cstdint>
#include <string>

class GdiplusEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

private:
    ULONG_PTR token_ = 0;
};

// A white top-down (or bottom-up) DIB selected into a memory DC.
class RenderTarget {
public:
    RenderTarget(int width, int height, bool bottom_up = false) : width_(width), height_(height), bottom_up_(bottom_up)
    {
        BITMAPINFO info = tdr::testing::top_down_bitmap_info(width, height);
        if (bottom_up) info.bmiHeader.biHeight = height;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        for (int i = 0; i < width * height; ++i) bits_[i] = 0x00FFFFFF;
    }
    ~RenderTarget()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel as a COLORREF (0x00BBGGRR); white outside the bitmap.
    COLORREF At(int x, int y) const
    {
        GdiFlush();
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFF;
        const std::uint32_t p = bits_[(bottom_up_ ? height_ - 1 - y : y) * width_ + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Pixels that differ from the other target's (of the same size).
    int CountDiffering(const RenderTarget& other) const
    {
        int n = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (At(x, y) != other.At(x, y)) ++n;
        return n;
    }
    // Pixels of exactly this colour inside the rectangle (right and bottom exclusive).
    int Count(COLORREF colour, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (At(x, y) == colour) ++n;
        return n;
    }
    bool Near(COLORREF colour, int x, int y, int radius = 1) const
    {
        return Count(colour, x - radius, y - radius, x + radius + 1, y + radius + 1) > 0;
    }
    int CountNotWhite(int left, int top, int right, int bottom) const
    {
        return (right - left) * (bottom - top) - Count(RGB(255, 255, 255), left, top, right, bottom);
    }
    // Whether text or lines of the colour are drawn inside the rectangle, smoothed or not, over
    // whatever colour most of it has.
    bool Shows(COLORREF colour, int left, int top, int right, int bottom, int min_pixels = 1) const
    {
        GdiFlush();
        return tdr::testing::shows(tdr::testing::picture::of_dc(dc_, width_, height_), RECT{left, top, right, bottom},
                                   colour, min_pixels);
    }

    bool SavePng(const std::string& path) const
    {
        GdiFlush();
        Gdiplus::GpBitmap* image = nullptr;
        if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bitmap_, nullptr, &image) != Gdiplus::Ok) return false;
        const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
        const std::wstring wide(path.begin(), path.end());
        const bool ok = Gdiplus::DllExports::GdipSaveImageToFile(image, wide.c_str(), &png, nullptr) == Gdiplus::Ok;
        Gdiplus::DllExports::GdipDisposeImage(image);
        return ok;
    }

private:
    int width_;
    int height_;
    bool bottom_up_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

// A GDI+ graphics on a render target, for driving a pane directly.
class TargetGraphics {
public:
    explicit TargetGraphics(const RenderTarget& target)
    {
        Gdiplus::DllExports::GdipCreateFromHDC(target.dc(), &graphics_);
        Gdiplus::DllExports::GdipSetSmoothingMode(graphics_, Gdiplus::SmoothingModeNone);
        Gdiplus::DllExports::GdipSetPageUnit(graphics_, Gdiplus::UnitPixel);
    }
    ~TargetGraphics() { Gdiplus::DllExports::GdipDeleteGraphics(graphics_); }
    TargetGraphics(const TargetGraphics&) = delete;
    TargetGraphics& operator=(const TargetGraphics&) = delete;
    Gdiplus::GpGraphics* get() const { return graphics_; }
    void Flush() const { Gdiplus::DllExports::GdipFlush(graphics_, Gdiplus::FlushIntentionSync); }

private:
    Gdiplus::GpGraphics* graphics_ = nullptr;
};

#include <tdr/tdrgraph/axes.h>

// A pane drawing straight into a bitmap of its own size, with given margins and ranges.
class PaneOnBitmap : public ::testing::Test {
protected:
    PaneOnBitmap(int width, int height, int margin, Range x, Range y)
        : target(width, height), graphics(target), pane("X", "Y", "", "")
    {
        pane.SetGraphics(graphics.get(), 96);
        pane.SetRect(PixelRect{0, 0, width, height});
        pane.SetMargins(margin, margin, margin, margin);
        pane.SetXRange(x);
        pane.SetYRange(y);
    }
    ~PaneOnBitmap() override { pane.SetGraphics(nullptr, 96); }

    RenderTarget target;
    TargetGraphics graphics;
    CAxes pane;
};
