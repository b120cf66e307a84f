/*
 * Prints one page that holds a pump's graph above a title block of three columns. print opens the
 * page, measures the catalog note to learn how much height the graph must give up, has the graph
 * built, then adds logo, frame and title block. The logo step returns the width left for the
 * columns, and print_title_block divides it. Vertical places are counted in line heights from the
 * top of the job, with one inch kept at the foot for the block. What stands for the speed depends
 * on the pump: it can be an air consumption or a speed range instead.
 */
#include <tdr/pumpcatalog/printing/pump_big_graph_printout.h>

#include "block_text.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/analysis_view.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

using namespace tdr::pump_catalog::printing;
using tdr::pump_catalog::CPump;

namespace {

using tdr::datatables::unit_ids::cubic_metres_per_second;

// One unit becomes one device pixel, with the origin at the corner, which the pixel arithmetic of
// print relies on. It runs again after the graph is built because that code draws through the same
// context and may leave another mapping behind.
void set_text_mapping(HDC dc)
{
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
}

// The label of the pump's curve type code; a code without a label of its own reads as the
// common one.
int curve_type_label(char code)
{
    switch (code) {
    case 'A':
        return 205;
    case 'L':
        return 431;
    default:
        return 291;
    }
}

// The stage count of the pump line: the most the pump offers when only its top power is shown.
unsigned printed_stages(const CPump& pump, const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics)
{
    if (pump.get_pump_flags().show_top_power_only) return pump.get_max_stages();
    // A configuration without options counts as one stage.
    return hydraulics.options ? hydraulics.options->stage_count() : 1u;
}

} // namespace

// The logo bytes are not decoded here, so an image that cannot be read shows itself only in print,
// where draw_printout_logo throws.
PumpBigGraphPrintout::PumpBigGraphPrintout(CPumpReport* print_job, pump_ptr catalog_pump, criteria_ptr selection,
                                           catalog_ptr open_catalog, const tdr::pump_catalog::rendering::analysis_view* view,
                                           const std::vector<unsigned char>& logo_image,
                                           const tdr::pump_catalog::configured_pump& configured_pump)
    : PumpPrintout(print_job, std::move(catalog_pump), std::move(selection), std::move(open_catalog), view,
                   configured_pump),
      logo(logo_image)
{
}

PumpBigGraphPrintout::~PumpBigGraphPrintout() = default;

// The window and the first and third texts are ignored; text2 goes on to the title block as a file
// name. Returns the result of StartPage when the page could not be started, otherwise that of
// EndPage.
int PumpBigGraphPrintout::print(const CGraphSpec& given_spec, HWND, const char*, const char* text2, const char*)
{
    const HDC dc = job->GetDC();
    const int started = job->StartPage();
    if (started <= 0) return started;

    const CLanguage& language = language_of(criteria.get());
    const auto& props = pump->props;
    const int L = job->line_height;
    // The bottom of the frame. It must match page_bottom in draw_printout_logo, or the landscape
    // logo leaves its place in the title block.
    const int B = job->top + (job->last_line + 1) * L - 2;
    const int DY = GetDeviceCaps(dc, LOGPIXELSY);

    set_text_mapping(dc);
    // The font has to be selected before the note is measured, since DT_CALCRECT works with the
    // current one.
    SelectObject(dc, job->normal_font);

    const std::string note = props.note_language_map.get(language.GetCurrentLanguageCode());
    double N = 0.0;
    if (!note.empty()) {
        RECT measure = {job->left, 0, job->right, 0};
        DrawTextA(dc, note.c_str(), static_cast<int>(note.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        // The note's height in lines plus one spare line. With L = 40, a note measured at 80
        // pixels gives 80 / 40 + 1 = 3; without a note N stays 0 and the graph keeps the space.
        N = static_cast<double>(measure.bottom - measure.top) / L + 1;
    }

    // The caller's spec is const, so page format, colour and resolution are set on a copy.
    CGraphSpec spec(given_spec);
    spec.iFormat = job->landscape ? LandscapeCurve : PortraitCurve;
    spec.bColor = job->colour;
    spec.SetDpi(300, true);

    PixelRect graph_rect;
    graph_rect.left = job->left;
    graph_rect.top = job->top + 4;
    graph_rect.right = job->right;
    // Above the frame's bottom come the inch of the title block, one and a half lines, three
    // pixels and the note. With B = 3000, DY = 300, L = 40 and N = 3 this is 3000 - 300 - 60 - 3 -
    // 120 = 2517.
    graph_rect.bottom = static_cast<int>(B - DY - static_cast<int>(1.5 * L) - 3 - L * N);
    FlushPageTexts(dc);
    tdr::pump_catalog::rendering::build_pump_graph(*pump, *criteria, *hydraulics, dc, spec, graph_rect, ModifierKeys(),
                                                   analyzer, false);

    set_text_mapping(dc);
    const HGDIOBJ previous_font = SelectObject(dc, job->normal_font);
    const int char_width = job->GetAverageCharWidth();

    // The logo comes after the graph because it is laid over it. W is narrower than the frame only
    // when there is a logo in landscape.
    const int W = draw_printout_logo(dc, logo, *job, spec);

    MoveToEx(dc, job->left, job->top, nullptr);
    LineTo(dc, job->right, job->top);
    LineTo(dc, job->right, B);
    LineTo(dc, job->left, B);
    LineTo(dc, job->left, job->top);
    MoveToEx(dc, job->left, B - DY - 2, nullptr);
    LineTo(dc, job->right, B - DY - 2);

    print_title_block(spec, char_width, W, note, N, text2);

    SelectObject(dc, previous_font);
    return job->EndPage();
}

// Fills five rows, each 1.25 lines below the one before, from last_line - 6.5 down to last_line -
// 1.5. A row keeps its place even when a cell is empty, so the steps of r stay outside the
// conditions.
void PumpBigGraphPrintout::print_title_block(const CGraphSpec& spec, int char_width, int logo_width,
                                             const std::string& note, double note_lines, const char* text2)
{
    const HDC dc = job->GetDC();
    const CLanguage& language = language_of(criteria.get());
    const auto& props = pump->props;
    const int L = job->line_height;
    const int A = char_width;
    const int W = logo_width;
    const double N = note_lines;

    double r = job->last_line - 8.25;
    auto y = [&] { return job->top + static_cast<int>(L * r); };
    const int x1 = job->left + A;
    // The columns join without a gap. With left = 100, A = 20 and W = 2000, x1 = 120, x2 = 800 and
    // x3 = 1560, and the widths are 680, 760 and 520.
    const int x2 = job->left + static_cast<int>(A + 0.34 * W);
    const int x3 = job->left + static_cast<int>(A + 0.72 * W);
    const int first_width = static_cast<int>(0.34 * W);
    const int second_width = static_cast<int>(0.38 * W);
    // The third column ends a character short of the frame, or of the logo in landscape.
    const int third_width = job->left + W - A - x3;

    // Starts N lines above the first value of r, in the space print took from the graph, and spans
    // the whole frame rather than the width beside the logo.
    if (!note.empty())
        DrawCenteredWrappedText(dc, job->left + A, job->right - A, static_cast<float>(job->top + (r - N) * L), L, note);

    const Units& units = criteria->get_units() ? *criteria->get_units() : Units::Default();

    r += 1.75;
    draw_text_at(dc, x1, y(), fit_text_to_width(dc, first_width, label(language, 262) + ": " + job->company));
    draw_text_at(dc, x2, y(), fit_text_to_width(dc, second_width, props.company));
    {
        std::string line = format("%s: ", label(language, 553).c_str()) + props.size;
        if (pump->is_multistage())
            line += format(" (%i %s)", static_cast<int>(printed_stages(*pump, *hydraulics)), label(language, 612).c_str());
        draw_text_at(dc, x3, y(), fit_text_to_width(dc, third_width, line));
    }

    r += 1.25;
    draw_text_at(dc, x1, y(), fit_text_to_width(dc, first_width, label(language, 468) + ": " + job->name));
    draw_text_at(dc, x2, y(),
                 fit_text_to_width(dc, second_width,
                                   format("%s: %-s, %s %-s", label(language, 247).c_str(), props.catalog.c_str(),
                                          label(language, 687).c_str(), catalog_version().c_str())));
    draw_text_at(dc, x3, y(), fit_text_to_width(dc, third_width, speed_or_air_text(spec, units)));

    r += 1.25;
    {
        char date[128] = {};
        language.FormatDate(date, sizeof date, DATE_SHORTDATE);
        draw_text_at(dc, x1, y(), fit_text_to_width(dc, first_width, date));
    }
    draw_text_at(dc, x2, y(), fit_text_to_width(dc, second_width, type_and_speed_text()));
    draw_text_at(dc, x3, y(),
                 fit_text_to_width(dc, third_width,
                                   format("%s: %s", label(language, curve_type_label(pump->get_curve_type())).c_str(),
                                          hydraulics->curve.get_label(&language).c_str())));

    r += 1.25;
    if (text2 != nullptr && text2[0] != '\0')
        draw_text_at(dc, x1, y(), fit_text_to_width(dc, first_width, format("%s.ufs", text2)));
    const auto design = criteria->get_design_points().GetDesignPointText();
    // A flow of zero means that there is no design point. Graphs other than that of a single pump
    // leave this cell empty.
    if (design.first.value() != 0.0 && spec.iGraph == SinglePump) {
        tdr::pump_catalog::search::design_point_list::point rated;
        criteria->get_design_points().GetPoint(0, rated);
        draw_text_at(dc, x2, y(),
                     fit_text_to_width(dc, second_width,
                                       localized(language, format("%s: %g %s, %g %s", label(language, 288).c_str(),
                                                                  rated.first, units.GetUserUnitLabel(FLOW),
                                                                  rated.second, units.GetUserUnitLabel(HEAD)))));
    }
    if (!props.vendor_id.empty())
        draw_text_at(dc, x3, y(),
                     fit_text_to_width(dc, third_width,
                                       format("%s: %s", label(language, 278).c_str(), props.vendor_id.c_str())));

    r += 1.25;
    if (!props.impeller_id.empty())
        draw_text_at(dc, x3, y(),
                     fit_text_to_width(dc, third_width,
                                       format("%s: %s", label(language, 386).c_str(), props.impeller_id.c_str())));
}

// Picks one of three texts: air consumption for type 'A', the lowest and highest speed for a graph
// of several speeds, otherwise the speed of the configured curve. The type is tested first, so a
// type 'A' pump never shows a speed here.
std::string PumpBigGraphPrintout::speed_or_air_text(const CGraphSpec& spec, const Units& units) const
{
    const CLanguage& language = language_of(criteria.get());
    const std::string speed_unit = catalog->speed_unit_text(&language);
    if (pump->is_pump_type('A')) {
        const auto design = criteria->get_design_points().GetDesignPointText();
        const auto& curve = hydraulics->curve;
        // The efficiency column of an air-operated pump holds its air consumption in scfm.
        boost::optional<double> scfm;
        // The curve is read at the design flow, converted to cubic metres per second with the
        // selected fluid. Without a design flow its best efficiency point is used, and an empty
        // curve ends up as 0.
        if (design.first.value() != 0.0)
            scfm = curve.efficiency_at_flow(
                tdr::pump_catalog::si<tdr::pump_catalog::flow_quantity>(
                    design.first.value_in_fluid(cubic_metres_per_second, criteria->get_fluid().get())),
                false, false);
        else if (curve.size() > 0)
            scfm = curve.get_pt(curve.get_bep_index()).efficiency();
        std::string shown;
        double consumption = pump->air_consumption_in_display_unit(scfm ? *scfm : 0.0, shown, units.IsUS());
        consumption = FormatNumber(consumption, shown);
        return format("%s: %g %s", label(language, 204).c_str(), consumption,
                      pump->air_consumption_unit_label(units).c_str());
    }
    if (spec.iGraph == MultSpeeds) {
        // Only the speed view has speed curves.
        const auto* speeds = analyzer != nullptr ? analyzer->get_speed_curves() : nullptr;
        // Missing or empty speed curves are logged and printed as a range of zeros, so the page is
        // still finished.
        if (speeds == nullptr || speeds->empty()) {
            tdr::utility::log_error("Analyzer must match graph type.", __FILE__, __LINE__);
            return format("%s: 0 - 0 rpm", label(language, 609).c_str());
        }
        unsigned high = 0, low = 0;
        // The highest speed is filled in first while the text prints the lowest first; both are
        // unsigned, so a swap would compile unnoticed.
        tdr::pump_catalog::rendering::get_speed_range(*speeds, high, low);
        return format("%s: %s - %s %s", label(language, 609).c_str(),
                      catalog->format_speed_value(static_cast<std::int32_t>(low)).c_str(),
                      catalog->format_speed_value(static_cast<std::int32_t>(high)).c_str(), speed_unit.c_str());
    }
    return format("%s: %s %s", label(language, 609).c_str(),
                  catalog->format_speed(hydraulics->curve.get_speed()).c_str(), speed_unit.c_str());
}

// The order of the tests matters: a container of speed curves gets a label in place of a speed
// whatever the pump type, then type 'A' shows its type alone, and only what remains is expected to
// have a synchronous speed.
std::string PumpBigGraphPrintout::type_and_speed_text() const
{
    const auto& props = pump->props;
    if (tdr::pump_catalog::calcs::is_speed_curve_container(pump->get_curves()))
        return format("%s - %s", props.mfg_type.c_str(), label(language_of(criteria.get()), 203).c_str());
    if (pump->is_pump_type('A')) return props.mfg_type;
    if (const auto synchronous = pump->get_curves().synch_speed()) {
        const std::string speed_unit = catalog->speed_unit_text(&language_of(criteria.get()));
        return format("%s - %s %s", props.mfg_type.c_str(), catalog->format_speed(*synchronous).c_str(),
                      speed_unit.c_str());
    }
    tdr::utility::log_error("A non-speed-curve container has no synchronous speed.", __FILE__, __LINE__);
    return format("%s - 0 rpm", props.mfg_type.c_str());
}
