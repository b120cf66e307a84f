#include "tdr/utility/numbers.h"

#include "tdr/utility/language_source.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Index of the first character that cannot belong to the number being typed, or npos.
std::size_t first_rejected(const std::string& text, bool allow_decimals, bool allow_zero, bool allow_negative)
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
            if (!allow_decimals || ++separators > 1) return i;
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

std::string window_text(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(window, buffer.data(), length + 1);
    return std::string(buffer.data());
}

// The text each field held when last checked: what a key typed over a selection replaced. Fields
// that are gone are dropped at the next check.
std::map<HWND, std::string>& checked_texts()
{
    static std::map<HWND, std::string> texts;
    for (auto it = texts.begin(); it != texts.end();) it = IsWindow(it->first) ? std::next(it) : texts.erase(it);
    return texts;
}

// Where `typed` (caret after what was put in) came from `earlier` by replacing the characters
// [start, end) of it: false when the two texts do not fit such an edit.
bool replaced_range(const std::string& earlier, const std::string& typed, std::size_t caret, std::size_t& start, std::size_t& end)
{
    const std::size_t tail = typed.size() - caret;
    if (tail > earlier.size()) return false;
    end = earlier.size() - tail;
    if (earlier.compare(end, std::string::npos, typed, caret, std::string::npos) != 0) return false;
    start = 0;
    while (start < end && start < caret && earlier[start] == typed[start]) ++start;
    return true;
}

bool usable(const std::string& text, bool allow_zero)
{
    if (text.empty()) return false;
    float value = 0;
    std::sscanf(text.c_str(), "%g", &value);
    if (value != 0) return true;
    return std::isdigit(static_cast<unsigned char>(text[0])) && allow_zero;
}

} // namespace

bool ValidateNumericEdit(HWND__* dialog, int control_id, bool allow_decimals, bool allow_zero, bool allow_negative)
{
    const HWND edit = GetDlgItem(dialog, control_id);
    if (edit == nullptr) return false;
    // The whole text: a number the program wrote may be longer than what the user may type.
    std::string text = window_text(edit);
    auto& checked = checked_texts();
    if (text.empty()) {
        checked[edit].clear();
        return false;
    }

    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::size_t caret = std::min<std::size_t>(end, text.size());
    const std::string before = text;

    const std::size_t bad = first_rejected(text, allow_decimals, allow_zero, allow_negative);
    if (bad != std::string::npos) {
        MessageBeep(0);
        // What was just typed or pasted ends at the caret. Taking away the shortest run there that
        // leaves a number gives back the text as it was; cutting at the bad character would
        // also throw away what the user typed before it.
        bool restored = false;
        for (std::size_t run = 1; run <= caret && !restored; ++run) {
            std::string shorter = text;
            shorter.erase(caret - run, run);
            if (first_rejected(shorter, allow_decimals, allow_zero, allow_negative) == std::string::npos) {
                text = shorter;
                caret -= run;
                restored = true;
            }
        }
        if (!restored) {
            text.erase(bad);
            caret = std::min(caret, text.size());
        }
        // All that was put in went: when it replaced a selection, the selection comes back too.
        const auto known = checked.find(edit);
        std::size_t from = 0, to = 0;
        if (restored && known != checked.end() &&
            replaced_range(known->second, before, std::min<std::size_t>(end, before.size()), from, to) && from < to &&
            text == known->second.substr(0, from) + known->second.substr(to)) {
            const std::string earlier = known->second;
            SetWindowTextA(edit, earlier.c_str());
            SendMessageA(edit, EM_SETSEL, from, to);
            checked[edit] = earlier;
            return usable(earlier, allow_zero);
        }
    }
    if (allow_decimals && !text.empty() && text[0] == tdr::utility::language_decimal_separator()) {
        text.insert(0, 1, '0');
        ++caret;
    }
    if (text != before) {
        SetWindowTextA(edit, text.c_str());
        SendMessageA(edit, EM_SETSEL, caret, caret);
    }
    checked[edit] = text;
    return usable(text, allow_zero);
}
