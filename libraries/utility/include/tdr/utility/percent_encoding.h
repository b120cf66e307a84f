#pragma once
// "%" and two hexadecimal digits stand for a byte that a language table cell cannot hold
// (the tab between cells, the CR and LF that end lines).

#include <cstddef>
#include <string>

// Each character of the text that occurs in `set` becomes "%" and its code in two lowercase
// hexadecimal digits; everything else is copied.
std::string PercentEncodeChars(const std::string& text, const std::string& set);
// The same into a buffer: a character is written only when it fits whole, the output is
// always terminated. Returns out.
char* PercentEncodeChars(const char* text, char* out, std::size_t size, const char* set);

// Each "%" followed by two hexadecimal digits (either case) becomes that byte; every other
// character, a "%" without two digits after it included, stays.
std::string PercentDecode(const std::string& text);
// The same into a buffer of `size`, which may be the text itself: the result is never longer
// than the text. Returns out.
char* PercentDecode(const char* text, char* out, std::size_t size);
