/*
 * Looks up the pump's operating point in the selection's units and draws it, with the curve's
 * limits, as framed tables on the data sheet. find_duty_values does the lookup and leaves an
 * absent value as an empty optional; compute_duty_values flattens that result to plain numbers,
 * while print_duty_tables shows dashes for it. Air-operated pumps branch off in both steps: the
 * curve's efficiency column then holds air consumption, and power and NPSH are left out. Drawing
 * runs down a row counter in line heights, which titles and rows advance and which is finally
 * returned.
 */
#include <tdr/pumpcatalog/printing/data_sheet_printout.h>

#include "block_text.h"
#include "duty_values.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/duty_point.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/win32_handles.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace tdr::pump_catalog::printing;
using tdr::pump_catalog::CPump;
namespace calcs = tdr::pump_catalog::calcs;
using tdr::pump_catalog::calcs::curve_point;
using tdr::pump_catalog::calcs::performance_curve;
namespace ids = tdr::datatables::unit_ids;

namespace tdr {
namespace pump_catalog {
namespace printing {

// Falls back to the default units when the selection has none, so callers get a usable reference
// without a test of their own. It is a reference, not a copy.
const Units& selection_units(const CPumpSelection& selection)
{
    return selection.get_units() ? *selection.get_units() : Units::Default();
}

double rounded(double value)
{
    // The text goes unused here; the number returned by the formatter is what callers convert,
    // compare or print.
    std::string text;
    return FormatNumber(value, text);
}

double rounded_efficiency(const CPump& pump, double efficiency)
{
    // The pump's rounder yields text, so it is parsed back into a number; atof gives 0 for text
    // that does not start with one.
    return std::atof(pump.get_eff_rounder().round(efficiency).c_str());
}

bool air_operated(const CPump& pump) { return pump.is_pump_type('A'); }

namespace {

// A column the curve publishes: its second point carries it (the shut-off point often does not).
template <class T>
bool curve_has(const performance_curve& curve, boost::optional<T> (curve_point::*get)() const)
{
    // The size test must come first, as it guards get_pt(1). A curve with a single point therefore
    // counts as publishing no column at all.
    return curve.size() > 1 && static_cast<bool>((curve.get_pt(1).*get)());
}

} // namespace

// Takes one of two routes. If the duty point can be solved, its flow is looked up on the
// configured hydraulics; otherwise the curve's stored best-efficiency point supplies the values.
// The result may be partial, so test each field before use.
duty_values find_duty_values(const CPump& pump, const CPumpSelection& selection, const configured_pump& configured,
                             bool at_design_flow)
{
    duty_values v;
    const performance_curve& curve = configured.hydraulics.curve;
    // Nothing to look up on an empty curve: every value stays missing.
    if (curve.size() == 0) return v;
    const Units& units = selection_units(selection);
    const auto fluid = selection.get_fluid();
    const bool aodd = air_operated(pump);
    auto consumption = [&](double scfm) {
        std::string text;
        return pump.air_consumption_in_display_unit(scfm, text, units.IsUS());
    };

    // Just the flow of this answer is used below. The head comes from the later lookup at that
    // flow, so it is the pump's head there and not the rated head that was asked for.
    const auto duty = calcs::calculate_duty_point(fluid, selection.get_rated_flow(), selection.get_rated_head(),
                                                  selection.get_static_head(), curve, at_design_flow);
    if (duty) {
        const double gpm = duty->flow.value_in(ids::us_gpm);
        v.flow = rounded(units.ConvertToUser(FLOW, gpm, ids::us_gpm, fluid.get()));
        const auto point = configured.hydraulics.get_point(UnitValue<FLOW>(ids::us_gpm, gpm), pump.get_pump_flags(),
                                                           nullptr);
        // The flow is already set at this point, so a failed lookup returns a result with a flow
        // and nothing else.
        if (!point) return v;
        v.head = rounded(units.ConvertToUser(HEAD, point->head().value(), ids::metres, fluid.get()));
        // The point fills missing columns with 0; only the curve tells a missing one from a real 0.
        if (curve_has(curve, &curve_point::efficiency)) {
            const double e = point->efficiency().value_or(0.0);
            v.efficiency = aodd ? consumption(e) : rounded_efficiency(pump, e);
        }
        // power_value() and npshr_value() are read as horsepower and feet, whereas power() and
        // npshr() on the other route are read as watts and metres. Swapping the accessors without
        // the unit ids would give wrong figures.
        if (!aodd && curve_has(curve, &curve_point::power) && point->power_value())
            v.power = rounded(units.ConvertToUser(POWER, point->power_value()->value(), ids::horsepower));
        if (!aodd && curve_has(curve, &curve_point::npshr) && point->npshr_value())
            v.npshr = rounded(units.ConvertToUser(NPSH, point->npshr_value()->value(), ids::feet, fluid.get()));
        return v;
    }

    // No operating point: the best-efficiency point stands in, and without one nothing does.
    const std::size_t bep = curve.get_bep_index();
    // Index 0 is the shut-off end of the curve, so it can double as the answer for no
    // best-efficiency point.
    if (bep == 0) return v;
    const curve_point& p = curve.get_pt(bep);
    v.flow = rounded(units.ConvertToUser(FLOW, p.flow().value(), ids::cubic_metres_per_second, fluid.get()));
    v.head = rounded(units.ConvertToUser(HEAD, p.head().value(), ids::metres, fluid.get()));
    if (p.efficiency()) v.efficiency = aodd ? consumption(*p.efficiency()) : rounded_efficiency(pump, *p.efficiency());
    // Watts become kilowatts before the conversion: 7500 W is passed on as 7.5.
    if (!aodd && p.power())
        v.power = rounded(units.ConvertToUser(POWER, p.power()->value() / 1000.0, ids::kilowatts));
    if (!aodd && p.npshr())
        v.npshr = rounded(units.ConvertToUser(NPSH, p.npshr()->value(), ids::metres, fluid.get()));
    return v;
}

bool duty_at_design_flow(const CPumpCatalog* catalog, const CPumpSelection& selection)
{
    // Without a catalog, default flags take its place, and the selection's rating options are
    // still applied to them.
    const catalog::catalog_flags flags = catalog != nullptr ? catalog->flags : catalog::catalog_flags();
    return catalog::apply_calc_duty_point_flag(flags, selection.get_rating_options()).calc_duty_point_at_design_flow();
}

} // namespace printing
} // namespace pump_catalog
} // namespace tdr

// Both pointers must be set, as they are dereferenced at once. A missing value comes out as 0
// here, so a caller that must tell it from a real 0 needs find_duty_values instead.
void compute_duty_values(std::shared_ptr<CPump> pump, std::shared_ptr<CPumpSelection> selection,
                         tdr::pump_catalog::configured_pump configured, bool at_design_flow, double& flow, double& head,
                         double& power, double& npshr, double& efficiency)
{
    const duty_values v = find_duty_values(*pump, *selection, configured, at_design_flow);
    flow = v.flow.value_or(0.0);
    head = v.head.value_or(0.0);
    power = v.power.value_or(0.0);
    npshr = v.npshr.value_or(0.0);
    efficiency = v.efficiency.value_or(0.0);
}

namespace {

// The operating point at the curve's minimum flow, as "power @ flow".
std::string min_flow_power_text(const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics,
                                const performance_curve& curve, const Units& units, const CFluid* fluid)
{
    if (curve.size() == 0) return "---";
    // The flow printed after the @ belongs to the point that get_max_power_point picks on the
    // curve passed in, which need not be the hydraulics' own main curve.
    const auto point = hydraulics.get_max_power_point(curve);
    if (!point || !point->power()) return "---";
    const double power = rounded(units.ConvertToUser(POWER, point->power()->value() / 1000.0, ids::kilowatts));
    const double flow = rounded(units.ConvertToUser(FLOW, point->flow().value(), ids::cubic_metres_per_second, fluid));
    return format("%g %s @ %g %s", power, units.GetUserUnitLabel(POWER), flow, units.GetUserUnitLabel(FLOW));
}

} // namespace

// The layout is measured in steps of a: the frame is 40 wide, labels start at 2 and values at 22.
// x and y give the frame's top left corner, and the returned row count tells the caller how far
// down it reaches.
double PumpDataSheetPrintout::print_duty_tables(int a, int x, int y)
{
    const CPumpSelection& selection = *criteria;
    const Units& units = selection_units(selection);
    const CLanguage& language = language_of(&selection);
    const CFluid* fluid = selection.get_fluid().get();
    const HDC dc = job->GetDC();
    const int lh = job->line_height;
    const bool aodd = air_operated(*pump);
    const performance_curve& curve = hydraulics->curve;
    const duty_values duty = find_duty_values(*pump, selection, configured, duty_at_design_flow(catalog.get(), selection));

    double L = 1;
    auto title = [&](const char* pattern, int number) {
        const RECT band = {x + a, row_y(y, lh, L), x + 39 * a, row_y(y, lh, L) + lh};
        // Opaque output of an empty string paints the band in the background colour. It has to
        // precede the title, which it would otherwise cover.
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &band, "", 0, nullptr);
        bold_text bold(*job);
        DrawCenteredWrappedText(dc, x, x + 40 * a, static_cast<float>(row_y(y, lh, L)), lh,
                                format(pattern, label(language, number).c_str()));
        L += 1.5;
    };
    // A long label in the lower tables pushes its value onto the next line, further left. A value
    // too wide for its column ("12.8 hp @ 650 US gpm") moves left to end inside the frame, and
    // onto the next line only where it would then touch its label.
    auto row = [&](int number, const std::string& value, double step, bool may_wrap) {
        // With x = 0 and a = 10, a value 200 wide would end at 420, past the inner limit of 390,
        // so it moves from 220 to 190. Beside a label 100 wide it stays there, as 190 is not below
        // 130. Beside a label 180 wide the bound is 210, so it drops 1.25 lines and starts at 100.
        const std::string name = label(language, number) + ":";
        const std::string shown = localized(language, value);
        draw_line(dc, x + 2 * a, row_y(y, lh, L), name);
        const int name_width = text_width(dc, name);
        const int value_width = text_width(dc, shown);
        const int inside = x + 39 * a;
        int value_x = x + 22 * a;
        if (value_x + value_width > inside) value_x = inside - value_width;
        // The min caps the bound at the value column, so a value still in that column cannot trip
        // the second test. A long label alone thus wraps just where may_wrap is set.
        if ((may_wrap && name_width > 21 * a) || value_x < std::min(x + 22 * a, x + 3 * a + name_width)) {
            L += 1.25;
            value_x = std::max(x + 2 * a, std::min(x + 10 * a, inside - value_width));
        }
        draw_line(dc, value_x, row_y(y, lh, L), shown);
        L += step;
    };
    // An empty optional gives dashes, while a real 0 prints as 0 with its unit.
    auto number = [](const boost::optional<double>& v, const char* unit) {
        return v ? format("%-g %s", *v, unit) : std::string("---");
    };

    title("---- %s ----", 281);
    row(339, number(duty.flow, units.GetUserUnitLabel(FLOW)), 1.5, false);
    row(365, number(duty.head, units.GetUserUnitLabel(HEAD)), 1.5, false);
    if (aodd) {
        row(204, duty.efficiency ? format("%g %s", *duty.efficiency, pump->air_consumption_unit_label(units).c_str())
                                 : std::string("---"),
            1.5, false);
        // The air pressure in the unit the label names, not the number of the curve's own unit.
        const auto* air = curve.size() != 0 ? dynamic_cast<const calcs::AirPressureCurveType*>(curve.get_basis().get())
                                            : nullptr;
        // The cast gives null when the curve's basis is something other than an air pressure. The
        // 0 used for that case prints as dashes, and so does a pressure of 0.
        const double pressure =
            air != nullptr ? rounded(units.ConvertToUser(PRESSURE, air->get_air_pressure().value(),
                                                         air->get_air_pressure().unit()))
                           : 0.0;
        row(205, pressure != 0.0 ? format("%-g %s g", pressure, units.GetUserUnitLabel(PRESSURE)) : std::string("---"),
            2, false);
    } else {
        row(299, duty.efficiency ? format("%-g%%", *duty.efficiency) : std::string("--- %"), 1.5, false);
        row(527, number(duty.power, units.GetUserUnitLabel(POWER)), 1.5, false);
        row(502, number(duty.npshr, units.GetUserUnitLabel(NPSH)), 2, false);
    }

    title("---- %s ----", 286);
    const bool has_points = curve.size() != 0;
    const double shutoff_m = has_points ? curve.get_pt(0).head().value() : 0.0;
    row(602,
        has_points ? format("%g %s", rounded(units.ConvertToUser(HEAD, shutoff_m, ids::metres, fluid)),
                            units.GetUserUnitLabel(HEAD))
                   : std::string("---"),
        1.5, true);
    if (!aodd) {
        // The shut-off head is shown again as a pressure, which depends on the fluid's density: 10
        // m of water is about 0.98 bar, and a denser fluid gives more.
        row(601,
            has_points ? format("%g %s", rounded(units.ConvertToUser(PRESSURE, shutoff_m, ids::metres, fluid)),
                                units.GetUserUnitLabel(PRESSURE))
                       : std::string("---"),
            1.5, true);
        // A minimum flow of 0 is the pump's way of having none.
        const double min_gpm = has_points ? hydraulics->get_min_flow().value_in(ids::us_gpm) : 0.0;
        row(457,
            min_gpm != 0.0 ? format("%g %s", rounded(units.ConvertToUser(FLOW, min_gpm, ids::us_gpm, fluid)),
                                    units.GetUserUnitLabel(FLOW))
                           : std::string("---"),
            1.5, true);
        const std::size_t bep = curve.get_bep_index();
        std::string best = "--- %";
        if (bep != 0) {
            const curve_point& p = curve.get_pt(bep);
            // Rounded to tenths, not by the pump's efficiency rounder as in the table above: 78.46
            // becomes 784.6, then 785, then 78.5. The two tables may therefore show different
            // precision.
            const double tenths = std::round(p.efficiency().value_or(0.0) * 10.0) / 10.0;
            best = format("%g%% @ %g %s", tenths,
                          rounded(units.ConvertToUser(FLOW, p.flow().value(), ids::cubic_metres_per_second, fluid)),
                          units.GetUserUnitLabel(FLOW));
        }
        row(240, best, 1.5, true);
        row(485, min_flow_power_text(*hydraulics, curve, units, fluid), 2, true);

        const auto& curves = hydraulics->hydraulics.Curves;
        // The extra section appears only when there are several curves, and it reports on the
        // first of them.
        if (curves.size() > 1) {
            title("-- %s --", 443);
            row(446, min_flow_power_text(*hydraulics, curves.front(), units, fluid), 1.5, true);
        }
    }

    // The frame round the tables.
    const tdr::utility::gdi_object<HPEN> pen(CreatePen(PS_SOLID, 5, RGB(0, 0, 0)));
    // Declared after the pen and so destroyed before it; GDI does not allow a pen to be deleted
    // while it is selected into a device context.
    const tdr::utility::selection chosen(dc, pen.get());
    // The height is known only after the last row, so the frame is drawn at the end. Separate
    // lines leave the inside unpainted, where a filled rectangle would cover the text.
    const int bottom = row_y(y, lh, L);
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + 40 * a, y);
    LineTo(dc, x + 40 * a, bottom);
    LineTo(dc, x, bottom);
    LineTo(dc, x, y);
    return L;
}
