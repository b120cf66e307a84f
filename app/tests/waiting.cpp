#include "waiting.h"

#include <windows.h>

#include <chrono>

namespace app_test {

bool poll(int milliseconds, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        Sleep(20);
    }
    return done();
}

void pump_messages(bool translate_keys)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        if (translate_keys) TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace app_test
