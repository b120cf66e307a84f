/*
 * Sends problem reports to the debugger output and turns Windows error codes into text for
 * messages.
 */
#include "diagnostics.h"

#include <windows.h>

namespace gridsmith {

void log_problem(const std::string& text)
{
    const std::string line = "Gridsmith: " + text + "\n";
    OutputDebugStringA(line.c_str());
}

std::string error_text(unsigned long code)
{
    char* buffer = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    // A code without a system text still gives something to show, such as "error 12345".
    std::string text = n && buffer ? std::string(buffer, n) : "error " + std::to_string(code);
    // FormatMessage allocated this buffer, so it goes back through LocalFree once text holds its
    // copy.
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace gridsmith
