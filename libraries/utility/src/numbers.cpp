/*
 * Formats doubles as short display texts, rounds them, and reads or classifies numbers and times
 * typed as text. The Format functions that return a double give back the value as printed, not the
 * one passed in, so a caller can go on with the figure that is shown. Rounding works the same way:
 * print with the wanted digits, then let read_back parse the result. Printing and parsing follow
 * the C locale's decimal point, whereas ClassifyNumberText takes its separator from the installed
 * language source.
 */
#include "tdr/utility/numbers.h"

#include "tdr/utility/language_source.h"
#include "text_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <system_error>

using tdr::utility::copy_bounded;
using tdr::utility::printf_text;

namespace {

char c_decimal_point()
{
    const std::lconv* conv = std::localeconv();
    return conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] != '\0'
               ? conv->decimal_point[0]
               : '.';
}

// The C library's conversions take locks and thread-local state around every number, which
// made them most of a result list's time; the standard library's give the same correctly
// rounded values and digits. Texts with another decimal point, and what they refuse, still go
// the C library's way.
double read_back(const std::string& text)
{
    double value = 0;
    if (c_decimal_point() == '.') {
        const char* last = text.data() + text.size();
        const auto r = std::from_chars(text.data(), last, value);
        if (r.ec == std::errc() && r.ptr == last) return value;
        value = 0;
    }
    // A text that sscanf cannot read leaves the 0 in place.
    std::sscanf(text.c_str(), "%lf", &value);
    return value;
}

// As printf's "%-1.*f" writes the value.
std::string fixed_text(double value, int decimals)
{
    if (std::isfinite(value)) {
        char buffer[360]; // sign, 309 integer digits, point and the decimals asked for here
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        if (r.ec == std::errc()) {
            std::string text(buffer, r.ptr);
            const char point = c_decimal_point();
            // to_chars writes '.' whatever the locale, so the point is swapped to match what
            // printf would give.
            if (point != '.') std::replace(text.begin(), text.end(), '.', point);
            return text;
        }
    }
    return printf_text("%-1.*f", decimals, value);
}

bool has_exponent(const std::string& text) { return text.find_first_of("eE") != std::string::npos; }

// Trailing zeros after the point go; the point goes too when it is left last.
void trim_zeros(std::string& text)
{
    // Without a point the zeros belong to the integer, so "100" stays. In "1.5e+10" the last zero
    // belongs to the exponent.
    if (text.find(c_decimal_point()) == std::string::npos || has_exponent(text)) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == c_decimal_point()) text.pop_back();
}

// FormatNumber's choice of format by the magnitude of `magnitude_of`, applied to `value`.
double format_by_magnitude(double magnitude_of, double value, std::string& text)
{
    // The band is picked before rounding: 9.999 gets two decimals, prints as "10.00" and is
    // trimmed to "10". From ten million on, four significant digits remain, so 12345678 becomes
    // "1.235e+07".
    const double a = std::fabs(magnitude_of);
    if (a < 0.1)
        text = fixed_text(value, 4);
    else if (a < 1)
        text = fixed_text(value, 3);
    else if (a < 10)
        text = fixed_text(value, 2);
    else if (a < 100)
        text = fixed_text(value, 1);
    else if (a < 10000000)
        text = fixed_text(value, 0);
    else
        text = printf_text("%-1.4g", RoundToSignificantDigits(value, 0));
    const double shown = read_back(text);
    trim_zeros(text);
    return shown;
}

// Serves the overloads that fill a char buffer. The returned value comes from the full text,
// before size limits what is copied.
template <class F>
double into_buffer(char* buffer, std::size_t size, F&& make)
{
    std::string text;
    const double v = make(text);
    copy_bounded(buffer, size, text);
    return v;
}

} // namespace

double FormatNumber(double value, std::string& text)
{
    if (value == 0) {
        text = "0";
        return value;
    }
    return format_by_magnitude(value, value, text);
}

double FormatNumber(double value, char* text, std::size_t size)
{
    return into_buffer(text, size, [&](std::string& t) { return FormatNumber(value, t); });
}

std::string FormatNumberText(double value)
{
    std::string text;
    FormatNumber(value, text);
    return text;
}

// Six significant digits at most, so even "-1.23457e-308" fits the buffer with room to spare.
std::string FormatGeneral(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

double FormatPrecision(double value, std::string& text)
{
    if (value == 0) {
        text = "0";
        return value;
    }
    // A run of three 9s after the point marks a value just below a shorter decimal: nudge it
    // up one place beyond the run's start.
    const std::string digits = fixed_text(value, 20);
    const std::size_t point = digits.find(c_decimal_point());
    double nudge = 0.00001;
    // The size test keeps the unsigned subtraction below from wrapping. A run in the last three of
    // the printed digits is not counted.
    if (point != std::string::npos && digits.size() > 3) {
        const std::size_t run = digits.find("999", point + 1);
        if (run != std::string::npos && run < digits.size() - 3) {
            // For 1.005, stored as 1.00499999999999989..., the point is at index 1 and the run at
            // 5, so c is 5 and the nudge 0.000001. The sum 1.005001 prints as "1.01", where the
            // bare value would give "1.00".
            const int c = static_cast<int>(run - point) + 1;
            nudge = std::pow(10.0, -(c + 1));
        }
    }
    // The band comes from the value without the nudge, so the nudge cannot push it into a band
    // with fewer decimals.
    return format_by_magnitude(value, value + nudge, text);
}

double FormatPrecision(double value, char* text, std::size_t size)
{
    return into_buffer(text, size, [&](std::string& t) { return FormatPrecision(value, t); });
}

double FormatAxisNumber(std::string& text, double value)
{
    const double a = std::fabs(value);
    if (a < 0.001) {
        text = "0";
        return 0;
    }
    // The fixed format from 1000 up avoids the exponent that four significant digits would give
    // 123456. The limit of 0.999 matters because the point is not trimmed: 0.9996 with three
    // decimals would end up as "1.", while the last branch gives "0.9996".
    if (a >= 10000000)
        text = printf_text("%-1.3e", value);
    else if (a >= 1000000)
        text = printf_text("%-1.7g", value);
    else if (a >= 1000)
        text = printf_text("%-1.0f", value);
    else if (a <= 0.999)
        text = printf_text("%-1.3f", value);
    else
        text = printf_text("%-1.4g", value);
    const double shown = read_back(text);
    // Only the zeros go; unlike FormatNumber the point stays.
    const char point = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    if (text.find(point) != std::string::npos && !has_exponent(text))
        while (!text.empty() && text.back() == '0') text.pop_back();
    return shown;
}

double FormatAxisNumber(char* text, std::size_t size, double value)
{
    return into_buffer(text, size, [&](std::string& t) { return FormatAxisNumber(t, value); });
}

double FormatAxisNumber(double value)
{
    std::string unused;
    return FormatAxisNumber(unused, value);
}

double RoundToSignificantDigits(double value, int digits)
{
    const double a = std::fabs(value);
    if (a > 1000000000)
        return read_back(printf_text("%1.4e", value));
    if (a > std::pow(10.0, digits))
        return read_back(printf_text("%1.0f", value));
    return read_back(printf_text("%1.*g", digits, value));
}

double RoundTo7Digits(double value) { return read_back(printf_text("%1.7g", value)); }

// Yields a number, not a text: 2.346 with two decimals gives 2.35.
double FormatFixed(double value, int decimals) { return read_back(printf_text("%1.*f", decimals, value)); }

// The tolerance is about a hundred-thousandth of a, so the order of arguments can matter near the
// limit. 100000 and 100000.5 are equal, as the limit is about 1; 100 and 100.01 are not, as it is
// about 0.001. A zero has no scale, so an absolute limit applies.
bool AreNearlyEqual(double a, double b)
{
    if (a == 0) return std::fabs(b) < 1e-9;
    if (b == 0) return std::fabs(a) < 1e-9;
    // The single-precision factor, widened, is what stored comparisons were made with.
    return std::fabs(a * static_cast<double>(1e-5f)) > std::fabs(a - b);
}

double RoundUpToMultiple(double value, double step, bool use_tolerance, double tolerance)
{
    const double r = std::fmod(value, step);
    const double k = use_tolerance ? tolerance : 10;
    // A remainder this small is floating-point noise, and such a value stays where it is instead
    // of jumping a whole step. Otherwise 7 with step 5 has remainder 2 and gives 7 - 2 + 5 = 10.
    if (std::fabs(r) <= k * 2.220446049250313e-16) return value;
    return value - r + step;
}

char* FormatDuration(double hours, char* text, std::size_t size, bool always_seconds,
                     unsigned char hour_digits_less_one)
{
    long long h = static_cast<long long>(std::trunc(hours));
    const double minutes = std::fmod(hours, 1.0) * 60;
    long long m = static_cast<long long>(std::trunc(minutes));
    long long s = static_cast<long long>(std::trunc(std::fmod(minutes, 1.0) * 60 + 0.5));
    // Rounding can fill up the minute, and the carry may reach the hour: 1.9999 hours gives 1 h,
    // 59 min and 60 s, which becomes 2 h 0 min.
    if (s == 60) {
        s = 0;
        ++m;
        if (m >= 60) {
            ++h;
            m %= 60;
        }
    }
    // A minimum width: with hour_digits_less_one at 1, two hours print as "02:00", and longer hour
    // counts are not cut or wrapped at 24.
    const int width = hour_digits_less_one + 1;
    const std::string t = (s == 0 && !always_seconds) ? printf_text("%0*lld:%02lld", width, h, m)
                                                      : printf_text("%0*lld:%02lld:%02lld", width, h, m, s);
    copy_bounded(text, size, t);
    return text;
}

// Reads hours with optional minutes and seconds after ':' or ';': "1:30:36" is 1 + 30/60 + 36/3600
// = 1.51. Minutes and seconds lose their fraction but have no upper limit, so "0:90" is 1.5. A
// text without separators is decimal hours, and null gives 0.
double ParseTimeValue(const char* text)
{
    if (text == nullptr) return 0;
    double hours = std::atof(text);
    const char* first = std::strpbrk(text, ":;");
    if (first != nullptr) {
        hours += std::trunc(std::atof(first + 1)) / 60;
        const char* second = std::strpbrk(first + 1, ":;");
        if (second != nullptr) hours += std::trunc(std::atof(second + 1)) / 3600;
    }
    return hours;
}

// Returns 0 for no number, 1 for digits without a separator, 2 with a decimal separator and -1
// with an exponent. Reading stops at a tab or the end; if nothing comes before that, the result is
// 1. With '.' as separator, "12" gives 1, "1.5" gives 2, "-2e-3" gives -1 and "1-2" gives 0.
int ClassifyNumberText(const char* text)
{
    if (text == nullptr) return 0;
    const char d = tdr::utility::language_decimal_separator();
    bool valid = true;
    bool open_parenthesis = false;
    int separators = 0;  // from index 1 on
    int exponents = 0;
    bool any_separator = false;
    std::size_t i = 0;
    // The loop must stop at the first bad character, since the branches set valid afresh and a
    // following digit would make it true again.
    for (; text[i] != '\0' && text[i] != '\t' && valid; ++i) {
        const char c = text[i];
        const bool after_e = i > 0 && text[i - 1] == 'e';
        if (c == d) {
            any_separator = true;
            if (i >= 1 && ++separators > 1) valid = false;
        } else if (c == '(') {
            open_parenthesis = true;
        } else if (c == ')') {
            valid = open_parenthesis && i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]));
        } else if (c == '+' || c == '-') {
            valid = i == 0 || after_e;
        } else if (c == 'e') {
            ++exponents;
            valid = i != 0 && exponents <= 1;
        } else {
            valid = std::isdigit(static_cast<unsigned char>(c)) != 0;
        }
    }
    if (!valid) return 0;
    // The exponent outranks the separator, so "1.5e3" gives -1, not 2.
    if (exponents > 0) return -1;
    return any_separator ? 2 : 1;
}
