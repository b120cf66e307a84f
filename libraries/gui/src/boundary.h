#pragma once
// Window, dialog and signal procedures run their work through guarded(): an exception is
// logged and goes no further, since it must never unwind into Win32.

#include <tdr/utility/logging.h>

#include <exception>
#include <string>

namespace tdr {
namespace gui {

// True when the work ended normally.
template <class Work>
bool guarded(const char* where, Work&& work) noexcept
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        try {
            utility::log_error(std::string(where) + ": " + e.what(), __FILE__, __LINE__);
        } catch (...) {
        }
    } catch (...) {
        try {
            utility::log_error(std::string(where) + ": unknown exception", __FILE__, __LINE__);
        } catch (...) {
        }
    }
    return false;
}

} // namespace gui
} // namespace tdr
