/*
 * Prints a pump data sheet: two text columns on top, and below them either duty tables beside a
 * graph or only energy and life-cycle cost text. The print method opens the page, selects the font
 * and hands one column object through the steps that fill it. Those steps share its two line
 * counters, so their order decides the layout. Blocks whose height is not known beforehand are
 * first drawn on a scratch metafile that stands in for the job's device context. The larger
 * counter finally tells where the lower part of the page begins.
 */
#include <tdr/pumpcatalog/printing/data_sheet_printout.h>

#include "block_text.h"
#include "duty_values.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/curve_basis_text.h>
#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/critics/collect_critiques.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/printing/energy_tables.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/printing/report_blocks.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/logging.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace tdr::pump_catalog::printing;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::calcs::performance_curve;
namespace units = tdr::units;

PumpDataSheetPrintout::PumpDataSheetPrintout(CPumpReport* print_job, pump_ptr catalog_pump, criteria_ptr selection,
                                             catalog_ptr open_catalog, const tdr::pump_catalog::rendering::analysis_view* view,
                                             const tdr::pump_catalog::configured_pump& configured_pump,
                                             CLifeCycleCost* cost_model, std::vector<unsigned char> logo_file,
                                             critic_list critic_factories)
    : PumpPrintout(print_job, std::move(catalog_pump), std::move(selection), std::move(open_catalog), view,
                   configured_pump),
      life_cycle_cost(cost_model), logo(std::move(logo_file)), critics(std::move(critic_factories))
{
}

// The caller owns the returned object; print_operating_data puts it in a unique_ptr at once.
SearchCriteriaPrintable* PumpDataSheetPrintout::make_criteria_printable() { return new SearchCriteriaPrintable(criteria); }

// The result is a height in lines, not pixels, because sheet_columns::place adds it to a line
// counter.
double PumpDataSheetPrintout::print_motor(int char_width, int x, int y)
{
    const Motor motor = configured.motor ? *configured.motor : Motor();
    return PrintMotorBlock(criteria, catalog, *job, char_width, x, y, pump, motor, hydraulics->options.get());
}

// Nothing is cached. A sheet can collect its warnings three times: once to see whether there are
// any, then in the trial and the drawing pass of the block. The passes agree on the height only if
// the result is the same each time.
std::vector<std::string> PumpDataSheetPrintout::warnings() const
{
    tdr::pump_catalog::critics::critic_factory_collection collection;
    collection.factories = critics;
    return tdr::pump_catalog::critics::collect_critiques(collection, configured, *pump, *criteria,
                                                          language_of(criteria.get()));
}

double PumpDataSheetPrintout::print_warnings(int y, int x)
{
    const HDC dc = job->GetDC();
    const int lh = job->line_height;
    const std::vector<std::string> texts = warnings();
    draw_title(*job, x, y, language_of(criteria.get()), 557);
    // In the left column the texts end where the right column begins.
    const int right = x < job->GetCenterX() ? job->GetCenterX() - 100 : job->right;
    // Counted in lines from y, with the title above the first text. Two texts of one and two lines
    // bring this to 1.5 + 1 + 2 = 4.5, and the returned height is 6.5 with the gap below.
    double lines = 1.5;
    for (const auto& text : texts) {
        const int used = DrawWrappedText(dc, x + 50, right, static_cast<float>(y + lh * lines), lh, text);
        lines += used > 3 ? 3 : used;
    }
    return lines + 2;
}

namespace {

// Draws on a throw-away metafile of the printer's resolution, to learn a block's height first.
class dry_run {
public:
    explicit dry_run(CPrintJob& job) : job_(job), printer_(job.GetDC())
    {
        // The printer as reference device gives the metafile its resolution. If that fails, a null
        // reference makes Windows use the display instead.
        scratch_ = CreateEnhMetaFileA(printer_, nullptr, nullptr, nullptr);
        if (scratch_ == nullptr) scratch_ = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
        if (scratch_ != nullptr) {
            // A new metafile context starts with default settings. Map mode and font are set as on
            // the page because text widths, and so the number of wrapped lines, depend on them.
            SetMapMode(scratch_, GetMapMode(printer_));
            SelectObject(scratch_, job.normal_font);
            job.AttachDC(scratch_);
        }
    }
    ~dry_run()
    {
        // The job gets its printer context back first, since closing the metafile ends the scratch
        // context. CloseEnhMetaFile returns a different handle, the one that must be deleted; the
        // recorded drawing is never played.
        job_.AttachDC(printer_);
        if (scratch_ != nullptr) DeleteEnhMetaFile(CloseEnhMetaFile(scratch_));
    }
    dry_run(const dry_run&) = delete;
    dry_run& operator=(const dry_run&) = delete;

private:
    CPrintJob& job_;
    HDC printer_;
    HDC scratch_;
};

// A labelled text line, "label:  value" by default.
std::string text_row(const CLanguage& language, int number, const std::string& value, const char* pattern = "%s:  %s")
{
    // A caller's own pattern must take exactly two strings, label first and value second, as
    // nothing checks it against the arguments.
    return format(pattern, label(language, number).c_str(), value.c_str());
}

// An optional SI quantity in the unit of the sheet's unit system; "---" when unset.
template <class Quantity, class Unit>
std::string quantity_row(const CLanguage& language, int number, const Quantity& value, const Unit& unit, bool round,
                         const char* suffix = "")
{
    const std::string name = label(language, number);
    if (!value) return format("%s:  ---", name.c_str());
    // The stored value is in base units. Conversion comes before rounding, so it is the number
    // shown that gets rounded. The %g format then drops trailing zeros and keeps at most six
    // significant digits.
    const double shown = unit.from_base(value->value());
    return format("%s:  %g %s%s", name.c_str(), round ? rounded(shown) : shown, unit.symbol().c_str(), suffix);
}

} // namespace

// The sheet's two text columns: the pump's catalog data left, criteria and operating data right.
// Nothing of the columns may reach the footer: a block that would is left out, and its column
// ends with a line of dots.
class PumpDataSheetPrintout::sheet_columns {
public:
    // One column: its line counter, and whether it has run into the footer.
    struct column {
        // Position in lines from the top of the report area; fractions are allowed. With top 100
        // and a line height of 50, 2.5 becomes y = 225 in y_of.
        double L;
        int x;
        // Nothing sets this back: once closed, a column takes no further line or block, even one
        // short enough to fit.
        bool closed = false;
        // For choosing a column: a closed one counts as full.
        double length() const { return closed ? std::numeric_limits<double>::max() : L; }
    };

    sheet_columns(CPumpReport& report, const CLanguage& language, double header)
        : left{header, report.left}, right{header, report.GetCenterX()}, report_(report), language_(language),
          dc_(report.GetDC()), last_line_(report.last_line)
    {
    }

    int y_of(double L) const { return row_y(report_.top, report_.line_height, L); }

    void close(column& c)
    {
        // The dots are left out when the counter is already too low for them. With last_line_ at
        // 60, a column at 58.5 gets them and one at 59.5 does not.
        if (!c.closed && c.L <= last_line_ - 1) draw_line(dc_, c.x, y_of(c.L), "...");
        c.closed = true;
    }

    // False, and the column closed, when another line does not fit.
    bool room(column& c)
    {
        if (c.closed) return false;
        // The whole line must end by last_line_ - 1. With last_line_ at 60, a line at 58 passes,
        // while one at 58.5 closes the column. The counter itself is not moved here.
        if (c.L + 1 > last_line_ - 1) {
            close(c);
            return false;
        }
        return true;
    }

    // A block is measured on a dry run, then drawn only when it fits.
    bool place(column& c, const std::function<double(int)>& block)
    {
        // The block runs twice with the same y. It must draw through the job's current context,
        // return its height in lines, and change nothing on the first run that would alter the
        // second.
        if (c.closed) return false;
        double height;
        {
            // The inner scope matters: the trial object must be destroyed, and the page's context
            // be back with the job, before anything is drawn for real.
            dry_run measure(report_);
            height = block(y_of(c.L));
        }
        if (c.L + height > last_line_ - 1) {
            close(c);
            return false;
        }
        c.L += block(y_of(c.L));
        return true;
    }

    // The shaded band behind a title line, on the job's current device context: a block's band
    // is drawn on its trial run too.
    void band(const column& c, double L)
    {
        // The column is recognised by its address, so callers must pass left or right itself; a
        // copy of left would be taken for the right column.
        const int from = &c == &left ? report_.left : report_.GetCenterX();
        const int to = &c == &left ? report_.GetCenterX() - 100 : report_.right;
        const RECT r = {from, y_of(L), to, y_of(L) + report_.line_height};
        // With no characters to draw, ETO_OPAQUE just fills the rectangle in the current
        // background colour. The band must therefore come before the title, or it would cover it.
        ExtTextOutA(report_.GetDC(), 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
    }

    // A line of the left column at x; nothing once the column is full.
    void put(int x, const std::string& text)
    {
        // The counter stays where it is, so several calls at different x share a line; callers
        // advance it themselves.
        if (room(left)) draw_line(dc_, x, y_of(left.L), localized(language_, text));
    }

    // A title of the left column on its band.
    void title(int number)
    {
        if (!room(left)) return;
        band(left, left.L);
        draw_title(report_, report_.left, y_of(left.L), language_, number);
    }

    column left, right;

private:
    CPumpReport& report_;
    const CLanguage& language_;
    // Fetched once, so it remains the page's context while a dry run has swapped the job's. That
    // is why band asks the job anew instead of using this one.
    const HDC dc_;
    const int last_line_;
};

void PumpDataSheetPrintout::print_pump_identity(sheet_columns& columns, const performance_curve& curve)
{
    const CLanguage& language = language_of(criteria.get());
    const bool us = selection_units(*criteria).IsUS();
    const bool kind_a = pump->is_pump_type('A');
    const auto& props = pump->props;
    // A reference to the shared counter. It is advanced here directly, also past lines that put
    // leaves out because the column is closed.
    double& L = columns.left.L;
    const int x1 = job->left + 50;
    // A quarter of the width less 200, counted from x1. With left 100 and right 2100, x1 is 150
    // and x2 is 150 + 1800 / 4 = 600.
    const int x2 = job->left + 50 + (job->right - job->left - 200) / 4;

    columns.title(541);
    L += 1.5;
    if (pump->is_multistage()) {
        // Pumps with this flag show their maximum number of stages, the others the configured
        // number, or 1 when there are no options.
        const int stages = pump->get_pump_flags().show_top_power_only
                               ? static_cast<int>(pump->get_max_stages())
                               : (hydraulics->options ? hydraulics->options->stage_count() : 1);
        columns.put(x1, format("%s:   %s (%i %s)", label(language, 553).c_str(), props.size.c_str(), stages,
                               label(language, 612).c_str()));
    } else {
        columns.put(x1, format("%s:   %s", label(language, 553).c_str(), props.size.c_str()));
    }
    L += 1.5;
    columns.put(x1, text_row(language, 661, props.mfg_type));
    // Pumps of type 'A' get no speed, curve basis or specific speed lines. The counter steps
    // belonging to those lines sit inside the same conditions, so no gap is left.
    if (!kind_a) {
        const std::string speed_unit = catalog ? catalog->speed_unit_text(&language) : "rpm";
        auto speed_text = [&](const tdr::pump_catalog::speed_quantity& s) {
            return catalog ? catalog->format_speed(s) : tdr::pump_catalog::calcs::format_speed_quantity(s, false);
        };
        columns.put(x2, format("%s:  %s %s", label(language, 609).c_str(), speed_text(curve.get_speed()).c_str(),
                               speed_unit.c_str()));
        L += 1;
        const auto& container = pump->get_curves();
        // A speed-curve container shows a label text instead of one synchronous speed. If another
        // container has no such speed, that is logged and 0 rpm printed, so the sheet still comes
        // out.
        if (tdr::pump_catalog::calcs::is_speed_curve_container(container)) {
            columns.put(x1, text_row(language, 622, label(language, 203)));
        } else if (const auto synch = container.synch_speed()) {
            columns.put(x1, format("%s:  %s %s", label(language, 622).c_str(), speed_text(*synch).c_str(),
                                   speed_unit.c_str()));
        } else {
            tdr::utility::log_error("A non-speed-curve container has no synchronous speed.", __FILE__, __LINE__);
            columns.put(x1, format("%s:  0 rpm", label(language, 622).c_str()));
        }
        const auto basis = curve.get_basis();
        // Without a known basis the label still appears, with an empty value behind it.
        columns.put(x2, text_row(language, pump->get_curve_type() == 'L' ? 431 : 291,
                                 basis ? tdr::pump_catalog::calcs::curve_type_label(*basis, &language) : std::string()));
    }
    L += 1.5;
    columns.put(x1, text_row(language, 278, props.vendor_id));
    if (!kind_a || !props.impeller_id.empty()) columns.put(x2, text_row(language, 386, props.impeller_id));
    if (!kind_a) {
        L += 1.5;
        columns.put(x1, format("%s:", label(language, 607).c_str()));
        auto specific = [&](const char* name, const boost::optional<tdr::pump_catalog::pumps::specific_speed>& s) {
            if (!s) return format("%s:  ---", name);
            // Rounded up to a whole number, so 1160.2 shows as 1161. The argument of value_in and
            // the name passed by the callers both follow the unit system and must change together.
            return format("%s:  %g", name, std::ceil(s->value_in(us ? 0 : 1)));
        };
        columns.put(x2, specific(us ? "Ns" : "nq", pump->pump_specific_speed));
        L += 1;
        columns.put(x2, specific(us ? "Nss" : "S", pump->suction_specific_speed));
    }
}

void PumpDataSheetPrintout::print_pump_limits(sheet_columns& columns)
{
    const CLanguage& language = language_of(criteria.get());
    const bool us = selection_units(*criteria).IsUS();
    const auto& props = pump->props;
    double& L = columns.left.L;
    const int x1 = job->left + 50;
    const int x2 = job->left + 50 + (job->right - job->left - 200) / 4;
    auto quantity = [&](int number, const auto& value, const auto& unit, bool round, const char* suffix = "") {
        return quantity_row(language, number, value, unit, round, suffix);
    };

    const auto& length_unit = us ? units::in : units::mm;
    L += 1.5;
    columns.put(x1, format("%s:", label(language, 293).c_str()));
    // Each diameter is held twice, once for each unit system. The field and the display unit are
    // chosen by the same flag and must stay paired.
    columns.put(x2, quantity(616, us ? props.suction_diameter_us : props.suction_diameter_metric, length_unit, false));
    L += 1;
    columns.put(x2,
                quantity(294, us ? props.discharge_diameter_us : props.discharge_diameter_metric, length_unit, false));
    auto positive = [](const auto& q) { return q && q->value() > 0.0; };
    // One usable value is enough to print the whole group; an unset one among the three then shows
    // as "---". The thrust factor counts when negative too, the other two only above zero.
    if (positive(props.bowl_size) || positive(props.max_lateral) ||
        (props.thrust_factor && props.thrust_factor->value() != 0.0)) {
        L += 1.5;
        columns.put(x1, format("%s:", label(language, 689).c_str()));
        columns.put(x2, quantity(241, props.bowl_size, length_unit, true));
        L += 1;
        columns.put(x2, quantity(445, props.max_lateral, length_unit, true));
        L += 1;
        columns.put(x2, quantity(643, props.thrust_factor,
                                 us ? units::pounds_force_per_foot : units::kilograms_force_per_meter, true));
    }
    L += 2;
    columns.title(548);
    L += 1.5;
    if (!pump->is_pump_type('A')) {
        columns.put(x1, quantity(642, props.max_temperature, us ? units::fahrenheit : units::celsius, true));
        columns.put(x2, quantity(527, props.power_limit, us ? units::hp_elec : units::kw, true));
        L += 1;
        columns.put(x1, quantity(531, props.max_pressure, us ? units::psi : units::kPa, true, " g"));
        columns.put(x2, quantity(318, props.eye_area, us ? units::square_inches : units::square_mm, true));
        L += 1;
    }
    // Outside the condition above, so for type 'A' pumps this is the only line under the title.
    columns.put(x1, quantity(610, props.sphere_size, length_unit, true));
    // place draws at the counter itself, so the gap to a following block in this column has to be
    // added here.
    L += 2;
}

void PumpDataSheetPrintout::print_operating_data(sheet_columns& columns, int char_width)
{
    CPumpReport& report = *job;
    const int a = char_width;
    const int centre = report.GetCenterX();
    auto& rc = columns.right;
    if (columns.room(rc)) columns.band(rc, rc.L);
    columns.place(rc, [&](int y) {
        // Made afresh in each pass of place and freed at its end, so the drawing pass starts from
        // the same state as the trial.
        std::unique_ptr<SearchCriteriaPrintable> printable(make_criteria_printable());
        return printable->print(report, a, centre, y);
    });
    columns.place(rc, [&](int y) { return PrintLimitsBlock(criteria, report, a, centre, y); });
    columns.place(rc, [&](int y) {
        // rc.L has not moved yet in either pass, as place advances it only after the block
        // returns; the band therefore lies on the block's first line.
        columns.band(rc, rc.L);
        return PrintFluidBlock(criteria, nullptr, report, a, centre, y, pump, *hydraulics);
    });
    if (!pump->is_pump_type('A')) {
        // Takes back half a line of the height the fluid block reported, so the next line sits
        // closer beneath it.
        rc.L -= 0.5;
        columns.place(rc, [&](int y) { return PrintNpshAvailable(criteria, report, a, centre + 50, y); });
        columns.place(rc, [&](int y) {
            columns.band(rc, rc.L);
            return print_motor(a, centre, y);
        });
    }
}

void PumpDataSheetPrintout::print_corrections_and_warnings(sheet_columns& columns, int char_width)
{
    auto& lc = columns.left;
    auto& rc = columns.right;
    // Under the shorter column; on a tie the corrections go right and the warnings left.
    const auto& c = criteria->get_corrections();
    // Corrections print only if they change something: a factor other than 1 or a positive power
    // addend.
    if (!pump->is_pump_type('A') && (c.flo_factor != 1.0 || c.head_factor != 1.0 || c.eff_factor != 1.0 ||
                                     c.NPSHr_factor != 1.0 || c.power_addend.value() > 0.0)) {
        // A reference, so place advances the chosen column's own counter. With left at 30 and
        // right at 24 the corrections go right; if they take 12 lines, right stands at 36 and the
        // warnings go left.
        auto& col = rc.length() > lc.length() ? lc : rc;
        columns.place(col, [&](int y) {
            columns.band(col, col.L);
            return PrintCorrectionsBlock(criteria, *job, char_width, col.x, y, hydraulics);
        });
    }
    if (!warnings().empty()) {
        // The lengths are compared again because the corrections may have lengthened or closed a
        // column. A closed one counts as longest, so an open one is preferred.
        auto& col = rc.length() >= lc.length() ? lc : rc;
        columns.place(col, [&](int y) {
            columns.band(col, col.L);
            return print_warnings(y, col.x);
        });
    }
}

void PumpDataSheetPrintout::print_graph_and_energy(CGraphSpec spec, double L, int char_width,
                                                   const performance_curve& curve, const std::string& footer_text,
                                                   HGDIOBJ previous_font)
{
    CPumpReport& report = *job;
    const HDC dc = report.GetDC();
    const int a = char_width;
    const int top = report.top;
    const int lh = report.line_height;
    const int left = report.left;
    const int right = report.right;
    const CLanguage& language = language_of(criteria.get());
    const auto& props = pump->props;

    const int footer = report.PrintHeaderLines(footer_text, props.catalog, catalog_version(), language);
    const std::string note = props.note_language_map.get(language.GetCurrentLanguageCode());
    double N = 0;
    if (!note.empty()) {
        RECT r = {left + 41 * a, 0, right - a, lh};
        // DT_CALCRECT draws nothing; it only extends the rectangle to the height the wrapped note
        // needs. A note 100 high at a line height of 50 gives N = 2 * 1.25 = 2.5 rows.
        DrawTextA(dc, note.c_str(), static_cast<int>(note.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        N = (static_cast<double>(r.bottom - r.top) / lh) * 1.25;
    }
    // The row where the graph ends and the note begins, counted up from the footer: the note's
    // rows and 14 more stay free below it. Footer 70 and N 2.5 give 53.5, cut to 53.
    const int T = static_cast<int>(footer - N - 14);

    if (!report.dialog_option) {
        const double tables_top = L + 1;
        // The tables start one row below the longer column, at the left edge; the graph takes the
        // space from 41 character widths onward.
        const double tables = print_duty_tables(a, left, top + static_cast<int>(lh * tables_top));
        if (!note.empty()) {
            bold_text bold(report);
            DrawCenteredWrappedText(dc, left + 41 * a, right - a, static_cast<float>(top + T * lh), lh, note);
        }
        POINT corners[2] = {{left + 41 * a, row_y(top, lh, L)}, {right - a, top + T * lh}};
        // The graph area is wanted in device pixels, so the corners are converted while the page's
        // mapping is still in force.
        LPtoDP(dc, corners, 2);
        spec.bColor = report.colour;
        spec.iFormat = ReportCurve;
        spec.SetDpi(300, true);
        SelectObject(dc, previous_font);
        PixelRect area;
        area.left = corners[0].x;
        area.top = corners[0].y;
        area.right = corners[1].x;
        area.bottom = corners[1].y;
        // Long columns or a long note can leave no room: then there is no graph rather than one
        // drawn upside down over the text.
        FlushPageTexts(dc);
        if (area.bottom > area.top)
            tdr::pump_catalog::rendering::build_pump_graph(*pump, *criteria, *hydraulics, dc, spec, area,
                                                           ModifierKeys{}, analyzer, false);
        // From here one logical unit is one device pixel, with the viewport origin at zero,
        // whatever mapping was in force before.
        SetMapMode(dc, MM_TEXT);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, 1, 1, nullptr);
        SetViewportExtEx(dc, 1, 1, nullptr);
        // The font selected before the graph was the page's original one, so the normal font must
        // return for the energy block.
        SelectObject(dc, report.normal_font);
        // Below the graph and its note, and below the duty-point tables where long columns have
        // pushed them that far down: the block is never printed over them.
        const int energy_row =
            std::max(static_cast<int>(T + N + 1), static_cast<int>(std::ceil(tables_top + tables + 0.5)));
        // With T 53 and N 2.5 the block would start at row 56. Tables that begin at row 40 and
        // take 18 rows end at 58, so ceil(58.5) = 59 is used instead.
        PrintEnergyBlock(criteria, *hydraulics, report, pump, energy_row, life_cycle_cost, curve, catalog);
    } else {
        // Without tables and graph the text follows the columns directly. The starting row is cut
        // to a whole number, while L keeps its fraction for the block after it.
        L += PrintEnergyBlock(criteria, *hydraulics, report, pump, static_cast<int>(L), life_cycle_cost, curve, catalog);
        L += 2.25;
        PrintLifeCycleCostBlock(language, report, L, life_cycle_cost);
    }
}

int PumpDataSheetPrintout::print(const CGraphSpec& graph_spec, HWND, const char* text1, const char* text2, const char*)
{
    const std::string footer_text = text1 != nullptr ? text1 : "";
    const std::string subject = text2 != nullptr ? text2 : "";
    CPumpReport& report = *job;
    report.report_kind = 1;
    // A cost model given to the constructor wins; the selection's own is only the substitute.
    if (life_cycle_cost == nullptr) life_cycle_cost = criteria->get_life_cycle_cost();
    // Fetched before the page is started, so an exception from here leaves no page open.
    const performance_curve curve = get_configured_curve();

    const int started = report.StartPage();
    // Zero or less means that no page was started. The value goes to the caller unchanged, and
    // neither the font nor EndPage is touched.
    if (started <= 0) return started;
    const HDC dc = report.GetDC();
    const HGDIOBJ previous_font = SelectObject(dc, report.normal_font);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    // Read after the normal font is selected, since the metrics belong to the current font. Tables
    // and graph edges are laid out in multiples of this width.
    const int char_width = metrics.tmAveCharWidth;

    const double header = report.PrintHeader(criteria, subject, pump->props.company, logo);
    sheet_columns columns(report, language_of(criteria.get()), header);
    print_pump_identity(columns, curve);
    print_pump_limits(columns);
    // The right column starts on the header's last line too.
    print_operating_data(columns, char_width);
    print_corrections_and_warnings(columns, char_width);
    // The larger counter is used so that the lower part begins below both columns.
    print_graph_and_energy(graph_spec, std::max(columns.left.L, columns.right.L), char_width, curve, footer_text,
                           previous_font);

    // The normal font is taken out of the context again before the page ends.
    SelectObject(dc, previous_font);
    return report.EndPage();
}
