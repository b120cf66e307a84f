#include <tdr/pumpcatalog/printing/pump_report.h>

#include "block_text.h"
#include "logo_image.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <algorithm>
#include <cstring>

CPumpReport::CPumpReport(bool skip_setup) : CPrintJob(skip_setup) {}

std::string make_pdf_file_name(const tdr::pump_catalog::CPump& pump,
                               const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics,
                               const CLanguage& language, bool data_sheet)
{
    std::string name = pump.props.mfg_type + "  " + pump.props.size;
    const int stages = hydraulics.options ? hydraulics.options->stage_count() : 1;
    if (stages > 1) name += "-" + std::to_string(stages);
    name += "  " + std::to_string(tdr::pump_catalog::speed_to_rpm(hydraulics.curve.get_speed()));
    if (!pump.props.vendor_id.empty()) name += " " + language.GetStdString(278) + ": " + pump.props.vendor_id;
    name += data_sheet ? " DATA SHEET.PDF" : " GRAPH.PDF";
    // The texts come from catalogs; a name that holds a path or stream separator must not
    // reach the file system as one.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c) != nullptr) c = '_';
    return name;
}

namespace {

using namespace tdr::pump_catalog::printing;

// The header's height in lines; the page's content begins below it.
constexpr double header_rows = 9.0;

// Pieces of a text split at CR and LF, runs of separators counting as one.
std::vector<std::string> information_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string piece;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!piece.empty()) lines.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) lines.push_back(piece);
    return lines;
}

} // namespace

double CPumpReport::PrintHeader(const std::shared_ptr<CPumpSelection>& selection, const std::string& subject,
                                const std::string& title, const std::vector<unsigned char>& logo)
{
    const HDC dc = GetDC();
    const int dpi_x = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
    {
        // An empty or unknown logo leaves its place empty: the header is printed all the same.
        const std::vector<unsigned char> copy = logo;
        const logo_image image(copy);
        if (image.recognised()) {
            const RECT box = {right - static_cast<int>(dpi_x * image.aspect()), top, right, top + dpi_y};
            image.stretch(dc, box);
            ReservePageArea(dc, box);
        }
    }
    const CLanguage& language = language_of(selection.get());
    int column_start = left + 2 * dpi_x + 100;
    const int column_end = right - 2 * dpi_x - 100;

    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, bold_font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    const std::string heading = report_kind == 0 ? label(language, 433) + " - " + title
                                                 : label(language, 282) + "  -  " + title;
    // The title stays inside its band, white on black: one too long for the band's line (wide
    // margins) takes a second line, the band grows to hold it and the lines below move down.
    const std::vector<std::string> title_lines = WrapText(dc, column_end - column_start, heading, 2);
    const int title_step = static_cast<int>(line_height * 1.25);
    const int extra_lines = title_lines.size() > 1 ? static_cast<int>(title_lines.size()) - 1 : 0;
    const RECT band = {column_start, top, column_end, top + line_height + title_step * extra_lines};
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &band, "", 0, nullptr);
    for (std::size_t i = 0; i < title_lines.size(); ++i) {
        const int x = column_start + (column_end - column_start - text_width(dc, title_lines[i])) / 2;
        draw_line(dc, x, top + title_step * static_cast<int>(i), title_lines[i]);
    }
    const double first_row = 2.0 + 1.25 * extra_lines;

    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(192, 192, 192));
    SelectObject(dc, normal_font);
    char date[100] = {};
    language.FormatDate(date, sizeof date, DATE_SHORTDATE);
    std::vector<std::string> lines = {label(language, 262) + ": " + company, label(language, 468) + ": " + name,
                                      label(language, 283) + ":  " + date};
    if (!subject.empty()) lines.push_back(label(language, 592) + ": " + subject);
    double row = first_row;
    for (const auto& text : lines) {
        draw_line(dc, left, row_y(top, line_height, row), text);
        row += 1.5;
        // A long line pushes the information column right.
        const int end = left + text_width(dc, text) + 100;
        if (end > column_start) column_start = end;
    }

    // Up to three lines a piece, each line a row, and nothing below the header's last row: the
    // page's columns begin there.
    row = first_row;
    for (const auto& text : information_lines(additional_information)) {
        const int rows_left = static_cast<int>(header_rows - row);
        if (rows_left <= 0) break;
        for (const auto& piece : WrapText(dc, column_end - column_start, text, std::min(3, rows_left))) {
            draw_line(dc, column_start, row_y(top, line_height, row), piece);
            row += 1;
        }
    }
    return header_rows;
}

int CPumpReport::PrintHeaderLines(const std::string& left_text, const std::string& catalog_name,
                                  const std::string& catalog_version, const CLanguage& language)
{
    const HDC dc = GetDC();
    const int y = top + line_height * last_line;
    int x = left;
    if (!left_text.empty()) {
        draw_line(dc, left, y, left_text);
        x += text_width(dc, left_text);
    }
    if (!catalog_name.empty()) {
        const std::string text =
            " " + label(language, 593) + ":  " + catalog_name + "  " + label(language, 687) + ": " + catalog_version;
        draw_line(dc, std::max(x + 100, right - text_width(dc, text)), y, text);
    }
    return last_line;
}
