/*
 * Paints into a memory bitmap and copies it over in one blit; an empty rectangle, or a bitmap or
 * context that cannot be made, returns before the painter is called.
 */
#include "off_screen.h"

#include <tdr/utility/win32_handles.h>

namespace tdr {
namespace pump_catalog {
namespace rendering {

void paint_off_screen(HDC dc, const PixelRect& rect, const std::function<void(HDC, const PixelRect&)>& painter)
{
    const int width = rect.width();
    const int height = rect.height();
    if (width <= 0 || height <= 0) return;
    // Made from the target: a new memory context holds a monochrome bitmap.
    const utility::gdi_object<HBITMAP> bitmap(CreateCompatibleBitmap(dc, width, height));
    const utility::memory_dc memory(CreateCompatibleDC(dc));
    if (!bitmap || !memory) return;
    {
        const utility::selection selected(memory.get(), bitmap.get());
        PatBlt(memory.get(), 0, 0, width, height, WHITENESS);
        painter(memory.get(), PixelRect{0, 0, width, height});
        BitBlt(dc, rect.left, rect.top, width, height, memory.get(), 0, 0, SRCCOPY);
    }
}

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr
