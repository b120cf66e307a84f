#pragma once
// The running program's file name, the one Win32 question of CGraphSpec.

#include <string>

namespace tdr {
namespace pump_catalog {
namespace graphing {

// The program file's name without folder and extension ("Vortano" for C:\x\Vortano.exe).
std::string program_file_title();

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
