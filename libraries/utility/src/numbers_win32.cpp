#include "tdr/utility/numbers.h"

#include "tdr/utility/entry_filter.h"
#include "tdr/utility/language_source.h"

#include <windows.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

bool usable(const std::string& text, const tdr::utility::number_rule& rule)
{
    if (text.empty()) return false;
    float value = 0;
    std::sscanf(text.c_str(), "%g", &value);
    // What a field of whole numbers gives is the rounded number.
    if (rule.whole) value = std::round(value);
    // A minus where no sign is taken stands only to be refused.
    if (value < 0 && !rule.sign) return false;
    if (value != 0) return true;
    return std::isdigit(static_cast<unsigned char>(text[0])) && rule.zero;
}

} // namespace

bool ValidateNumericEdit(HWND__* dialog, int control_id, bool allow_decimals, bool allow_zero, bool allow_negative)
{
    const HWND edit = GetDlgItem(dialog, control_id);
    if (edit == nullptr) return false;
    tdr::utility::number_rule rule;
    rule.separator = tdr::utility::language_decimal_separator();
    rule.whole = !allow_decimals;
    rule.zero = allow_zero;
    rule.sign = allow_negative;
    // The whole text: a number the program wrote may be longer than what the user may type.
    return usable(tdr::utility::filter_number_entry(edit, rule), rule);
}
