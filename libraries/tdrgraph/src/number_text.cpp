/*
 * Returns formatted axis numbers as strings and reads leading integers from texts.
 */
#include "number_text.h"

#include <cstdlib>

std::string FormatAxisNumberText(double value)
{
    std::string text;
    FormatAxisNumber(text, value);
    return text;
}

int ReadLeadingInt(const std::string& text) { return std::atoi(text.c_str()); }
