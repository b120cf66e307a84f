#pragma once
// Owners of the GDI+ and GDI objects the graph creates, and the conversions it needs
// between this program's ANSI texts and COLORREFs and what GDI+ takes.

#include <windows.h>
#undef DrawText

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <memory>
#include <string>

#include <tdr/utility/win32_handles.h>

namespace gdip = Gdiplus::DllExports;

struct GpFontDeleter {
    void operator()(Gdiplus::GpFont* f) const { gdip::GdipDeleteFont(f); }
};
struct GpPenDeleter {
    void operator()(Gdiplus::GpPen* p) const { gdip::GdipDeletePen(p); }
};
struct GpBrushDeleter {
    void operator()(Gdiplus::GpBrush* b) const { gdip::GdipDeleteBrush(b); }
};
struct GpGraphicsDeleter {
    void operator()(Gdiplus::GpGraphics* g) const { gdip::GdipDeleteGraphics(g); }
};
struct GpMatrixDeleter {
    void operator()(Gdiplus::GpMatrix* m) const { gdip::GdipDeleteMatrix(m); }
};
struct GpPathDeleter {
    void operator()(Gdiplus::GpPath* p) const { gdip::GdipDeletePath(p); }
};
struct GpFontFamilyDeleter {
    void operator()(Gdiplus::GpFontFamily* f) const { gdip::GdipDeleteFontFamily(f); }
};

using FontPtr = std::unique_ptr<Gdiplus::GpFont, GpFontDeleter>;
using PenPtr = std::unique_ptr<Gdiplus::GpPen, GpPenDeleter>;
using BrushPtr = std::unique_ptr<Gdiplus::GpBrush, GpBrushDeleter>;
using GraphicsPtr = std::unique_ptr<Gdiplus::GpGraphics, GpGraphicsDeleter>;
using MatrixPtr = std::unique_ptr<Gdiplus::GpMatrix, GpMatrixDeleter>;
using PathPtr = std::unique_ptr<Gdiplus::GpPath, GpPathDeleter>;
using FontFamilyPtr = std::unique_ptr<Gdiplus::GpFontFamily, GpFontFamilyDeleter>;
template <class Handle>
using GdiPtr = tdr::utility::gdi_object<Handle>;

// COLORREF 0x00BBGGRR to opaque ARGB 0xFFRRGGBB.
inline Gdiplus::ARGB opaque_argb(COLORREF c)
{
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

std::wstring to_wide(const std::string& text, int length = -1);

// The device context of a graphics object, released on every path.
class GraphicsDC {
public:
    explicit GraphicsDC(Gdiplus::GpGraphics* graphics);
    ~GraphicsDC();
    GraphicsDC(const GraphicsDC&) = delete;
    GraphicsDC& operator=(const GraphicsDC&) = delete;
    HDC get() const { return dc_; }

private:
    Gdiplus::GpGraphics* graphics_;
    HDC dc_ = nullptr;
};

// A font of cell height round(size), made from a LOGFONT on the graphics' device context.
FontPtr make_font(Gdiplus::GpGraphics* graphics, double size, int weight, const std::string& face);
