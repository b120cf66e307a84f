/*
 * Holds what the page printouts share: the pump, catalog, criteria and configured hydraulics they
 * print from, and helpers that shorten text to a width and place the logo. draw_printout_logo
 * returns the width it leaves for the title block, so it has to run before that text is laid out.
 */
#include <tdr/pumpcatalog/printing/pump_printout.h>

#include "logo_image.h"

#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/dialogs.h>

#include <stdexcept>

using tdr::pump_catalog::printing::logo_image;

// hydraulics points into configured, so it is valid only as long as that object.
PumpPrintout::PumpPrintout(CPumpReport* print_job, pump_ptr catalog_pump, criteria_ptr selection, catalog_ptr open_catalog,
                           const tdr::pump_catalog::rendering::analysis_view* view, const tdr::pump_catalog::configured_pump& configured_pump)
    : catalog(std::move(open_catalog)), pump(std::move(catalog_pump)), job(print_job), analyzer(view),
      criteria(std::move(selection)), configured(configured_pump), hydraulics(&configured.hydraulics)
{
}

PumpPrintout::~PumpPrintout() = default;

int PumpPrintout::print_without_owner(const CGraphSpec& spec, const char* text1, const char* text2, const char* text3)
{
    return print(spec, nullptr, text1, text2, text3);
}

tdr::pump_catalog::calcs::performance_curve PumpPrintout::get_configured_curve() const { return hydraulics->curve; }

std::string PumpPrintout::catalog_version() const
{
    const std::string& own = pump->props.catalog_version;
    // The pump's own version wins; the catalog is asked only when that is empty and a catalog is
    // present.
    if (!own.empty() || !catalog) return own;
    return catalog->get_catalog_version();
}

std::string fit_text_to_width(HDC dc, int width, const std::string& text)
{
    if (width <= 0) return {};
    // The extra 32 bytes leave room for the ellipsis and the terminating zero.
    std::vector<char> out(text.size() + 32);
    FitTextWithEllipsis(dc, width, text.c_str(), out.data(), out.size());
    return out.data();
}

void draw_text_at(HDC dc, int x, int y, const std::string& text) { PageTextOut(dc, x, y, text); }

int draw_printout_logo(HDC dc, const std::vector<unsigned char>& logo, const CPumpReport& job, const CGraphSpec& spec)
{
    if (logo.empty()) return job.right - job.left;
    const logo_image image(logo);
    // The picture goes to the log only: nothing is written to a fixed file on the drive.
    if (!image.recognised()) throw std::runtime_error(tdr::pump_catalog::printing::unknown_logo_message);
    const double a = image.aspect();
    const int page_bottom = job.top + (job.last_line + 1) * job.line_height - 2;
    const int dpi_x = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
    RECT box;
    int usable;
    if (job.landscape) {
        box.top = page_bottom - dpi_y - 1;
        box.bottom = page_bottom - 1;
        box.right = job.right - 2;
        box.left = static_cast<int>(box.right - dpi_x * a + 1);
        usable = box.left - job.left;
    } else {
        // A graph with a scale at its right edge pushes the logo further in.
        const bool right_scale = spec.iGraph == SinglePump ? spec.graphspec_graph.Eff == 1 : spec.graphspec_mgraph.Eff != 0;
        const double h = right_scale ? 0.75 : 0.25;
        box.top = job.top + 1;
        box.bottom = job.top + dpi_y;
        // The shift by half of 2 - a keeps the picture's centre in place whatever its aspect. With
        // right = 3000, 300 dpi, h = 0.25 and a = 1.5 the box runs from 2400 to 2850, centred on
        // 2625, just as for a = 1 or 2.
        box.right = static_cast<int>(job.right - dpi_x * h - dpi_x * (2 - a) / 2);
        box.left = static_cast<int>(box.right - dpi_x * a);
        usable = job.right - job.left;
    }
    // With no text this only fills the box with the background colour, clearing the graph under
    // the picture.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &box, "", 0, nullptr);
    image.stretch(dc, box);
    ReservePageArea(dc, box);
    return usable;
}
