#pragma once
// What every text block of a report page shares: labels from the language by number, lines
// placed by a row counter, numbers given the language's decimal separator.

#include <tdr/utility/print_job.h>

#include <windows.h>

#include <string>

class CLanguage;
class CPumpSelection;

namespace tdr {
namespace pump_catalog {
namespace printing {

// The selection's language, else the process-wide one.
const CLanguage& language_of(const CPumpSelection* selection);
// A label as the blocks read it: at most 99 characters.
std::string label(const CLanguage& language, int number);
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

// Selects the job's bold font for a title and the previous font again afterwards.
class bold_text {
public:
    explicit bold_text(const CPrintJob& job) : dc_(job.GetDC()), old_(SelectObject(dc_, job.bold_font)) {}
    ~bold_text() { SelectObject(dc_, old_); }
    bold_text(const bold_text&) = delete;
    bold_text& operator=(const bold_text&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// " <label>:" in bold at (x, y).
void draw_title(const CPrintJob& job, int x, int y, const CLanguage& language, int number);

} // namespace printing
} // namespace pump_catalog
} // namespace tdr
