#pragma once
// Value types shared by the graph library and its users.

#include <limits>
#include <string>

// The Win32 spelling, so that this header and <windows.h> can meet in one unit
// without the model headers pulling in Win32.
typedef unsigned long COLORREF;

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// (+inf, -inf) is "no range".
struct Range {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    bool empty() const { return !(min <= max); }
};

struct ValueLabel {
    std::string text;
    int tag = 0;
};

struct TextLine {
    std::string text;
    double size = 12.0;
    int weight = 400;
    COLORREF colour = 0;
};

// A point in device pixels.
struct DevicePoint {
    int x = 0;
    int y = 0;
};

inline bool operator==(const DevicePoint& a, const DevicePoint& b) { return a.x == b.x && a.y == b.y; }

// Modifier keys as the paint hands them to every Drawable.
struct ModifierKeys {
    bool ctrl = false;
    bool left_shift = false;
    bool right_shift = false;
};

// Pane rectangle in device pixels, for code that must not see Win32.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

inline bool operator==(const PixelRect& a, const PixelRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const PixelRect& a, const PixelRect& b) { return !(a == b); }

// Text alignment flags of the pane's text output.
enum TextAlign : unsigned {
    kAlignRight = 0x10000000u,
    kAlignLeft = 0x20000000u,
    kAlignBottom = 0x40000000u,
    kAlignTop = 0x80000000u,
    kAlignCentre = 0x08000000u,
    kAlignFontHeight = 0x04000000u,
    kAlignCentredAbove = 0x48000000u,
    kAlignCentredBelow = 0x88000000u,
};
