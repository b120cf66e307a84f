#pragma once
// Number texts of tick labels and Drawable values, through the program's number formats.

#include <tdr/utility/numbers.h>

#include <string>

std::string FormatAxisNumberText(double value);
// The whole number at the start of a text, 0 when there is none.
int ReadLeadingInt(const std::string& text);
