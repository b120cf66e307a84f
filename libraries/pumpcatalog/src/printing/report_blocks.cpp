/*
 * Draws the blocks of a report page: search criteria, limits, NPSH available, fluid, corrections
 * and motor. A block gets the pixel position of its top left corner, counts its lines in rows of
 * line_height and returns the rows it used plus a gap, from which the place of the next block can
 * be worked out. Labels come from the language of the selection. The motor block is split in two:
 * Motor_Printer fixes the order of the lines, and Vortano_Motor_Printer supplies the standard,
 * enclosure and sizing lines it calls for.
 */
#include <tdr/pumpcatalog/printing/report_blocks.h>

#include "block_text.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/print_job.h>

using namespace tdr::pump_catalog::printing;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::CPumpCatalog;

namespace {

// Flow and head of a design point in the user's units; zeros beyond the last point.
std::pair<double, double> design_point(const CPumpSelection& selection, int index)
{
    std::pair<double, double> point(0.0, 0.0);
    // A failed lookup resets both numbers, whatever GetPoint left in them, so callers can take a
    // flow of zero as no point.
    if (!selection.get_design_points().GetPoint(index, point)) point = {0.0, 0.0};
    return point;
}

} // namespace

std::string SearchCriteriaPrintable::title() const { return " " + label(language_of(selection.get()), 588) + ":"; }

// The title takes row 0, flow and head share row 1.5, and the optional line in brackets follows at
// 2.5. The result is 3.5 rows without that line and 4.5 with it.
double SearchCriteriaPrintable::print(CPrintJob& job, int, int x, int y)
{
    const Units& units = units_of(*selection);
    const CLanguage& language = language_of(selection.get());
    const HDC dc = job.GetDC();
    {
        // The braces end the life of bold right after the title, before the lines below are
        // measured and drawn.
        bold_text bold(job);
        draw_line(dc, x, y, title());
    }
    double row = 1.5;
    const std::string flow_label = label(language, 339);
    const std::string head_label = label(language, 365);
    const auto point = design_point(*selection, 0);
    const int line_y = row_y(y, job.line_height, row);
    // A flow of zero means that there is no point, so the head is dashed too, whatever it holds.
    if (point.first == 0.0) {
        draw_line(dc, x + 50, line_y, flow_label + ":  ---");
        draw_line(dc, x + job.GetColumnStep(), line_y, head_label + ":  ---");
    } else {
        draw_line(dc, x + 50, line_y,
                  localized(language, format("%s:  %-g %s", flow_label.c_str(), point.first, units.GetUserUnitLabel(FLOW))));
        draw_line(dc, x + job.GetColumnStep(), line_y,
                  localized(language, format("%s:  %-g %s", head_label.c_str(), point.second, units.GetUserUnitLabel(HEAD))));
    }
    // The width of the flow label indents the line in brackets, so that it starts under the flow
    // value.
    const int w = text_width(dc, flow_label + ":  ");
    const int rule = selection->get_dp_to_bep();
    // Other values of the rule print nothing and add no row.
    if (rule == 1 || rule == 2) {
        row += 1;
        draw_line(dc, x + 50 + w, row_y(y, job.line_height, row), "(" + label(language, rule == 1 ? 428 : 581) + ")");
    }
    return row + 2;
}

// Prints one limit in the unit the value is held in, without conversion. row is the last row used
// and is advanced only once the value is known to be set, so a zero leaves no gap. The pattern has
// to take a string, a double and a string, in that order, because those are the arguments passed
// to format.
template <int Type>
void PrintUnitValueLine(const CPumpSelection& selection, UnitValue<Type> (CPumpSelection::*getter)() const,
                        int text_number, const char* pattern, HDC dc, int x, int y, double& row, int line_height,
                        CPrintJob&, const CLanguage& language)
{
    const UnitValue<Type> value = (selection.*getter)();
    if (value.value() == 0.0) return;
    row += 1;
    const std::string text =
        format(pattern, label(language, text_number).c_str(), value.value(), value.label().c_str());
    draw_line(dc, x + 50, row_y(y, line_height, row), localized(language, text));
}

// The template's body stands in this source file, so other files can link only to the types
// instantiated here. A further unit type needs a line of its own.
template void PrintUnitValueLine<PRESSURE>(const CPumpSelection&, UnitValue<PRESSURE> (CPumpSelection::*)() const, int,
                                           const char*, HDC, int, int, double&, int, CPrintJob&, const CLanguage&);
template void PrintUnitValueLine<FLOW>(const CPumpSelection&, UnitValue<FLOW> (CPumpSelection::*)() const, int,
                                       const char*, HDC, int, int, double&, int, CPrintJob&, const CLanguage&);
template void PrintUnitValueLine<POWER>(const CPumpSelection&, UnitValue<POWER> (CPumpSelection::*)() const, int,
                                        const char*, HDC, int, int, double&, int, CPrintJob&, const CLanguage&);
template void PrintUnitValueLine<LENGTH>(const CPumpSelection&, UnitValue<LENGTH> (CPumpSelection::*)() const, int,
                                         const char*, HDC, int, int, double&, int, CPrintJob&, const CLanguage&);
template void PrintUnitValueLine<TEMPERATURE>(const CPumpSelection&, UnitValue<TEMPERATURE> (CPumpSelection::*)() const,
                                              int, const char*, HDC, int, int, double&, int, CPrintJob&,
                                              const CLanguage&);

// The block has no title and lists only the limits that are set. Without any it returns 0 and
// takes no space; three lines fill rows 0 to 2 and return 4.
double PrintLimitsBlock(std::shared_ptr<CPumpSelection> selection, CPrintJob& job, int, int x, int y)
{
    const CPumpSelection& s = *selection;
    const Units& units = units_of(s);
    const CLanguage& language = language_of(&s);
    const HDC dc = job.GetDC();
    const int lh = job.line_height;
    // Starts one above the first row because each line steps down before it draws. The lambda and
    // PrintUnitValueLine share this counter, which keeps their lines in one sequence.
    double row = -1;
    auto line = [&](const std::string& text) {
        row += 1;
        draw_line(dc, x + 50, row_y(y, lh, row), localized(language, text));
    };
    // Tested for presence rather than for zero, so a percentage that is set to 0 still prints,
    // unlike the limits below.
    if (const auto near_miss = s.get_near_miss_percent())
        line(format("%s:  %g %s", label(language, 469).c_str(), *near_miss, label(language, 517).c_str()));
    // The lower end alone decides whether the range prints: 70 and 120 give "70% - 120%", while a
    // lower end of 0 counts as not set.
    if (s.get_poa_from_percent() != 0.0)
        line(format("%s:  %g%% - %g%% %s", label(language, 530).c_str(), s.get_poa_from_percent(),
                    s.get_poa_to_percent(), label(language, 240).c_str()));
    // Index 1 is the second design point; design_point gives zeros when there is none.
    const auto secondary = design_point(s, 1);
    if (secondary.first != 0.0)
        line(format("%s:  %g %s, %g %s", label(language, 591).c_str(), secondary.first, units.GetUserUnitLabel(FLOW),
                    secondary.second, units.GetUserUnitLabel(HEAD)));
    PrintUnitValueLine<TEMPERATURE>(s, &CPumpSelection::get_max_temperature, 451, "%s:  %g %s", dc, x, y, row, lh, job, language);
    PrintUnitValueLine<PRESSURE>(s, &CPumpSelection::get_max_suction_pressure, 450, "%s:  %g %s g", dc, x, y, row, lh, job, language);
    PrintUnitValueLine<PRESSURE>(s, &CPumpSelection::get_max_air_pressure, 442, "%s:  %g %s g", dc, x, y, row, lh, job, language);
    PrintUnitValueLine<FLOW>(s, &CPumpSelection::get_max_air_consumption, 441, "%s:  %g %s", dc, x, y, row, lh, job, language);
    PrintUnitValueLine<LENGTH>(s, &CPumpSelection::get_max_sphere_size, 448, "%s:  %g %s", dc, x, y, row, lh, job, language);
    PrintUnitValueLine<POWER>(s, &CPumpSelection::get_max_power, 446, "%s:  %g %s", dc, x, y, row, lh, job, language);
    // The unit system changes only the symbol in brackets; the number is printed as stored.
    if (s.get_max_suction_specific_speed() != 0.0)
        line(format("%s:  %g (%s)", label(language, 449).c_str(), s.get_max_suction_specific_speed(),
                    units.IsUS() ? "Nss" : "S"));
    if (s.get_min_trim_percent() != 0.0)
        line(format("%s:  %g %s", label(language, 456).c_str(), s.get_min_trim_percent(), label(language, 518).c_str()));
    if (s.get_min_head_rise_percent() != 0.0)
        line(format("%s:  %g %s", label(language, 455).c_str(), s.get_min_head_rise_percent(),
                    label(language, 519).c_str()));
    return row < 0 ? 0.0 : row + 2;
}

// Takes one line and returns 2 rows whether or not a value is set. The line starts at x itself,
// not 50 pixels in as in the other blocks' left columns.
double PrintNpshAvailable(std::shared_ptr<CPumpSelection> selection, CPrintJob& job, int, int x, int y)
{
    const Units& units = units_of(*selection);
    const CLanguage& language = language_of(selection.get());
    const std::string name = label(language, 501);
    const auto& npsh = selection->get_npsh_available();
    std::string text;
    if (npsh.get_npsha().value() == 0.0) {
        text = name + ":  ---";
    } else {
        // Unlike the limits, this value is converted from its own unit to the user's.
        const double value = units.ConvertToUser(NPSH, npsh.get_npsha().value(), npsh.get_npsha().unit());
        text = format("%s:  %g %s", name.c_str(), value, units.GetUserUnitLabel(NPSH));
        // A margin ratio of 1 or less asks for no extra margin and is left out of the text.
        if (npsh.get_margin_ratio() > 1) text += format(" (%s: %g)", label(language, 439).c_str(), npsh.get_margin_ratio());
        text = localized(language, text);
    }
    draw_line(job.GetDC(), x, y, text);
    return 2;
}

// pump and catalog may be null, selection may not. With a short name and no viscosity correction
// the last line is on row 3.5 and the result is 5.5. The air-operated form is one row shorter,
// since it leaves out temperature, density, vapour pressure and atmosphere.
double PrintFluidBlock(std::shared_ptr<CPumpSelection> selection, std::shared_ptr<CPumpCatalog> catalog,
                       CPrintJob& job, int, int x, int y, std::shared_ptr<CPump> pump,
                       tdr::pump_catalog::calcs::configured_hydraulics hydraulics)
{
    const Units& units = units_of(*selection);
    const CLanguage& language = language_of(selection.get());
    const HDC dc = job.GetDC();
    const int lh = job.line_height;
    const int step = job.GetColumnStep();
    draw_title(job, x, y, language, 341);
    double row = 1.5;
    // Draws in the current row without advancing it, so two calls one after the other fill both
    // columns.
    auto at = [&](int column_x, const std::string& text) { draw_line(dc, column_x, row_y(y, lh, row), text); };
    const std::shared_ptr<CFluid> fluid = selection->get_fluid();
    if (!fluid) {
        // A record without a fluid has nothing more to show here.
        at(x + 50, "---");
        return row + 2;
    }
    // The catalog's flag decides when there is no pump, and it also counts for a pump of another
    // type.
    const bool air_operated = (pump && pump->is_pump_type('A')) || (catalog && catalog->aodd_catalog);
    const std::string name = fluid->GetName();
    const UnitValue<TEMPERATURE> temperature = fluid->GetTemperature();
    const std::string temperature_text =
        format("%g", units.ConvertToUser(TEMPERATURE, temperature.value(), temperature.unit()));
    at(x + 50, name);
    // The name starts 50 pixels in and the temperature at step. With step = 1000, a name 950
    // pixels wide reaches the second column, so the temperature moves down a row.
    if (text_width(dc, name) >= step - 50) row += 1;
    if (!air_operated)
        at(x + step, localized(language, format("%s: %s %s", label(language, 642).c_str(), temperature_text.c_str(),
                                                units.GetUserUnitLabel(TEMPERATURE))));
    row += 1;
    const UnitValue<VISCOSITY> viscosity = fluid->GetViscosity();
    const double centipoise = viscosity.value_in(0);
    if (air_operated) {
        at(x + 50, localized(language, format("%s:  %-1.6g cP", label(language, 691).c_str(), centipoise)));
    } else {
        const UnitValue<DENSITY> density = fluid->GetDensity();
        const int density_unit = units.GetUserUnit(DENSITY);
        // Density unit 2 is printed as specific gravity: another label, no unit text and, for
        // liquids, three significant digits instead of four.
        const bool specific_gravity = density_unit == 2;
        double density_value = units.ConvertToUser(DENSITY, density.value(), density.unit(), fluid.get());
        // Only liquids are rounded, for example 998.23 to 998.2; other states go straight to the
        // format, which keeps up to six digits.
        if (fluid->GetState() == Liquid || fluid->GetState() == User_Liquid)
            density_value = RoundToSignificantDigits(density_value, specific_gravity ? 3 : 4);
        const std::string density_unit_text = specific_gravity ? "" : std::string(" ") + units.GetUserUnitLabel(DENSITY);
        at(x + 50, localized(language, format("%s:  %-1.6g%s", label(language, specific_gravity ? 599 : 285).c_str(),
                                              density_value, density_unit_text.c_str())));
        const UnitValue<PRESSURE> vapour = fluid->GetVaporPressure();
        at(x + step, localized(language, format("%s:  %-1.4g %s a", label(language, 684).c_str(),
                                                units.ConvertToUser(PRESSURE, vapour.value(), vapour.unit(), fluid.get()),
                                                units.GetUserUnitLabel(PRESSURE))));
        row += 1;
        at(x + 50, localized(language, format("%s:  %-1.4g cP", label(language, 691).c_str(), centipoise)));
        // Every unit set starts without an atmosphere of its own; the user's is the stored one.
        at(x + step, localized(language, format("%s:  %g %s a", label(language, 209).c_str(),
                                                units.GetAtmosphericPressure(units.GetUserUnit(PRESSURE), true),
                                                units.GetUserUnitLabel(PRESSURE))));
    }
    // The correction line needs a pump as well as a fluid viscous enough to call for it; without
    // either the block ends here.
    if (pump && tdr::pump_catalog::calcs::viscosity_correction_required(viscosity, air_operated)) {
        row += 1.5;
        const auto& factors = hydraulics.viscosity_corrections;
        // A factor that is not set prints as 1.000, which means no change.
        const double flow = factors.flow_factor.value_or(1.0);
        const double head = factors.head_factor.value_or(1.0);
        const double efficiency = factors.efficiency_factor.value_or(1.0);
        const std::string flow_label = label(language, 339);
        if (!pump->is_pump_type('A')) {
            at(x + 50, localized(language, format("%s:  %s x %1.3f / %s x %1.3f / %s x %1.3f", label(language, 696).c_str(),
                                                  flow_label.c_str(), flow, label(language, 366).c_str(), head,
                                                  label(language, 299).c_str(), efficiency)));
        } else {
            // Type 'A' pumps show the flow factor alone, moved to the second column.
            at(x + 50, label(language, 696) + ":");
            at(x + step, localized(language, format("%s x %1.3f", flow_label.c_str(), flow)));
        }
    }
    return row + 2;
}

// hydraulics may be null, which only drops the closing note tied to the minimum flow. The heading
// is drawn even when there are no corrections, and the result is then 3.5 rows.
double PrintCorrectionsBlock(std::shared_ptr<CPumpSelection> selection, CPrintJob& job, int char_width, int x, int y,
                             const tdr::pump_catalog::calcs::configured_hydraulics* hydraulics)
{
    const Units& units = units_of(*selection);
    const CLanguage& language = language_of(selection.get());
    const HDC dc = job.GetDC();
    const int lh = job.line_height;
    const auto& corrections = selection->get_corrections();
    draw_title(job, x, y, language, 279);
    double row = 1.5;
    const int text_left = x + 50;
    const int text_right = x + 50 + 70 * char_width;
    auto wrapped = [&](const std::string& text) {
        // The result of DrawWrappedText is added to the row, so a note that wraps pushes the rest
        // of the block down.
        row += DrawWrappedText(dc, text_left, text_right, static_cast<float>(row_y(y, lh, row)), lh, text);
    };
    if (!corrections.note.empty()) wrapped(corrections.note);
    // This line uses the current row without advancing it; the factor line and the closing note
    // each step down before they draw.
    if (corrections.power_addend.value() != 0.0)
        draw_line(dc, text_left, row_y(y, lh, row),
                  localized(language, format("%s:  %g %s", label(language, 202).c_str(), corrections.power_addend.value(),
                                             units.GetUserUnitLabel(POWER))));
    const struct {
        double factor;
        int label;
    } factors[] = {{corrections.flo_factor, 339},
                   {corrections.head_factor, 366},
                   {corrections.eff_factor, 299},
                   {corrections.NPSHr_factor, 502}};
    std::string line;
    // A factor of 1 changes nothing and is skipped. With flow 0.95, head 1.1 and the others at 1
    // the line holds two entries; with all four at 1 it stays empty and takes no row.
    for (const auto& f : factors)
        if (f.factor != 1.0) line += format("%s x %1.4g  ", label(language, f.label).c_str(), f.factor);
    if (!line.empty()) {
        row += 1;
        draw_line(dc, text_left, row_y(y, lh, row), localized(language, label(language, 319) + ":  " + line));
    }
    if (hydraulics != nullptr && hydraulics->get_min_flow().value() != 0.0) {
        row += 1;
        std::string note = language.GetStdString(269);
        // The text is cut to 199 bytes before it is wrapped.
        if (note.size() > 199) note.resize(199);
        wrapped(note);
    }
    return row + 2;
}

// Draws on the given row and returns the next one, so calls can be chained. An empty value is
// shown as dashes.
double print_label_value_line(int x, int y, HDC dc, const CLanguage& language, double row, int line_height,
                              const std::string& value, int label_number)
{
    draw_line(dc, x, row_y(y, line_height, row), language.GetStdString(label_number) + ":  " + (value.empty() ? "---" : value));
    return row + 1;
}

// A motor table in the catalog is required in any case. A pump can only rule motor data out
// through its flag, so a null pump is accepted.
bool Motor_Printer::has_motor_data(const CPumpCatalog& catalog, const CPump* pump) const
{
    return catalog.get_motor_table() != nullptr && !(pump != nullptr && pump->get_pump_flags().no_motor_sizing);
}

void Motor_Printer::print_title(CPrintJob& job, int x, int y, const CLanguage& language)
{
    draw_title(job, x, y, language, 461);
}

double Motor_Printer::print(CPrintJob& job, int, int x, int y, const CPump* pump, const CPumpCatalog& catalog,
                            const CLanguage& language, const Units& units, const Motor& motor, int method)
{
    print_title(job, x, y, language);
    return print_lines(job, y, pump, catalog, language, units, motor, method, 1.5, x + job.GetLineGap(),
                       x + job.GetColumnStep());
}

// Draws two columns from the same starting row: power, speed and frame at x2, then standard,
// enclosure and sizing at x1. Without a pump the right column is left out and the left one keeps
// its place.
double Motor_Printer::print_lines(CPrintJob& job, int y, const CPump* pump, const CPumpCatalog& catalog,
                                  const CLanguage& language, const Units& units, const Motor& motor, int method,
                                  double row, int x1, int x2)
{
    const HDC dc = job.GetDC();
    const int lh = job.line_height;
    // Without motor data a single line of explanation replaces both columns, and the block shrinks
    // to that line plus the gap.
    if (!has_motor_data(catalog, pump)) {
        print_motor_note(dc, x1, y, row, lh, language, catalog, pump);
        return row + 2;
    }
    if (pump != nullptr) {
        row = print_power_line(dc, x2, y, row, lh, language, units, motor);
        row = print_speed_line(dc, x2, y, row, lh, language, catalog, motor);
        row = print_frame_line(dc, x2, y, row, lh, language, motor);
        // Goes back to the first row for the left column. From 1.5, power and speed move the row
        // to 3.5, the frame line returns it unchanged, and 3.5 - 2 is 1.5 again. A line added on
        // the right has to change this 2.
        row -= 2;
    }
    row = print_standard_line(x1, y, dc, language, row, lh, motor.get_standard());
    row = print_enclosure_line(x1, y, dc, language, row, lh, motor.get_enclosure());
    // Whether the motor comes from a fixed list is read from the type of the selector; no options
    // or no selector means that it does not.
    const bool fixed_list = options != nullptr && options->motor_selector &&
                            dynamic_cast<const tdr::pump_catalog::motors::fixed_motor_selector_factory*>(
                                options->motor_selector.get()) != nullptr;
    // The sizing line returns the row it was drawn on, 4.5 when the columns start at 1.5, which
    // makes the result 6.5.
    return print_sizing_line(x1, y, pump, fixed_list, dc, language, row, lh, method) + 2;
}

double Motor_Printer::print_power_line(HDC dc, int x, int y, double row, int line_height, const CLanguage& language,
                                       const Units& units, const Motor& motor)
{
    std::string text = "  ---";
    // A motor speed of 0 stands for no motor, here and in the speed and frame lines.
    if (motor.get_speed() != 0) {
        const auto power = motor.get_power(units.current_unit<POWER>() == 1);
        text = format("%s:  %g %s", label(language, 465).c_str(), power.value(), power.unit().symbol().c_str());
    }
    draw_line(dc, x, row_y(y, line_height, row), localized(language, text));
    return row + 1;
}

double Motor_Printer::print_speed_line(HDC dc, int x, int y, double row, int line_height, const CLanguage& language,
                                       const CPumpCatalog& catalog, const Motor& motor)
{
    const std::string name = label(language, 609);
    std::string text = name + ":  ---";
    if (motor.get_speed() != 0) {
        if (catalog.speed_as_hz()) {
            // The precision counts significant digits, so it drops by one below 10: 3500 rpm
            // prints as 58.33 and 580 rpm as 9.67.
            const double hz = motor.get_speed() / 60.0;
            text = format("%s:  %.*g %s", name.c_str(), hz >= 10 ? 4 : 3, hz, label(language, 704).c_str());
        } else {
            text = format("%s:  %u %s", name.c_str(), static_cast<unsigned>(motor.get_speed()), label(language, 582).c_str());
        }
    }
    draw_line(dc, x, row_y(y, line_height, row), text);
    return row + 1;
}

double Motor_Printer::print_frame_line(HDC dc, int x, int y, double row, int line_height, const CLanguage& language,
                                       const Motor& motor)
{
    const std::string name = label(language, 348);
    draw_line(dc, x, row_y(y, line_height, row),
              motor.get_speed() == 0 ? name + ":  ---" : name + ":  " + motor.get_frame());
    // Returns the row it drew on, not the next one as the power and speed lines do; print_lines
    // counts on that when it goes back to the first row.
    return row;
}

void Motor_Printer::print_motor_note(HDC dc, int x, int y, double row, int line_height, const CLanguage& language,
                                     const CPumpCatalog& catalog, const CPump* pump)
{
    // The catalog's own message wins. Otherwise a standard text names the pump's company, then the
    // catalog's vendor, then the plain word, whichever is first not empty. With neither message
    // nor pump the line stays blank.
    std::string note = catalog.motor_msg;
    if (note.empty() && pump != nullptr) {
        std::string maker = pump->props.company;
        if (maker.empty()) maker = catalog.get_catalog_vendor();
        if (maker.empty()) maker = "manufacturer";
        note = substituted(language.GetStdString(208), maker);
    }
    draw_line(dc, x, row_y(y, line_height, row), note);
}

// Steps down before drawing and returns the row drawn on, the reverse of print_label_value_line,
// so a blank row separates it from the enclosure line.
double Vortano_Motor_Printer::print_sizing_line(int x, int y, const CPump* pump, bool fixed_list, HDC dc,
                                                const CLanguage& language, double row, int line_height, int method)
{
    row += 1;
    int value = 464;
    // A fixed list takes precedence over the method, but only with a pump. Methods other than 0, 1
    // and 2 keep the initial label.
    if (pump != nullptr && fixed_list)
        value = 604;
    else if (method == 0)
        value = 489;
    else if (method == 1)
        value = 288;
    else if (method == 2)
        value = 463;
    draw_line(dc, x, row_y(y, line_height, row), label(language, 605) + ":  " + label(language, value));
    return row;
}

double Vortano_Motor_Printer::print_standard_line(int x, int y, HDC dc, const CLanguage& language, double row,
                                                  int line_height, const std::string& value)
{
    return print_label_value_line(x, y, dc, language, row, line_height, value, 613);
}

double Vortano_Motor_Printer::print_enclosure_line(int x, int y, HDC dc, const CLanguage& language, double row,
                                                   int line_height, const std::string& value)
{
    return print_label_value_line(x, y, dc, language, row, line_height, value, 305);
}

// selection and catalog must not be null, while pump and options may be. The printer keeps using
// options during print, so they have to live until this call returns.
double PrintMotorBlock(std::shared_ptr<CPumpSelection> selection, std::shared_ptr<CPumpCatalog> catalog, CPrintJob& job,
                       int char_width, int x, int y, std::shared_ptr<CPump> pump, Motor motor,
                       const tdr::pump_catalog::configuration::options* options)
{
    const CLanguage& language = language_of(selection.get());
    const Units& units = units_of(*selection);
    Vortano_Motor_Printer printer(options);
    // A motor selector in the options decides the sizing method; the selection's own setting
    // counts only when there is none.
    const int method = options != nullptr && options->motor_selector ? options->motor_selector->motor_method()
                                                                     : selection->get_motor_sizing_method();
    return printer.print(job, char_width, x, y, pump.get(), *catalog, language, units, motor, method);
}
