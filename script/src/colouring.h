#pragma once
// Colours of the script listing in the debugger: strings, comments, delimiters, command
// names, keywords and the rest.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace script_colouring {

constexpr COLORREF string_colour = RGB(255, 0, 0);
constexpr COLORREF comment_colour = RGB(0, 128, 0);
constexpr COLORREF delimiter_colour = RGB(0, 0, 128);
constexpr COLORREF command_colour = RGB(0, 0, 128);
constexpr COLORREF keyword_colour = RGB(0, 0, 255);
constexpr COLORREF plain_colour = RGB(0, 0, 0);

// A run of one line's characters, as offsets from the start of that line.
struct piece {
    std::size_t begin;
    std::size_t end;
    COLORREF colour;
};

bool IsKeyword(const std::string& word);

// The pieces of line (counted from 0 at carriage returns) of the whole script text; strings
// and comments left open at a line end carry on into the next lines.
std::vector<piece> ColourLine(const char* text, std::size_t length, int line,
                              const std::function<bool(const std::string&)>& is_command);

} // namespace script_colouring
