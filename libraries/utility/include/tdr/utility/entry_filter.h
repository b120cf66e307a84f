#pragma once
// The key filter of a number field, header-only so that Gridsmith, which links none of the
// libraries, answers a refused key as Vortano does: what was just typed or pasted and cannot
// stand in the field goes again with a beep, and the text, the caret and a selection it
// replaced are as they were. A text set by the program is cut at its first such character.

#include <windows.h>

#include <algorithm>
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

// The key filter of the number fields of both programs: filter_entry with `separator` as the
// decimal separator and a comma typed for it taken as it, so that "1,5" is 1.5 and never 15. The
// rules see the comma as the separator, so a second separator of either kind is refused.
template <class FirstRefused, class Mend>
std::string filter_number_entry(HWND edit, char separator, FirstRefused first_refused, Mend mend)
{
    const auto comma_as_separator = [separator](std::string text) {
        for (char& c : text)
            if (c == ',') c = separator;
        return text;
    };
    return filter_entry(
        edit, [&](const std::string& text) { return first_refused(comma_as_separator(text)); },
        [&](std::string& text, std::size_t& caret) {
            text = comma_as_separator(text);
            mend(text, caret);
        });
}

} // namespace utility
} // namespace tdr
