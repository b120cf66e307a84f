#pragma once
#include <string>

namespace gridsmith {

// Problems the program recovers from go to the debugger output; Gridsmith keeps no log file.
void log_problem(const std::string& text);

// The system's text for an error code, without the closing line break.
std::string error_text(unsigned long code);

}  // namespace gridsmith
