#pragma once
// Waiting in tests: for a condition that another thread or process brings about, and for what
// is queued for this thread.

#include <functional>

namespace app_test {

// Asks `done` every 20 ms until it answers true or the time is up; true when it did. Nothing is
// dispatched meanwhile: the windows it watches are served by a modal loop or by another process.
bool poll(int milliseconds, const std::function<bool()>& done);

// Dispatches what is queued for this thread; a quit message is dropped. With translate_keys,
// key messages also post their characters, as the program's message loop does.
void pump_messages(bool translate_keys = false);

} // namespace app_test
