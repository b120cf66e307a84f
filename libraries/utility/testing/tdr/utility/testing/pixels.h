#pragma once
// What GUI code drew, read back for tests: a picture of a window or a device context, and
// whether a colour is drawn in a rectangle of it. Hosts differ in fonts and font smoothing, so
// text in a colour may have no pixel of exactly that colour: its edges, and with some fonts all
// of it, blend with the background. A pixel shows a colour when it is that colour, or lies
// between the background and that colour, mostly towards the colour.

#include <tdr/utility/win32_handles.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace tdr {
namespace testing {

// The header of a 32-bit bitmap whose rows run top down, as tests draw into and read from.
inline BITMAPINFO top_down_bitmap_info(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

namespace pixels_detail {

// How far a pixel may stray from the colour, or from the line between background and colour:
// far less than the distance between any two colours the tests tell apart.
constexpr int exact_tolerance = 12;
constexpr double blend_tolerance = 32.0;
// Less than half the colour is mostly background: too faint to count.
constexpr double least_share = 0.5;

// The width x height pixels of a device context from (x, y), top row first.
inline std::vector<COLORREF> copy_pixels(HDC source, int width, int height, int x = 0, int y = 0)
{
    std::vector<COLORREF> pixels;
    if (width <= 0 || height <= 0) return pixels;
    const utility::memory_dc memory(CreateCompatibleDC(source));
    const BITMAPINFO info = top_down_bitmap_info(width, height);
    void* bits = nullptr;
    const utility::gdi_object<HBITMAP> bitmap(CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !bitmap || !bits) return pixels;
    const utility::selection selected(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, source, x, y, SRCCOPY);
    GdiFlush();
    const auto* quads = static_cast<const RGBQUAD*>(bits);
    const std::size_t n = static_cast<std::size_t>(width) * height;
    pixels.reserve(n);
    for (std::size_t i = 0; i < n; ++i) pixels.push_back(RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue));
    return pixels;
}

} // namespace pixels_detail

class picture {
public:
    picture() = default;
    // Pixels top row first; a vector that does not fill the size makes an empty picture.
    picture(int width, int height, std::vector<COLORREF> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels))
    {
        if (width_ < 0 || height_ < 0 || pixels_.size() != static_cast<std::size_t>(width_) * height_) {
            width_ = height_ = 0;
            pixels_.clear();
        }
    }

    // The client area of a window as the screen shows it, after it and its children repainted.
    static picture of_window(HWND window)
    {
        RECT r{};
        GetClientRect(window, &r);
        // A window that has just appeared may not have painted all its children yet.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(200);
        const utility::window_dc dc(window);
        return picture(r.right, r.bottom, pixels_detail::copy_pixels(dc.get(), r.right, r.bottom));
    }
    // A rectangle of the screen as it shows now, windows of other processes too.
    static picture of_screen(const RECT& r)
    {
        const utility::window_dc screen(nullptr);
        return picture(r.right - r.left, r.bottom - r.top,
                       pixels_detail::copy_pixels(screen.get(), r.right - r.left, r.bottom - r.top, r.left, r.top));
    }
    // The top left width x height pixels of a device context (a memory DC with a bitmap in it).
    static picture of_dc(HDC dc, int width, int height)
    {
        return picture(width, height, pixels_detail::copy_pixels(dc, width, height));
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    RECT rect() const { return RECT{0, 0, width_, height_}; }

    // White outside the picture.
    COLORREF at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return RGB(255, 255, 255);
        return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }

    // The colour most pixels of the rectangle have (white for an empty one).
    COLORREF dominant(const RECT& r) const
    {
        std::map<COLORREF, int> counts;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) ++counts[at(x, y)];
        COLORREF best = RGB(255, 255, 255);
        int most = 0;
        for (const auto& c : counts)
            if (c.second > most) {
                best = c.first;
                most = c.second;
            }
        return best;
    }

    // Pixels of the rectangle (right and bottom exclusive) equal to the colour.
    int count_exactly(const RECT& r, COLORREF colour) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += at(x, y) == colour ? 1 : 0;
        return n;
    }

    // A 24-bit bitmap file, for a person to look at.
    bool save_bmp(const std::string& path) const
    {
        if (pixels_.empty()) return false;
        // Bottom-up rows of three bytes, each padded to four.
        const int stride = (width_ * 3 + 3) & ~3;
        std::vector<char> rows(static_cast<std::size_t>(stride) * height_, 0);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const COLORREF c = at(x, y);
                char* p = &rows[static_cast<std::size_t>(height_ - 1 - y) * stride + x * 3];
                p[0] = static_cast<char>(GetBValue(c));
                p[1] = static_cast<char>(GetGValue(c));
                p[2] = static_cast<char>(GetRValue(c));
            }
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = width_;
        header.biHeight = height_;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(rows.size());
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof header;
        file.bfSize = file.bfOffBits + static_cast<DWORD>(rows.size());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof file);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
        return static_cast<bool>(out.flush());
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<COLORREF> pixels_;
};

// Whether the pixel shows the colour drawn over the background (see the top of this file).
inline bool shows_colour(COLORREF pixel, COLORREF colour, COLORREF background)
{
    using namespace pixels_detail;
    const int p[3] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    const int c[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    const int b[3] = {GetRValue(background), GetGValue(background), GetBValue(background)};
    bool exact = true;
    for (int i = 0; i < 3; ++i) exact = exact && std::abs(p[i] - c[i]) <= exact_tolerance;
    if (exact) return true;

    // How far the pixel lies along the line from the background (0) to the colour (1), and how
    // far off that line.
    double along = 0, length = 0;
    for (int i = 0; i < 3; ++i) {
        along += double(p[i] - b[i]) * (c[i] - b[i]);
        length += double(c[i] - b[i]) * (c[i] - b[i]);
    }
    if (length < 1) return false;
    const double share = along / length;
    if (share < least_share || share > 1.0 + exact_tolerance / 255.0) return false;
    double off = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = p[i] - (b[i] + share * (c[i] - b[i]));
        off += d * d;
    }
    return std::sqrt(off) <= blend_tolerance;
}

// Pixels of the rectangle that show the colour drawn over the background.
inline int count_showing(const picture& p, const RECT& r, COLORREF colour, COLORREF background)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += shows_colour(p.at(x, y), colour, background) ? 1 : 0;
    return n;
}

// Whether the colour is drawn in the rectangle: at least min_pixels of its pixels show it over
// the colour most of the rectangle has.
inline bool shows(const picture& p, const RECT& r, COLORREF colour, int min_pixels = 1)
{
    return count_showing(p, r, colour, p.dominant(r)) >= min_pixels;
}

// Where a child window lies in its parent's client area.
inline RECT child_rect(HWND parent, HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace testing
} // namespace tdr
