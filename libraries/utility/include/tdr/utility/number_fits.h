#pragma once
// What a number field of either program can hold, header-only so that Gridsmith, which links
// none of the libraries, refuses exactly what Vortano refuses.
//
// Fields, files and tables keep their numbers in single precision somewhere on the way: a number
// beyond it would come back as infinity, or as 0, or as another number.

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tdr {
namespace utility {

// Finite, no larger than the largest single-precision number and, unless it is 0, no smaller
// than the smallest normal one.
inline bool number_fits_field(double value)
{
    const double size = std::fabs(value);
    return std::isfinite(value) && size <= FLT_MAX && (size == 0 || size >= FLT_MIN);
}

// The number a field's text begins with, the text's own decimal separator read as a point;
// false when the text holds no number at all. `fits` tells whether the number is one the field
// can hold: a text such as "1e-400" reads as 0 but is no 0.
inline bool read_field_number(std::string text, char separator, double& value, bool& fits)
{
    if (separator != '.')
        for (char& c : text)
            if (c == separator) c = '.';
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    if (end == begin) {
        fits = true;
        return false;
    }
    bool nonzero_digit = false;
    for (const char* c = begin; c != end && *c != 'e' && *c != 'E'; ++c) nonzero_digit = nonzero_digit || (*c >= '1' && *c <= '9');
    fits = errno != ERANGE && number_fits_field(value) && (value != 0 || !nonzero_digit);
    return true;
}

// True unless the text begins with a number the field cannot hold. A text without a number fits:
// the field's own rules answer for it.
inline bool number_text_fits(const std::string& text, char separator = '.')
{
    double value = 0;
    bool fits = true;
    read_field_number(text, separator, value, fits);
    return fits;
}

// What a number field or cell of either program takes as it is typed (tdr/utility/entry_filter.h).
struct number_rule {
    // The decimal separator; a comma typed is taken for it.
    char separator = '.';
    // The number is kept whole: the separator is taken all the same, and the number rounded once
    // the field is left, so that decimals never become more digits.
    bool whole = false;
    // A lone "0" stands.
    bool zero = true;
    // The number may be negative. Where it may not, a minus typed before it stays all the same, to
    // be refused by name: taking it away would leave the number of the opposite sign.
    bool sign = false;
    // "e" and a power of ten after it.
    bool exponent = true;
    // Hours, then minutes and seconds after ':' or ';' ("1:30" is an hour and a half).
    bool hours = false;
};

// The same for a field of that rule: a negative number where no sign is taken does not fit either.
inline bool number_text_fits(const std::string& text, const number_rule& rule)
{
    double value = 0;
    bool fits = true;
    if (!read_field_number(text, rule.separator, value, fits)) return true;
    return fits && (rule.sign || !(value < 0));
}

} // namespace utility
} // namespace tdr
