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
        }
    }
    const CLanguage& language = language_of(selection.get());
    int column_start = left + 2 * dpi_x + 100;
    const int column_end = right - 2 * dpi_x - 100;

    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, bold_font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    const RECT band = {column_start, top, column_end, top + line_height};
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &band, "", 0, nullptr);
    const std::string heading = report_kind == 0 ? label(language, 433) + " - " + title
                                                 : label(language, 282) + "  -  " + title;
    DrawCenteredWrappedText(dc, column_start, column_end, static_cast<float>(top), line_height, heading);

    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(192, 192, 192));
    SelectObject(dc, normal_font);
    char date[100] = {};
    language.FormatDate(date, sizeof date, DATE_SHORTDATE);
    std::vector<std::string> lines = {label(language, 262) + ": " + company, label(language, 468) + ": " + name,
                                      label(language, 283) + ":  " + date};
    if (!subject.empty()) lines.push_back(label(language, 592) + ": " + subject);
    double row = 2.0;
    for (const auto& text : lines) {
        draw_line(dc, left, row_y(top, line_height, row), text);
        row += 1.5;
        // A long line pushes the information column right.
        const int end = left + text_width(dc, text) + 100;
        if (end > column_start) column_start = end;
    }

    row = 2.0;
    for (const auto& text : information_lines(additional_information)) {
        const int used = DrawWrappedText(dc, column_start, column_end, static_cast<float>(row_y(top, line_height, row)),
                                         line_height, text);
        // Wrapped lines take their rows, so that the next piece does not print over them.
        row += used > 3 ? 3 : used;
    }
    return 9.0;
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
