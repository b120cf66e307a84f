/*
 * Registers window classes once per name and unregisters them when the program ends. The names sit
 * in one static list whose mutex is held during the check and the registration, so two threads
 * cannot register the same name together.
 */
#include "window_classes.h"

#include <mutex>
#include <string>
#include <vector>

namespace {

// Classes leave in the order they came.
struct registered_classes {
    ~registered_classes()
    {
        for (const std::string& name : names) UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr));
    }
    std::mutex lock;
    std::vector<std::string> names;
};

registered_classes& classes()
{
    static registered_classes all;
    return all;
}

} // namespace

void register_library_class(const char* name, UINT style, WNDPROC procedure, LPCSTR cursor, int background_colour)
{
    registered_classes& all = classes();
    std::lock_guard<std::mutex> guard(all.lock);
    for (const std::string& known : all.names)
        if (known == name) return;
    WNDCLASSA wc = {};
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, cursor);
    // Windows expects a system colour index plus 1 here, so that index 0 differs from no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background_colour + 1));
    wc.lpszClassName = name;
    // A failed registration is not remembered, so a later call tries again.
    if (RegisterClassA(&wc) != 0) all.names.push_back(name);
}
