#pragma once
// Display texts of numbers and the rounding that matches them, so that a value read back from
// a field equals the value shown. Texts are made with the C run-time's formatted printing in
// its current locale (the program sets "English", so the point is '.').
//
// Each text function comes with a buffer-and-size form, a form for character arrays and one
// for std::string; a text never runs past the buffer given.

#include <cstddef>
#include <string>

struct HWND__;

// Writes the value's display text (decimals by magnitude, trailing zeros removed);
// returns the value the text shows.
double FormatNumber(double value, char* text, std::size_t size);
double FormatNumber(double value, std::string& text);
template <std::size_t N>
double FormatNumber(double value, char (&text)[N])
{
    return FormatNumber(value, text, N);
}
// Only the text of FormatNumber.
std::string FormatNumberText(double value);

// "%g": six significant digits, no trailing zeros.
std::string FormatGeneral(double value);

// FormatNumber after a small upward nudge that repairs values such as 0.12999999.
double FormatPrecision(double value, char* text, std::size_t size);
double FormatPrecision(double value, std::string& text);
template <std::size_t N>
double FormatPrecision(double value, char (&text)[N])
{
    return FormatPrecision(value, text, N);
}

// The text of a graph axis label; returns the value the text shows. Without a buffer only
// the value is computed.
double FormatAxisNumber(char* text, std::size_t size, double value);
double FormatAxisNumber(std::string& text, double value);
double FormatAxisNumber(double value);
template <std::size_t N>
double FormatAxisNumber(char (&text)[N], double value)
{
    return FormatAxisNumber(text, N, value);
}

double RoundToSignificantDigits(double value, int digits);
// Printed with "%1.7g" and read back.
double RoundTo7Digits(double value);
// Printed with the given number of decimals and read back.
double FormatFixed(double value, int decimals);

// True when b is within 1e-5 (single precision) of a, relative to a; not symmetric.
bool AreNearlyEqual(double a, double b);

// The next multiple of step at or above value. A remainder within `tolerance` machine epsilons
// (10 unless use_tolerance is set) counts as a multiple already.
double RoundUpToMultiple(double value, double step, bool use_tolerance = false, double tolerance = 10);

// Hours as "h:mm", or "h:mm:ss" when the seconds are not 0 or always_seconds is set; the hours
// are zero-padded to hour_digits_less_one + 1 digits. Returns text.
char* FormatDuration(double hours, char* text, std::size_t size, bool always_seconds,
                     unsigned char hour_digits_less_one);
template <std::size_t N>
char* FormatDuration(double hours, char (&text)[N], bool always_seconds, unsigned char hour_digits_less_one)
{
    return FormatDuration(hours, text, N, always_seconds, hour_digits_less_one);
}

// Hours from "h", "h:m" or "h:m:s" (':' or ';' separate).
double ParseTimeValue(const char* text);

// Called while the user types in a numeric edit control: the number rule of every number field
// and cell (tdr/utility/entry_filter.h). What was just typed or pasted and cannot belong to a
// number is taken away again with a beep, leaving the text and the caret as they were (a text set
// by the program is cut at its first such character); a comma is taken as the decimal separator
// and shown as it at once, and a "0" goes before a leading separator. A field without decimals
// takes the separator too and shows the rounded number once it is left (its number is the
// rounded one, GetDlgItemWhole), so that "1500,5" is never read as 15005. A minus where no
// negative is allowed stays, for the dialog's check of its numbers to refuse by name
// (DlgItemNumbersFit). True when the field holds a usable number.
bool ValidateNumericEdit(HWND__* dialog, int control_id, bool allow_decimals, bool allow_zero, bool allow_negative);

// 0 not a number, 1 integer, 2 with the language's decimal separator, -1 with an exponent.
// The scan ends at the first tab.
int ClassifyNumberText(const char* text);
