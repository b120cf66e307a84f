#include "tdr/utility/numbers.h"

#include "tdr/utility/language_source.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void set_control_text(HWND dialog, int control_id, const std::string& text)
{
    SetDlgItemTextA(dialog, control_id, text.c_str());
}

// Index of the first character that cannot belong to the number being typed, or npos.
std::size_t first_rejected(HWND dialog, int control_id, const std::string& text, std::size_t limit,
                           bool allow_decimals, bool allow_zero, bool allow_negative)
{
    if (text.back() == ' ') return text.size() - 1;
    const char d = tdr::utility::language_decimal_separator();
    int separators = 0;  // from index 1 on
    int exponents = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool after_e = i > 0 && text[i - 1] == 'e';
        if (c == d) {
            if (!allow_decimals) return i;
            if (i == 0) {
                // ".5" becomes "0.5" in the field; the check goes on with the text as typed.
                const std::string fixed = ("0" + text).substr(0, limit > 0 ? limit - 1 : 0);
                set_control_text(dialog, control_id, fixed);
                const HWND edit = GetDlgItem(dialog, control_id);
                SendMessageA(edit, EM_SETSEL, fixed.size(), fixed.size());
            } else if (++separators > 1) {
                return i;
            }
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

} // namespace

bool ValidateNumericEdit(HWND__* dialog, int control_id, bool allow_decimals, bool allow_zero, bool allow_negative)
{
    std::size_t limit = static_cast<std::size_t>(SendDlgItemMessageA(dialog, control_id, EM_GETLIMITTEXT, 0, 0)) + 1;
    if (limit >= 20) limit = 19;
    std::vector<char> buffer(limit + 1, '\0');
    GetDlgItemTextA(dialog, control_id, buffer.data(), static_cast<int>(limit));
    std::string text(buffer.data());
    if (text.empty()) return false;

    const std::size_t bad =
        first_rejected(dialog, control_id, text, limit, allow_decimals, allow_zero, allow_negative);
    if (bad != std::string::npos) {
        MessageBeep(0);
        text.erase(bad);
        set_control_text(dialog, control_id, text);
    }

    if (text.empty()) return false;
    float value = 0;
    std::sscanf(text.c_str(), "%g", &value);
    if (value != 0) return true;
    return std::isdigit(static_cast<unsigned char>(text[0])) && allow_zero;
}
