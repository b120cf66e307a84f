#pragma once
// Painting through a white off-screen bitmap of the rectangle's size, copied to the rectangle
// when done, so that a slow paint never flickers and the target's selected objects stay put.

#include <tdr/tdrgraph/types.h>

#include <windows.h>

#include <functional>

namespace tdr {
namespace pump_catalog {
namespace rendering {

// The painter draws into the memory context at (0, 0, width, height).
void paint_off_screen(HDC dc, const PixelRect& rect, const std::function<void(HDC, const PixelRect&)>& painter);

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr
