/*
 * Builds and places the text that report blocks print. A block takes language and units from the
 * selection, or defaults where it has none, fetches labels by number, joins them with values
 * through format or substituted, and draws the result. Widths measured here depend on the font
 * currently selected into the device context.
 */
#include "block_text.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/language_source.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace printing {

const CLanguage& language_of(const CPumpSelection* selection)
{
    if (selection != nullptr && selection->get_language() != nullptr) return *selection->get_language();
    static CLanguage fallback;
    const CLanguage* process = tdr::utility::process_language();
    return process != nullptr ? *process : fallback;
}

const Units& units_of(const CPumpSelection& selection)
{
    return selection.get_units() ? *selection.get_units() : Units::Default();
}

std::string label(const CLanguage& language, int number, std::size_t buffer_size)
{
    std::string text = language.GetStdString(number);
    // The size counts a terminator: with 100, a text of 100 bytes or more is cut to 99. Zero means
    // no cut.
    if (buffer_size > 0 && text.size() >= buffer_size) text.resize(buffer_size - 1);
    return text;
}

std::string substituted(std::string text, const std::string& value)
{
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::string format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list again;
    // The measuring pass uses up the first argument list, so the writing pass needs its own copy.
    // If measuring fails, the one-byte buffer yields an empty string.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::vector<char> out(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
    std::vsnprintf(out.data(), out.size(), pattern, again);
    va_end(again);
    return out.data();
}

std::string localized(const CLanguage& language, const std::string& text) { return language.LocalizeDecimal(text); }

void draw_line(HDC dc, int x, int y, const std::string& text) { PageTextOut(dc, x, y, text); }

int text_width(HDC dc, const std::string& text)
{
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void draw_title(const CPrintJob& job, int x, int y, const CLanguage& language, int number)
{
    bold_text bold(job);
    draw_line(job.GetDC(), x, y, " " + label(language, number) + ":");
}

} // namespace printing
} // namespace pump_catalog
} // namespace tdr
