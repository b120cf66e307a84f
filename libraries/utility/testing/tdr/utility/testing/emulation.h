#pragma once
// Whether this program runs under the i386 user-mode emulation (tools/i386-namespace sets the
// variable), which is several times slower than a processor and cannot do all that one does.

#include <windows.h>

namespace tdr {
namespace testing {

inline bool under_i386_emulation()
{
    return GetEnvironmentVariableA("VORTANO_EMULATED_32", nullptr, 0) > 0;
}

} // namespace testing
} // namespace tdr
