#pragma once
// Number texts of tick labels and Drawable values, through the program's number formats.

#include <string>

std::string FormatNumberText(double value);
std::string FormatAxisNumberText(double value);
// The whole number at the start of a text, 0 when there is none.
int ReadLeadingInt(const std::string& text);
