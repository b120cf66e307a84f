/*
 * Holds the pipe error texts and the exception that carries a text with its numeric code.
 */
#include "tdr/pipe/pipe_exception.h"

namespace tdr {
namespace pipe {

// The index is the error code, 0 to 10, so reordering entries would change what a code means.
const char* const pipe_error_messages[11] = {
    "Reynolds number must be greater than 0.",
    "Inner diameter must be greater than 0.",
    "Dynamic viscosity must be greater than 0.",
    "Reynolds number must be greater than 17.",
    "Inner diameter must be greater than absolute roughness.",
    "C-Value must be greater than 0.",
    "Total equivalent pipe length must be greater than 0.",
    "Fluid density must be greater than 0.",
    "Cross section must be greater than 0.",
    "Roughness must be greater than or equal to 0.",
    "Mass flow rate must be greater than 0.",
};

// Code and text are independent: the length functors pass code 0 with texts of their own.
pipe_exception::pipe_exception(const std::string& message, int code)
    : std::invalid_argument(message), code(code), message(message)
{
}

pipe_exception::~pipe_exception() noexcept = default;

}  // namespace pipe
}  // namespace tdr
