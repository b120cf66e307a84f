#include "number_text.h"

#include <tdr/utility/numbers.h>

#include <cstdlib>

std::string FormatNumberText(double value)
{
    std::string text;
    FormatNumber(value, text);
    return text;
}

std::string FormatAxisNumberText(double value)
{
    std::string text;
    FormatAxisNumber(text, value);
    return text;
}

int ReadLeadingInt(const std::string& text) { return std::atoi(text.c_str()); }
