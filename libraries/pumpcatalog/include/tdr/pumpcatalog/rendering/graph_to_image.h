#pragma once
// A pump graph as the bytes of a JPEG, BMP or PNG file, painted and encoded in memory at the
// caller's pixel size, for the custom printout and the field export of a selected pump.

#include <windows.h>

#include <functional>
#include <vector>

class CGraphSpec;
class CPumpSelection;

namespace tdr {
namespace pump_catalog {

class CPump;
struct configured_pump;

namespace rendering {

class analysis_view;

// The static image library registers its format plugins only when asked: once for the program,
// before any image is read or written.
void start_freeimage();

// Image kinds: 0 JPEG of quality 90, 2 BMP, any other PNG (1 is the one callers use).
int image_format_to_fif(int kind);
int image_save_flags(int kind);

// Records the message of a failing FreeImage call; the encoder throws it once FreeImage has
// returned, since no exception may pass through the library.
void freeimage_error_handler(int fif, const char* message);

// Appends the file image of the bitmap, converted to 24 bits, to `out`. Throws
// std::invalid_argument, with the library's message when it gave one.
void encode_bitmap(HBITMAP bitmap, HDC dc, std::vector<unsigned char>& out, int fif, int flags);

// Paints into the device context of a white 32-bit bitmap of the given size.
using image_painter = std::function<void(HDC dc, const RECT& rect)>;

// The painting as an image file of the kind. GDI+ must be running. A zero width or height is
// refused with std::invalid_argument; no upper size is applied.
std::vector<unsigned char> render_to_image(unsigned width, unsigned height, int kind, const image_painter& paint);

// The pump graph of the configured pump, built off screen for the caller's view (may be null).
// The build changes the graph settings as it does for every graph.
std::vector<unsigned char> render_graph_to_image(const CPump& pump, const CPumpSelection& criteria,
                                                 const configured_pump& configured, const analysis_view* context,
                                                 CGraphSpec& spec, unsigned width, unsigned height, int kind);

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr
