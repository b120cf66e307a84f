#pragma once
// What a user types into any number field or cell of either program, and what it must end as:
// the number the field shows, or a refusal that names the text. The fields are found, not listed:
// a field that the number rule serves carries its mark (tdr/utility/entry_filter.h) once it has
// been typed into, so a field added later is covered by the tests that walk the windows.

#include <tdr/utility/entry_filter.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace tdr {
namespace testing {

struct number_entry_case {
    const char* typed;  // key by key, as the keyboard sends it
    // What the field shows once it is typed, the separator a point: a comma is the decimal point
    // at once, a second separator goes again.
    std::string shown;
    // True when the field must refuse the number by name rather than take it.
    bool refused;
    // The rule the case is for.
    bool (*applies)(const utility::number_rule&);
};

inline const std::vector<number_entry_case>& number_entry_cases()
{
    static const std::vector<number_entry_case> cases = {
        {"1,5", "1.5", false, [](const utility::number_rule&) { return true; }},
        // Never 15005; in a field of whole numbers 1501 once it is left.
        {"1500,5", "1500.5", false, [](const utility::number_rule&) { return true; }},
        // The second separator goes again: the field holds what it shows.
        {"1,5,2", "1.52", false, [](const utility::number_rule&) { return true; }},
        // Never 3.
        {"-3", "-3", true, [](const utility::number_rule& r) { return !r.sign; }},
        {"1e39", "1e39", true, [](const utility::number_rule& r) { return r.exponent; }},
        // The same size where no power of ten can be typed.
        {"1000000000000000000000000000000000000000", "1000000000000000000000000000000000000000", true,
         [](const utility::number_rule& r) { return !r.exponent; }},
    };
    return cases;
}

// What a field of that rule and length limit (0 for none) must end with for the case.
struct number_entry_outcome {
    std::string shown;  // the text while the field still has the focus
    bool refused;       // named instead of taken
    double value;       // otherwise the number the field shows once it is left
};

// The number a text is, wholly; false when it is none.
inline bool whole_text_number(const std::string& text, double& value)
{
    if (text.empty() || text.find(',') != std::string::npos) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

inline number_entry_outcome expected_number_entry(const number_entry_case& c, const utility::number_rule& rule, int limit)
{
    number_entry_outcome out;
    out.shown = c.shown;
    if (rule.separator != '.')
        for (char& ch : out.shown)
            if (ch == '.') ch = rule.separator;
    // A field takes no more characters than it holds: what is cut off is never typed.
    const bool cut = limit > 0 && out.shown.size() > static_cast<std::size_t>(limit);
    if (cut) out.shown.resize(static_cast<std::size_t>(limit));
    out.refused = c.refused && !cut;
    std::string read = out.shown;
    for (char& ch : read)
        if (ch == rule.separator) ch = '.';
    out.value = 0;
    whole_text_number(read, out.value);
    if (rule.whole) out.value = std::round(out.value);
    return out;
}

// The text of a window, whole.
inline std::string window_text_of(HWND window)
{
    const int length = static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    std::vector<char> text(static_cast<std::size_t>(length) + 2, '\0');
    SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

inline std::string class_of_window(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

namespace number_entry_detail {

inline BOOL CALLBACK collect_edit(HWND window, LPARAM parameter)
{
    auto* found = reinterpret_cast<std::vector<HWND>*>(parameter);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    if (lstrcmpiA(class_of_window(window).c_str(), "Edit") == 0 && IsWindowVisible(window) && IsWindowEnabled(window) &&
        (style & ES_READONLY) == 0 && lstrcmpiA(class_of_window(GetParent(window)).c_str(), "ComboBox") != 0)
        found->push_back(window);
    return TRUE;
}

} // namespace number_entry_detail

// The edit controls a user can type into below the window: shown, enabled, not read-only, not a
// combo box's own edit.
inline std::vector<HWND> typeable_edits(HWND root)
{
    std::vector<HWND> found;
    EnumChildWindows(root, number_entry_detail::collect_edit, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Key by key at the end of what the field holds, as the keyboard types.
inline void type_keys(HWND edit, const std::string& keys)
{
    for (const char key : keys) {
        const LRESULT end = SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(key)), 1);
    }
}

// Whether the number rule serves the field: the rule marks a field when it checks a change, and
// the field is told of one by getting its own text again, which leaves it and its window as they
// were (a key typed into a text field could change what the window holds).
inline bool probe_number_field(HWND edit, utility::number_rule& rule)
{
    const std::string before = window_text_of(edit);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
    return utility::number_field_rule(edit, rule);
}

// The field's text limit (0 for none worth the name).
inline int field_limit(HWND edit)
{
    const LRESULT limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
    return limit > 0 && limit < 1000 ? static_cast<int>(limit) : 0;
}

inline bool ends_with(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace testing
} // namespace tdr
