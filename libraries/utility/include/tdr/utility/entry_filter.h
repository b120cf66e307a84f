#pragma once
// The key filter of a number field, header-only so that Gridsmith, which links none of the
// libraries, answers a refused key as Vortano does: what was just typed or pasted and cannot
// stand in the field goes again with a beep, and the text, the caret and a selection it
// replaced are as they were. A text set by the program is cut at its first such character.

#include "tdr/utility/number_fits.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace tdr {
namespace utility {

// What a field shows once its filter has looked at a change.
struct filtered_entry {
    std::string text;
    // The caret, or with `selected` the selection [from, to) that the change had replaced.
    std::size_t from = 0, to = 0;
    bool selected = false;
    bool refused = false;
};

namespace entry_filter_detail {

// Where `typed` (caret after what was put in) came from `earlier` by replacing the characters
// [start, end) of it: false when the two texts do not fit such an edit.
inline bool replaced_range(const std::string& earlier, const std::string& typed, std::size_t caret, std::size_t& start,
                           std::size_t& end)
{
    const std::size_t tail = typed.size() - caret;
    if (tail > earlier.size()) return false;
    end = earlier.size() - tail;
    if (earlier.compare(end, std::string::npos, typed, caret, std::string::npos) != 0) return false;
    start = 0;
    while (start < end && start < caret && earlier[start] == typed[start]) ++start;
    return true;
}

inline std::string window_text(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(window, buffer.data(), length + 1);
    return std::string(buffer.data());
}

// The text each field held when last checked: what a key typed over a selection replaced. Fields
// that are gone are dropped at the next check.
inline std::map<HWND, std::string>& checked_texts()
{
    static std::map<HWND, std::string> texts;
    for (auto it = texts.begin(); it != texts.end();) it = IsWindow(it->first) ? std::next(it) : texts.erase(it);
    return texts;
}

} // namespace entry_filter_detail

// The field's text `typed`, the caret after what was just put in, against the text it held when
// last checked (`earlier`, null when unknown). `first_refused` gives the index of the first
// character that cannot stand in the field, or npos.
template <class FirstRefused>
filtered_entry filter_entry_text(const std::string* earlier, const std::string& typed, std::size_t caret,
                                 FirstRefused first_refused)
{
    filtered_entry out;
    out.text = typed;
    out.from = out.to = std::min(caret, typed.size());
    const std::size_t bad = first_refused(typed);
    if (bad == std::string::npos) return out;
    out.refused = true;
    // Taking away the shortest run that ends at the caret and leaves a number gives back the text
    // as it was; cutting at the bad character would also throw away what was typed before it.
    bool restored = false;
    for (std::size_t run = 1; run <= out.from && !restored; ++run) {
        std::string shorter = typed;
        shorter.erase(out.from - run, run);
        if (first_refused(shorter) == std::string::npos) {
            out.text = shorter;
            out.from = out.to = out.from - run;
            restored = true;
        }
    }
    if (!restored) {
        out.text.erase(bad);
        out.from = out.to = std::min(out.from, out.text.size());
        return out;
    }
    // All that was put in went: when it replaced a selection, the selection comes back too.
    std::size_t start = 0, end = 0;
    if (earlier != nullptr &&
        entry_filter_detail::replaced_range(*earlier, typed, std::min(caret, typed.size()), start, end) &&
        start < end && out.text == earlier->substr(0, start) + earlier->substr(end)) {
        out.text = *earlier;
        out.from = start;
        out.to = end;
        out.selected = true;
    }
    return out;
}

// Called on each change of an edit: filters its text as above, then lets `mend` (text, caret)
// repair what the field takes but shows otherwise, such as a "0" before a leading decimal
// separator. Returns the text the field holds now.
template <class FirstRefused, class Mend>
std::string filter_entry(HWND edit, FirstRefused first_refused, Mend mend)
{
    using namespace entry_filter_detail;
    const std::string before = window_text(edit);
    auto& checked = checked_texts();
    if (before.empty()) {
        checked[edit].clear();
        return before;
    }
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const auto known = checked.find(edit);
    filtered_entry result = filter_entry_text(known != checked.end() ? &known->second : nullptr, before,
                                              static_cast<std::size_t>(end), first_refused);
    if (result.refused) MessageBeep(0);
    if (!result.selected) mend(result.text, result.from);
    if (result.text != before) {
        SetWindowTextA(edit, result.text.c_str());
        SendMessageA(edit, EM_SETSEL, result.from, result.selected ? result.to : result.from);
    }
    checked[edit] = result.text;
    return result.text;
}

// The one rule of the number fields and cells of Vortano: the index of the first character that
// cannot belong to the number being typed, or npos. Digits; the separator once (a field of whole
// numbers takes it too, see number_rule); a sign first or right after "e"; one "e", not first; for
// hours, up to two ':' or ';' instead of the "e". A minus before the number stands where no sign
// is taken, so that it is refused by name and never left out.
inline std::size_t first_refused_in_number(const std::string& text, const number_rule& rule)
{
    if (text.empty()) return std::string::npos;
    if (text.back() == ' ') return text.size() - 1;
    int separators = 0;
    int exponents = 0;
    int colons = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool after_e = i > 0 && text[i - 1] == 'e';
        if (rule.hours && (c == ':' || c == ';')) {
            if (++colons > 2) return i;
        } else if (c == rule.separator) {
            if (++separators > 1) return i;
        } else if (c == '+' || c == '-') {
            if (!(i == 0 || (after_e && rule.exponent))) return i;
        } else if (c == '0' && i == 0) {
            if (!rule.zero && text == "0") return i;
        } else if (c == 'e') {
            if (!rule.exponent || rule.hours || i == 0 || ++exponents > 1) return i;
        } else if (c < '0' || c > '9') {
            return i;
        }
    }
    return std::string::npos;
}

// The property by which a field or a grid cell's editor is known as one that the number rule
// serves; its value holds the rule (number_field_rule).
constexpr const char* number_field_property = "TDR.NUMBER.FIELD";

namespace entry_filter_detail {

constexpr const char* whole_field_procedure = "TDR.NUMBER.WHOLE";

inline HANDLE rule_value(const number_rule& rule)
{
    const UINT_PTR value = 1u | (rule.whole ? 2u : 0u) | (rule.zero ? 4u : 0u) | (rule.sign ? 8u : 0u) |
                           (rule.exponent ? 16u : 0u) | (rule.hours ? 32u : 0u) | (static_cast<UINT_PTR>(static_cast<unsigned char>(rule.separator)) << 8);
    return reinterpret_cast<HANDLE>(value);
}

inline bool rule_of(HANDLE held, number_rule& rule)
{
    const UINT_PTR value = reinterpret_cast<UINT_PTR>(held);
    if ((value & 1u) == 0) return false;
    rule.whole = (value & 2u) != 0;
    rule.zero = (value & 4u) != 0;
    rule.sign = (value & 8u) != 0;
    rule.exponent = (value & 16u) != 0;
    rule.hours = (value & 32u) != 0;
    rule.separator = static_cast<char>((value >> 8) & 0xFF);
    return true;
}

// A field of whole numbers shows, once it is left, the number it is read as: "1500.5" becomes 1501.
inline void round_whole_text(HWND edit, const number_rule& rule)
{
    const std::string text = window_text(edit);
    double value = 0;
    bool fits = true;
    if (!read_field_number(text, rule.separator, value, fits) || !fits) return;
    std::string read = text;
    for (char& c : read)
        if (c == rule.separator) c = '.';
    char* end = nullptr;
    std::strtod(read.c_str(), &end);
    // Only a text that is wholly a number: what the field cannot read is for its checks to name.
    if (end == nullptr || *end != '\0' || value == std::round(value)) return;
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.0f", std::round(value));
    SetWindowTextA(edit, rounded);
}

inline LRESULT CALLBACK whole_field_procedure_of(HWND edit, UINT message, WPARAM wparam, LPARAM lparam)
{
    const auto previous = reinterpret_cast<WNDPROC>(GetPropA(edit, whole_field_procedure));
    if (message == WM_KILLFOCUS) {
        number_rule rule;
        try {
            if (rule_of(GetPropA(edit, number_field_property), rule)) round_whole_text(edit, rule);
        } catch (...) {
            // The field keeps its text; its checks read it as it stands.
        }
    } else if (message == WM_NCDESTROY) {
        RemovePropA(edit, whole_field_procedure);
        RemovePropA(edit, number_field_property);
    }
    return previous != nullptr ? CallWindowProcA(previous, edit, message, wparam, lparam)
                               : DefWindowProcA(edit, message, wparam, lparam);
}

} // namespace entry_filter_detail

// Marks the field as one the number rule serves; a field of whole numbers also gets the rounding
// when it is left (once).
inline void mark_number_field(HWND edit, const number_rule& rule)
{
    using namespace entry_filter_detail;
    SetPropA(edit, number_field_property, rule_value(rule));
    if (!rule.whole || GetPropA(edit, whole_field_procedure) != nullptr) return;
    SetPropA(edit, whole_field_procedure, reinterpret_cast<HANDLE>(GetWindowLongPtrA(edit, GWLP_WNDPROC)));
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&whole_field_procedure_of));
}

// The rule of a field that the number rule serves; false for any other window.
inline bool number_field_rule(HWND window, number_rule& rule)
{
    return entry_filter_detail::rule_of(GetPropA(window, number_field_property), rule);
}

// The key filter of every number field and cell of both programs: filter_entry with the rule's
// separator as the decimal separator and a comma or point typed for it taken as it, so that "1,5"
// is 1.5 and never 15, in a field of whole numbers too; the rules see either as the separator,
// so a second separator of either kind is refused. No thousands separator is guessed at: "1,500"
// is 1.5, as it shows. The field is marked with its rule.
template <class FirstRefused, class Mend>
std::string filter_number_entry(HWND edit, const number_rule& rule, FirstRefused first_refused, Mend mend)
{
    mark_number_field(edit, rule);
    const char separator = rule.separator;
    const auto comma_as_separator = [separator](std::string text) {
        for (char& c : text)
            if (c == ',' || c == '.') c = separator;
        return text;
    };
    return filter_entry(
        edit, [&](const std::string& text) { return first_refused(comma_as_separator(text)); },
        [&](std::string& text, std::size_t& caret) {
            text = comma_as_separator(text);
            mend(text, caret);
        });
}

// The same with the one rule above; a "0" goes before a leading separator.
inline std::string filter_number_entry(HWND edit, const number_rule& rule)
{
    return filter_number_entry(
        edit, rule, [&rule](const std::string& text) { return first_refused_in_number(text, rule); },
        [&rule](std::string& text, std::size_t& caret) {
            if (!text.empty() && text[0] == rule.separator) {
                text.insert(0, 1, '0');
                ++caret;
            }
        });
}

} // namespace utility
} // namespace tdr
