#include "tdr/utility/numbers.h"

#include "tdr/utility/entry_filter.h"
#include "tdr/utility/language_source.h"

#include <windows.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Index of the first character that cannot belong to the number being typed, or npos. A field
// of whole numbers takes the decimal separator too, so that decimals typed there are rounded
// when the field is read instead of becoming more digits.
std::size_t first_rejected(const std::string& text, bool allow_zero, bool allow_negative)
{
    if (text.empty()) return std::string::npos;
    if (text.back() == ' ') return text.size() - 1;
    const char d = tdr::utility::language_decimal_separator();
    int separators = 0;
    int exponents = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool after_e = i > 0 && text[i - 1] == 'e';
        if (c == d) {
            if (++separators > 1) return i;
        } else if (c == '+') {
            if (!(i == 0 || after_e)) return i;
        } else if (c == '-') {
            if (i == 0 ? !allow_negative : !after_e) return i;
        } else if (c == '0' && i == 0) {
            if (!allow_zero && text == "0") return i;
        } else if (c == 'e') {
            if (i == 0 || ++exponents > 1) return i;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return i;
        }
    }
    return std::string::npos;
}

bool usable(const std::string& text, bool allow_decimals, bool allow_zero)
{
    if (text.empty()) return false;
    float value = 0;
    std::sscanf(text.c_str(), "%g", &value);
    // What a field of whole numbers gives is the rounded number.
    if (!allow_decimals) value = std::round(value);
    if (value != 0) return true;
    return std::isdigit(static_cast<unsigned char>(text[0])) && allow_zero;
}

} // namespace

bool ValidateNumericEdit(HWND__* dialog, int control_id, bool allow_decimals, bool allow_zero, bool allow_negative)
{
    const HWND edit = GetDlgItem(dialog, control_id);
    if (edit == nullptr) return false;
    // The whole text: a number the program wrote may be longer than what the user may type.
    const char separator = tdr::utility::language_decimal_separator();
    const auto rules = [&](const std::string& t) { return first_rejected(t, allow_zero, allow_negative); };
    const auto mend = [separator](std::string& t, std::size_t& caret) {
        if (!t.empty() && t[0] == separator) {
            t.insert(0, 1, '0');
            ++caret;
        }
    };
    // In a field of whole numbers a comma is a thousands separator, refused as ever: "1,500" is
    // 1500 there, never 1.5 rounded to 2.
    const std::string text = allow_decimals ? tdr::utility::filter_number_entry(edit, separator, rules, mend)
                                            : tdr::utility::filter_entry(edit, rules, mend);
    return usable(text, allow_decimals, allow_zero);
}
