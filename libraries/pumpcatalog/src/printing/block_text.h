#pragma once
// What every text block of a report page shares: labels from the language by number, lines
// placed by a row counter, numbers given the language's decimal separator.

#include <tdr/utility/print_job.h>

#include <windows.h>

#include <cstddef>
#include <string>

class CLanguage;
class CPumpSelection;
class Units;

namespace tdr {
namespace pump_catalog {
namespace printing {

// The selection's language, else the process-wide one.
const CLanguage& language_of(const CPumpSelection* selection);
const Units& units_of(const CPumpSelection& selection);
// A label as the blocks read it: cut to fit a buffer of that size.
std::string label(const CLanguage& language, int number, std::size_t buffer_size = 100);
// The language text with its first "%s" replaced by the value, as text: a '%' in either is
// printed, never read as a format.
std::string substituted(std::string text, const std::string& value);
// printf of the block's own formats; language texts only ever go in as arguments.
std::string format(const char* pattern, ...);
std::string localized(const CLanguage& language, const std::string& text);

// y of a row: the product taken in single precision and truncated.
inline int row_y(int y, int line_height, double row)
{
    return y + static_cast<int>(static_cast<float>(line_height) * static_cast<float>(row));
}
void draw_line(HDC dc, int x, int y, const std::string& text);
int text_width(HDC dc, const std::string& text);

// Selects a font and the previous one again afterwards.
class selected_font {
public:
    selected_font(HDC dc, HFONT font) : dc_(dc), old_(SelectObject(dc, font)) {}
    ~selected_font() { SelectObject(dc_, old_); }
    selected_font(const selected_font&) = delete;
    selected_font& operator=(const selected_font&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// The job's bold font for a title.
class bold_text : public selected_font {
public:
    explicit bold_text(const CPrintJob& job) : selected_font(job.GetDC(), job.bold_font) {}
};

// " <label>:" in bold at (x, y).
void draw_title(const CPrintJob& job, int x, int y, const CLanguage& language, int number);

} // namespace printing
} // namespace pump_catalog
} // namespace tdr
