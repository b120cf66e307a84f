#include "window_class.h"

#include "tdr/utility/logging.h"

#include <exception>
#include <string>

namespace tdr {
namespace gui {
namespace detail {

void register_window_class(const char* name, WNDPROC procedure, HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

void log_current_exception(const char* where)
{
    try {
        throw;
    } catch (const std::exception& e) {
        utility::log_error(std::string(where) + ": " + e.what(), __FILE__, __LINE__);
    } catch (...) {
        utility::log_error(std::string(where) + ": unknown exception", __FILE__, __LINE__);
    }
}

} // namespace detail
} // namespace gui
} // namespace tdr
