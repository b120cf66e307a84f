/*
 * Converts ANSI text to UTF-16 and makes GDI+ fonts through a graphics object's device context,
 * which GraphicsDC holds for its lifetime. A font that can't be made comes back as an empty
 * pointer, logged unless the graphics was null.
 */
#include "gdiplus_objects.h"

#include <tdr/utility/logging.h>

#include <cmath>
#include <cstring>

std::wstring to_wide(const std::string& text, int length)
{
    const int n = length < 0 ? static_cast<int>(text.size()) : std::min<int>(length, static_cast<int>(text.size()));
    if (n == 0) return std::wstring();
    // The first call only measures, as a double-byte code page can turn n bytes into fewer than n
    // wide characters.
    const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), n, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(std::max(wide, 0)), L'\0');
    if (wide > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), n, &result[0], wide);
    return result;
}

GraphicsDC::GraphicsDC(Gdiplus::GpGraphics* graphics) : graphics_(graphics)
{
    if (graphics_ != nullptr && gdip::GdipGetDC(graphics_, &dc_) != Gdiplus::Ok) dc_ = nullptr;
}

GraphicsDC::~GraphicsDC()
{
    if (dc_ != nullptr) gdip::GdipReleaseDC(graphics_, dc_);
}

FontPtr make_font(Gdiplus::GpGraphics* graphics, double size, int weight, const std::string& face)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = static_cast<LONG>(std::lround(size));
    lf.lfWeight = weight;
    lstrcpynA(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    Gdiplus::GpFont* font = nullptr;
    {
        // Scoped so that the device context is released before the caller draws: GDI+ refuses
        // calls on a graphics until then.
        GraphicsDC dc(graphics);
        if (dc.get() != nullptr && gdip::GdipCreateFontFromLogfontA(dc.get(), &lf, &font) != Gdiplus::Ok) font = nullptr;
    }
    if (font == nullptr && graphics != nullptr)
        tdr::utility::log_error("Can't create a Font object when the graphics is locked by GetHDC.", __FILE__,
                                __LINE__);
    return FontPtr(font);
}
