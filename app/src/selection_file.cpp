/*
 * Writes the selection list to a text file of tab-separated lines and reads it back. Saving puts
 * fourteen fixed lines first (header, report, units, speeds, three of pump types, fluid,
 * corrections, guides, criteria, curves, loads, costs) and then one block per stored result.
 * Loading walks the same text three times: the header opens the catalog, the next pass takes the
 * loads, motor choice and costs, and the last takes the criteria and results, which need both. The
 * functions work on the shared program state, so their order matters: units come before the values
 * given in them, and curves before the loads are tied to them. Each writer has a reader that must
 * keep the same field order, and version tests in the readers cover the shorter lines of older
 * files.
 */
#include "selection_file.h"

#include "catalog_browsing.h"
#include "program.h"
#include "selection_file_blocks.h"
#include "selection_file_text.h"
#include "selection_list.h"
#include "tool_window.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/headcalculator.h>
#include <tdr/pumpcatalog/motors/motor_list.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/file_names.h>
#include <tdr/utility/files.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/text_utils.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

namespace ids = tdr::datatables::unit_ids;
namespace sft = selection_file_text;
using sft::field;
using sft::field_reader;
using sft::text_of;
using tdr::pump_catalog::calcs::resistance_curve;

namespace {

constexpr int CATALOGS_FOLDER = 5;
constexpr int CUSTOM_FLOW_UNIT = 41;
// These limits are part of the file format, since writer and reader both count fields by them: 5
// curves of 5 points at 2 numbers fill the first 50 fields of the curves line, and 3 lines of 17
// types hold at most 51. Changing one shifts whatever follows it in files already saved.
constexpr int SYSTEM_CURVES = 5;
constexpr int CURVE_POINTS = 5;
constexpr int MAX_LOADS = 5;
constexpr int TYPES_PER_LINE = 17;
constexpr int MAX_SPEEDS = 24;
constexpr int USER_LIQUID = 3;
// Far beyond any list a user keeps; a bigger file is no selection file.
constexpr std::uint32_t MAX_FILE_SIZE = 256u * 1024u * 1024u;

const int TEXT_SAVING_LIST = 585;
const int MSG_OLD_VERSION = 506;
const int MSG_NOT_A_CATALOG = 505;
const int MSG_CONVERTED_CATALOG_MISSING = 268;
const int MSG_CATALOG_MISSING = 361;
const int MSG_OTHER_CATALOG_VERSION = 486;

// Converts from the system's ANSI code page in two calls, the first only to measure. The length is
// passed explicitly, so no terminating null is counted or written. Empty text returns early
// because MultiByteToWideChar treats a length of 0 as an error.
std::wstring wide(const std::string& text)
{
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], length);
    return out;
}

// Compares only the last characters, so the tail needs no dot and "a.pmp" matches "PMP". The
// length test keeps the iterator from starting before the text, and the casts keep characters
// above 127 from reaching toupper as negative values.
bool ends_with_no_case(const std::string& text, const char* tail)
{
    const std::size_t n = std::char_traits<char>::length(tail);
    if (text.size() < n) return false;
    return std::equal(text.end() - static_cast<std::ptrdiff_t>(n), text.end(), tail, [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

// "C:\..." and nothing else: no share, no device, no path relative to a folder nobody chose.
bool is_local_absolute_path(const std::string& path)
{
    // More than three characters means that "C:\" alone is refused and "C:\a" is the shortest path
    // accepted. Either slash may follow the colon, but a doubled backslash anywhere refuses the
    // path.
    return path.size() > 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '\\' || path[2] == '/') && path.find("\\\\") == std::string::npos;
}

// A folder of that name counts as no file.
bool file_exists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A value that is 0 stays 0 ("not given"), whatever its unit.
template <int Type>
double in_unit(const UnitValue<Type>& value, int unit)
{
    // This matters most for temperatures, whose scales have different zero points: 0 °F would turn
    // into about -17.8 °C and read back as a limit the user had set.
    return value.value() == 0.0 ? 0.0 : value.value_in(unit);
}

int user_unit(int type) { return program().units->GetUserUnit(type); }

// Without an open catalog the answer is false, so such a list is written and read in the form for
// other pumps.
bool air_catalog() { return program().catalog && program().catalog->has_air_pressure_pumps(); }

std::string date_today()
{
    char text[128] = "";
    GetLanguage().FormatDate(text, sizeof text, DATE_SHORTDATE);
    return text;
}

// --- writing ---

std::string header_line()
{
    const ProgramState& state = program();
    const auto* catalog = state.catalog.get();
    const std::string vendor = field(catalog ? catalog->get_catalog_vendor() : std::string());
    const std::string version = field(catalog ? catalog->get_catalog_version() : std::string());
    std::string file = catalog ? catalog->get_file_name() : std::string();
    if (catalog && catalog->get_file_format() != 1 && !catalog->catalog_path.empty()) file = catalog->catalog_path;
    // Building the line also sets the date in the shared state, so the date in memory is the one
    // the file gets.
    selection_file().file_date = date_today();
    std::string line = FormatGeneral(state.version_number) + '\t' + field(selection_file().file_date) + '\t' + vendor + '\t';
    if (file.empty()) return line + ".\t" + version + "\t.\r\n";
    return line + field(file) + '\t' + version + '\t' + (air_catalog() ? "A" : ".") + "\t.\r\n";
}

// The additional information as line 2 holds it: every CR and every LF a "|".
std::string stored_information(std::string text)
{
    // A CR LF pair thus becomes "||", which RestoreLineBreaks turns back into a line break. A lone
    // CR or LF becomes a single "|" and stays one after reading: "a\nb" comes back as "a|b".
    std::replace(text.begin(), text.end(), '\r', '|');
    std::replace(text.begin(), text.end(), '\n', '|');
    return text;
}

// The report header as the report dialog last left it.
std::string report_line()
{
    // The information goes into field 4, counted from 0. Field 2 is always written as ".", because
    // read_report_line still takes information from there and would join the two texts.
    const CPumpReport& job = print_job();
    const std::string info = stored_information(job.additional_information);
    return field(job.company) + '\t' + field(job.name) + "\t.\t" + field(selection_file().description) + '\t' +
           field(info) + "\t.\r\n";
}

char pressure_letter(int unit)
{
    // ReadUnitsLine knows these three letters only. The "." for another unit changes nothing
    // there, so the pressure unit of the file's unit system stays in force.
    switch (unit) {
    case 0: return 'P';
    case 1: return 'K';
    case 2: return 'B';
    default: return '.';
    }
}

char temperature_letter(int unit)
{
    // The unit number is the index into the table, so its order must agree with the letters
    // ReadUnitsLine maps back, where R is unit 1. A number outside 0 to 3 is written as F.
    static const char letters[] = {'F', 'R', 'C', 'K'};
    return unit >= 0 && unit < 4 ? letters[unit] : 'F';
}

std::string units_line()
{
    // Field 3, counted from 0, is the size of one user flow unit in US gpm, about 15.85 for litres
    // per second. It lets a reader that does not know the label in field 2 rebuild the unit as a
    // custom one. Field 4 stays "." because an "H" there makes ReadUnitsLine convert the prices of
    // older files.
    const Units& units = *program().units;
    const int flow = units.GetUserUnit(FLOW);
    const char* flow_label = units.GetUserUnitLabel(FLOW);
    const char* head_label = units.GetUserUnitLabel(HEAD);
    return std::string(1, units.IsUS() ? 'U' : 'M') + "\t.\t" + field(flow_label ? flow_label : "") + '\t' +
           sft::exact(units.Convert(FLOW, 1.0, flow, ids::us_gpm)) + "\t.\t" +
           pressure_letter(units.GetUserUnit(PRESSURE)) + '\t' + temperature_letter(units.GetUserUnit(TEMPERATURE)) +
           '\t' + field(head_label ? head_label : "") + "\t.\r\n";
}

// The speeds and the pump types a file can hold: the current catalog's, the types up to the
// three lines' worth.
std::vector<std::uint16_t> stored_speeds()
{
    const ProgramState& state = program();
    return state.catalog ? state.catalog->get_speeds() : std::vector<std::uint16_t>();
}

std::vector<std::string> stored_types()
{
    // The list is cut to 51 before the empty names go, because types_lines places types by their
    // position in the catalog's full list, empty names included. The other order could offer a
    // type on reading that saving has no place for.
    const ProgramState& state = program();
    std::vector<std::string> types = state.catalog ? state.catalog->get_pump_types() : std::vector<std::string>();
    if (types.size() > 3 * TYPES_PER_LINE) types.resize(3 * TYPES_PER_LINE);
    types.erase(std::remove(types.begin(), types.end(), std::string()), types.end());
    return types;
}

std::string speeds_line()
{
    // Only selected speeds are written, each followed by a tab, and the "." closes the list.
    // Reading stops at that ".", so a line with nothing but "." means that no speed is selected.
    const ProgramState& state = program();
    std::string line;
    for (const auto speed : stored_speeds())
        if (state.criteria->has_speed(speed)) line += std::to_string(speed) + '\t';
    return line + ".\r\n";
}

std::string types_lines()
{
    const ProgramState& state = program();
    const std::vector<std::string> types = state.catalog ? state.catalog->get_pump_types() : std::vector<std::string>();
    std::string lines;
    // Three lines come out even when no type is selected, since the reader counts lines. A type's
    // line follows from its catalog position, not from how many are selected: position 20 lands on
    // the second line, which covers 17 to 33.
    for (std::size_t part = 0; part < 3; ++part) {
        for (std::size_t i = part * TYPES_PER_LINE; i < (part + 1) * TYPES_PER_LINE && i < types.size(); ++i)
            if (!types[i].empty() && state.criteria->has_pump_type(types[i])) lines += field(types[i]) + '\t';
        lines += ".\r\n";
    }
    return lines;
}

std::string fluid_line()
{
    const ProgramState& state = program();
    const CFluid& fluid = *state.fluid;
    const Units& units = *state.units;
    const auto& npsh = state.criteria->get_npsh_available();
    const int pressure = units.GetUserUnit(PRESSURE);
    // read_fluid_line takes these numbers in this order. Temperature, pressures and NPSHa are in
    // the user's units, which the units line has already named by then, while density follows the
    // unit system and viscosity is in centipoise. An NPSHa of 0 is written without conversion, so
    // "not given" survives.
    const std::array<double, 8> values = {
        fluid.GetTemperature().value_in(units.GetUserUnit(TEMPERATURE)),
        fluid.GetSpecificGravity(),
        fluid.GetDensity().value_in(units.IsUS() ? ids::lb_per_ft3 : ids::kg_per_m3),
        fluid.GetViscosity().value_in(ids::centipoise),
        npsh.get_npsha().value() == 0.0 ? 0.0 : npsh.get_npsha().value_in_fluid(units.GetUserUnit(NPSH), &fluid),
        fluid.GetVaporPressure().value_in(pressure),
        units.GetAtmosphericPressure(pressure, true),
        npsh.get_margin_ratio()};
    std::string line = field(fluid.GetName());
    for (const double v : values) line += '\t' + sft::exact(v);
    return line + "\t.\r\n";
}

std::string corrections_line()
{
    const auto& c = program().criteria->get_corrections();
    // ReadCorrectionsLine takes a field starting with "." as no note, so a leading dot is written
    // as %2E: ".5 bar added" is stored with "%2E5 bar" at its start. The power addend next to it
    // is in the user's power unit.
    std::string note = field(c.note);
    // A note that begins with "." reads as no note.
    if (!c.note.empty() && c.note[0] == '.' && c.note != ".") note = "%2E" + note.substr(1);
    return sft::exact(c.flo_factor) + '\t' + sft::exact(c.head_factor) + '\t' + sft::exact(c.eff_factor) + '\t' +
           sft::exact(c.NPSHr_factor) + '\t' + sft::exact(in_unit(c.power_addend, user_unit(POWER))) + '\t' + note +
           "\t.\t.\r\n";
}

std::string guides_line()
{
    const auto& guides = program().criteria->get_design_guides();
    std::string line;
    // The file has its own order of guides, and read_guides_line holds the same sequence to undo
    // it. The two lists must change together.
    for (const int i : {2, 3, 0, 1, 4}) line += std::to_string(guides[static_cast<std::size_t>(i)].GetPercent()) + '\t';
    return line + ".\r\n";
}

std::string criteria_line(int results)
{
    // The first field is the number of result blocks that follow, so the caller must have built
    // the blocks before it asks for this line.
    const ProgramState& state = program();
    const CPumpSelection& c = *state.criteria;
    const bool us = state.units->IsUS();
    tdr::pump_catalog::search::design_point_list::point secondary{0.0, 0.0};
    c.get_design_points().GetPoint(1, secondary);
    const int length = us ? ids::inch : ids::millimetre;
    std::string line = std::to_string(results) + '\t' + sft::exact(c.get_design_flow_value()) + '\t' +
                       sft::exact(c.get_design_head_value()) + '\t' + std::to_string(c.get_dp_to_bep()) + '\t' +
                       sft::exact(c.get_near_miss_percent().value_or(0.0)) + '\t' + std::to_string(c.get_sort_column());
    // read_criteria_line addresses these thirteen values by index: 0 to 5 are the advanced
    // criteria, 6 to 10 the limits, 11 and 12 the air figures, with the sphere size at 7 serving
    // both kinds of catalog. A new value in the middle would move the later ones.
    for (const double v :
         {c.get_poa_from_percent(), c.get_poa_to_percent(), secondary.first, secondary.second, c.get_min_trim_percent(),
          c.get_min_head_rise_percent(), in_unit(c.get_max_power(), user_unit(POWER)),
          in_unit(c.get_max_sphere_size(), length), in_unit(c.get_max_temperature(), user_unit(TEMPERATURE)),
          in_unit(c.get_max_suction_pressure(), user_unit(PRESSURE)), c.get_max_suction_specific_speed(),
          in_unit(c.get_max_air_pressure(), user_unit(PRESSURE)),
          in_unit(c.get_max_air_consumption(), us ? 19 : ids::standard_m3_per_minute)})
        line += '\t' + sft::exact(v);
    return line + "\t.\r\n";
}

std::string curves_line()
{
    const ProgramState& state = program();
    const auto& curves = state.criteria->get_resistance_curves();
    std::string line;
    // Missing curves and points are filled with zeros so that the markers flag always sits after
    // exactly 50 numbers. Only the first five points of a curve are written.
    for (std::size_t k = 0; k < SYSTEM_CURVES; ++k) {
        if (k >= curves.size()) {
            for (int p = 0; p < CURVE_POINTS; ++p) line += "0.0\t0.0\t";
            continue;
        }
        const std::vector<Point> points = curves[k].GetControlPoints();
        for (std::size_t p = 0; p < CURVE_POINTS; ++p)
            line += p < points.size() ? sft::exact(points[p].x) + '\t' + sft::exact(points[p].y) + '\t' : "0\t0\t";
    }
    // One flag stands for the whole list: it is taken from the first curve, and reading applies it
    // to all of them.
    line += (!curves.empty() && curves.front().GetMarkers()) ? "1\t" : "0\t";
    // The test uses the same version number that header_line writes, so the reader's own test for
    // 10.6 finds these three fields exactly when they are there. The static head carries its unit
    // number and does not depend on the user's head unit.
    if (state.version_number >= 10.6) {
        const auto& head = state.criteria->get_static_head();
        line += sft::exact(head.value()) + '\t' + std::to_string(head.unit()) + '\t' +
                (state.criteria->get_auto_system_curve() ? "1" : "0") + '\t';
    }
    return line + ".\r\n";
}

std::string loads_line()
{
    ProgramState& state = program();
    CLifeCycleCost& cost = *state.life_cycle_cost;
    const tdr::pump_catalog::configuration::options no_options;
    // The cost model is tied to the current criteria before its loads are read from it.
    cost.set_selection(nullptr, state.criteria, &no_options);
    const auto& curves = state.criteria->get_resistance_curves();
    std::string line;
    for (std::size_t k = 0; k < MAX_LOADS; ++k) {
        const CEnergyLoad* load = cost.get_load(k);
        // The first load without flow ends the list with a ".". Five full loads have no such mark:
        // the reader stops counting at five and finds the motor standard next.
        if (load == nullptr || load->flow == 0.0) {
            line += ".\t";
            break;
        }
        // The load's curve is found by its points, not by its address. When several curves have
        // the same points the last one counts, so equal curves at 1 and 3 give 3. A load without a
        // curve, or with one not in the list, is written as 0.
        int curve = 0;
        if (const auto own = load->get_resistance_curve())
            for (std::size_t i = 0; i < curves.size(); ++i)
                if (curves[i].HasSamePoints(*own)) curve = static_cast<int>(i);
        line += sft::exact(load->flow) + '\t' + sft::exact(load->hours) + '\t' + sft::exact(load->cost_per_kwh) + '\t' +
                std::to_string(curve) + '\t';
    }
    const auto list = state.criteria->get_catalog_list();
    const bool named = list && state.catalog && state.catalog->get_motor_table();
    line += field(named ? list->standard() : std::string()) + '\t' + field(named ? list->enclosure() : std::string()) +
            '\t' + std::to_string(state.criteria->get_motor_sizing_method()) + '\t';
    return line + ".\r\n";
}

std::string costs_line()
{
    const CLifeCycleCost& c = *program().life_cycle_cost;
    std::string line;
    // The order of these eleven figures is repeated as a list of pointers in read_loads_and_costs.
    // Unlike the other lines of the fixed part, this one has no closing ".".
    for (const double v : {c.term_years, c.interest_rate, c.inflation_rate, c.initial_investment, c.installation,
                           c.decommissioning, c.other_one_time, c.maintenance, c.operating, c.downtime, c.other_annual})
        line += (line.empty() ? "" : "\t") + sft::exact(v);
    return line + "\r\n";
}

// --- reading ---

struct pass_two {
    // Curve numbers as the file gives them, held here because the loads are read a pass before the
    // curves they refer to. read_curves_line turns them into curves.
    std::array<int, MAX_LOADS> curve_of_load{};
    // How many loads were taken into the cost model. They fill the places from 0 without gaps, so
    // read_curves_line can count up to this number.
    int loads = 0;
    // The motor choice stands on the loads line near the end of the fixed part, but
    // reset_for_reading needs it before the criteria are filled.
    std::string motor_standard;
    std::string motor_enclosure;
    int motor_sizing = 0;
};

// Leaves the last of the lines in `line`, so a count of 13 passes over twelve and yields the
// thirteenth. False when the text ends sooner.
bool read_lines(sft::line_cursor& lines, int count, std::string& line)
{
    for (int i = 0; i < count; ++i)
        if (!lines.required(line)) return false;
    return true;
}

bool read_loads_and_costs(const std::string& data, double version, pass_two& out)
{
    ProgramState& state = program();
    sft::line_cursor lines(data);
    std::string line;
    if (!read_lines(lines, 13, line)) return false;
    field_reader f(line);
    bool no_flow = false;
    for (int k = 0; k < MAX_LOADS; ++k) {
        const std::string& first = f.next();
        if (first == "." || first.empty()) break;
        CEnergyLoad load;
        load.flow = field_reader::to_double(first);
        load.hours = f.number();
        load.cost_per_kwh = f.number();
        // Files before 9.5 have three fields per load and no curve number, so their loads use
        // curve 0.
        const int curve = version >= 9.5 ? f.whole() : 0;
        // Saving ends the loads at one without flow: such a load is none, and none follows it.
        no_flow = no_flow || load.flow == 0.0;
        // The loop goes on instead of stopping, because the four fields of every written load must
        // be consumed for the motor fields behind them to be read from the right place.
        if (no_flow) continue;
        // No Energy Cost page ever took negative hours or a negative price. Loads of more hours
        // than a year has are read as they are: earlier pages counted only whole hours, and the
        // page says so when the user next opens it.
        sft::refuse_unless(load.hours >= 0.0 && load.cost_per_kwh >= 0.0, "a load no page can make");
        // A negative number becomes 0 here; one beyond the end of the list can be judged only when
        // the curves are known, in read_curves_line.
        out.curve_of_load[static_cast<std::size_t>(k)] = std::max(0, curve);
        state.life_cycle_cost->set_load(load, k);
        out.loads = k + 1;
    }
    out.motor_standard = text_of(f.next());
    out.motor_enclosure = text_of(f.next());
    out.motor_sizing = f.whole();
    // Older files have no line of cost figures, and the cost model then keeps those it has.
    if (version >= 9.5) {
        if (!lines.required(line)) return false;
        field_reader c(line);
        CLifeCycleCost& cost = *state.life_cycle_cost;
        for (double* v : {&cost.term_years, &cost.interest_rate, &cost.inflation_rate, &cost.initial_investment,
                          &cost.installation, &cost.decommissioning, &cost.other_one_time, &cost.maintenance,
                          &cost.operating, &cost.downtime, &cost.other_annual})
            *v = c.number();
    }
    return true;
}

void read_report_line(const std::string& line)
{
    // A "." in the company, name or description leaves the present text as it is, whereas the
    // additional information is cleared first and so never carries over from an earlier list.
    CPumpReport& job = print_job();
    SelectionFileState& file = selection_file();
    const field_reader f(line);
    // The report dialog's two header lines hold 40 characters each.
    if (f.at(0) != ".") job.company = text_of(f.at(0)).substr(0, 40);
    if (f.at(1) != ".") job.name = text_of(f.at(1)).substr(0, 40);
    job.additional_information.clear();
    // Information may stand in field 2, in field 4 or in both; both are joined with a line break,
    // the older field first.
    if (f.at(2) != "." && !f.at(2).empty()) job.additional_information = text_of(f.at(2));
    if (f.at(3) != ".") file.description = text_of(f.at(3));
    if (f.at(4) != "." && !f.at(4).empty()) {
        std::string more = text_of(f.at(4));
        if (!job.additional_information.empty()) job.additional_information += "\r\n";
        job.additional_information += RestoreLineBreaks(more);
    }
    // As a save would store it and read it back: a lone CR or LF, or a "||" of the older field,
    // becomes what saving makes of it.
    std::string info = stored_information(job.additional_information);
    job.additional_information = RestoreLineBreaks(info);
}

void reset_for_reading(const pass_two& two)
{
    // Runs after the units line and after the catalog is open, since the calculator is set up with
    // the units just read and the motor criteria with the catalog's motor table. The selections,
    // corrections and limits must come later, onto the fresh criteria. The criteria and the
    // calculator share the new fluid, which read_fluid_line then fills in place.
    ProgramState& state = program();
    state.fluid = std::make_shared<CFluid>();
    state.units->LoadAtmosphere(state.ini_path);
    state.criteria->reset(state.fluid, state.units, state.life_cycle_cost.get(), two.motor_sizing, 0);
    state.calculator = std::make_unique<tdr::pump_catalog::head_calculator>();
    state.calculator->reset(*state.units, state.fluid);
    state.criteria->set_motor_criteria(state.catalog ? state.catalog->get_motor_table() : nullptr, two.motor_standard,
                                       two.motor_enclosure, two.motor_sizing);
}

void read_fluid_line(const std::string& line, double version)
{
    ProgramState& state = program();
    Units& units = *state.units;
    field_reader f(line);
    const std::string name = text_of(f.next());
    // Each declarator is finished before the next begins, so the fields are taken in file order.
    // The same calls written as arguments of one function would have no fixed order.
    const double temperature = f.number(), specific_gravity = f.number(), density = f.number(),
                 viscosity = f.number(), npsha = f.number(), vapour = f.number(), atmosphere = f.number();
    const int pressure = units.GetUserUnit(PRESSURE);
    const UnitValue<TEMPERATURE> t(units.GetUserUnit(TEMPERATURE), temperature);
    CFluid& fluid = *state.fluid;
    const auto user_fluid = [&] {
        fluid.SetUserFluidValues(name, USER_LIQUID, t, UnitValue<PRESSURE>(pressure, 0.0),
                                 UnitValue<DENSITY>(units.IsUS() ? ids::lb_per_ft3 : ids::kg_per_m3, density),
                                 UnitValue<VISCOSITY>(ids::centipoise, viscosity), UnitValue<PRESSURE>(pressure, vapour),
                                 specific_gravity);
    };
    // The name is a table of the Tables folder only when it is a plain file name there.
    if (air_catalog() || fluid.LoadTable(GetDataFolder(TABLES_FOLDER), name, t) != 0) user_fluid();
    units.SetAtmosphericPressure(atmosphere, pressure);
    const double margin = version >= 7.05 ? f.number() : 0.0;
    // Comes after the fluid is settled, because the NPSH available is a head of that fluid and is
    // built with it. Files before 7.05 have no margin ratio and get 0.
    state.criteria->get_npsh_available().set_npsha(UnitValue<HEAD>(units.GetUserUnit(NPSH), state.fluid.get(), npsha),
                                                   margin);
}

void read_guides_line(const std::string& line, double version)
{
    auto& guides = program().criteria->get_design_guides();
    field_reader f(line);
    // The numbers are collected in file order first and all five are checked before any guide is
    // set.
    std::array<int, 5> percent{};
    for (int i = 0; i < 4; ++i) percent[static_cast<std::size_t>(i)] = f.whole();
    // Older lines have three more fields ahead of the fifth guide.
    if (version < 7.05) f.skip(3);
    percent[4] = f.whole();
    // The Design Guides dialog takes three digits.
    for (const int p : percent) sft::refuse_unless(p >= 0 && p <= 999, "a design guide no graph can draw");
    // Mirrors guides_line: the numbers 10, 20, 30, 40, 50 in the file go to guides 2, 3, 0, 1 and
    // 4.
    const int order[] = {2, 3, 0, 1, 4};
    for (std::size_t i = 0; i < 5; ++i) guides[static_cast<std::size_t>(order[i])].SetPercent(percent[i]);
}

int read_criteria_line(const std::string& line, double version)
{
    ProgramState& state = program();
    CPumpSelection& c = *state.criteria;
    const Units& units = *state.units;
    field_reader f(line);
    // The return value is the number of result blocks to expect after the fixed lines; a negative
    // number counts as none.
    const int results = std::max(0, f.whole());
    const double flow = f.number(), head = f.number();
    // Lines older than 7.05 are read no further than flow and head, and the other design point
    // settings become 0.
    if (version < 7.05) {
        c.set_design_point_criteria(flow, head, 0, 0, 0);
        return results;
    }
    const int mode = f.whole();
    const double near_miss = f.number();
    const int sort = f.whole();
    c.set_design_point_criteria(flow, head, mode, near_miss, sort);
    // All thirteen are read whichever catalog is open, and the indices are those of criteria_line.
    // The branch below then uses either the air figures or the limits, with the sphere size common
    // to both.
    std::array<double, 13> v{};
    for (double& x : v) x = f.number();
    c.set_advanced_criteria(v[0], v[1], v[2], v[3], v[4], v[5]);
    const bool us = units.IsUS();
    const UnitValue<LENGTH> sphere(us ? ids::inch : ids::millimetre, v[7]);
    if (air_catalog()) {
        c.set_air_criteria(UnitValue<PRESSURE>(units.GetUserUnit(PRESSURE), v[11]),
                           UnitValue<FLOW>(us ? 19 : ids::standard_m3_per_minute, v[12]), sphere);
    } else {
        const int pressure = units.GetUserUnit(PRESSURE);
        c.set_limits(UnitValue<POWER>(units.GetUserUnit(POWER), v[6]), sphere,
                     UnitValue<TEMPERATURE>(units.GetUserUnit(TEMPERATURE), v[8]), UnitValue<PRESSURE>(pressure, v[9]),
                     UnitValue<PRESSURE>(pressure, 0.0), v[10]);
    }
    return results;
}

void read_curves_line(const std::string& line, double version, const pass_two& two)
{
    ProgramState& state = program();
    CPumpSelection& c = *state.criteria;
    field_reader f(line);
    // Five curves are built first and the empty ones are taken off the end only. An empty curve
    // between two others stays, because removing it would shift the numbers by which the loads
    // name their curves.
    std::vector<resistance_curve> curves(SYSTEM_CURVES);
    for (auto& curve : curves) {
        std::vector<Point> points(CURVE_POINTS);
        for (Point& p : points) {
            p.x = f.number();
            p.y = f.number();
        }
        curve.SetPointVector(&points);
    }
    // The flag is looked at without moving on, then passed over by the skip, which leaves the
    // reader at the static head fields.
    const bool markers = !f.at(f.position()).empty() && f.at(f.position())[0] == '1';
    f.skip(1);
    // Curves without points after the last one with points are no curves of the user's.
    while (!curves.empty() && curves.back().GetControlPoints().empty()) curves.pop_back();
    for (auto& curve : curves) curve.SetMarkers(markers);
    // The loads below are given elements of the criteria's own list and not of the local one,
    // which ends with this function. The list must therefore be complete before the first load is
    // tied to it.
    auto& own = c.get_resistance_curves();
    own = curves;
    for (int k = 0; k < two.loads; ++k) {
        const CEnergyLoad* load = state.life_cycle_cost->get_load(static_cast<std::size_t>(k));
        const std::size_t index = static_cast<std::size_t>(two.curve_of_load[static_cast<std::size_t>(k)]);
        if (load == nullptr) continue;
        CEnergyLoad copy(*load);
        // The file's 0 also stands for a load on no curve of the list: an index the list lacks
        // reads as 0, as the load would be saved.
        copy.set_resistance_curve(own.empty() ? nullptr : &own[index < own.size() ? index : 0]);
        state.life_cycle_cost->set_load(copy, k);
    }
    if (version >= 10.6) {
        // All three fields are read before the unit is judged, so an unknown unit drops the static
        // head alone and the automatic curve setting still counts.
        const double head = f.number();
        const int unit = f.whole();
        const bool automatic = f.whole() != 0;
        // Only the head units of the pressure table.
        if (unit >= 0 && unit <= 16) c.set_static_head(UnitValue<HEAD>(unit, head));
        c.set_auto_system_curve(automatic);
    }
}

bool read_criteria(HWND owner, const std::string& data, double version, const pass_two& two, bool& ended_early)
{
    // Goes through the fixed lines in file order, and each step relies on the ones before it:
    // units before any value, the reset before any selection. False means that the text ended too
    // soon.
    ProgramState& state = program();
    sft::line_cursor lines(data);
    std::string line;
    if (!lines.required(line) || !lines.required(line)) return false;
    read_report_line(line);
    if (!lines.required(line)) return false;
    ReadUnitsLine(line, version);
    reset_for_reading(two);

    // Only speeds and types the catalog offers are selected: saving keeps no others, and a
    // selection that vanished from the file would change the list it is saved from.
    if (!lines.required(line)) return false;
    const std::vector<std::uint16_t> offered_speeds = stored_speeds();
    field_reader speeds(line);
    for (int i = 0; i < MAX_SPEEDS; ++i) {
        const std::string& s = speeds.next();
        if (s == "." || s.empty()) break;
        // Kept as an int for the comparison with the 16-bit speeds, so a value out of their range
        // matches nothing; cut to 16 bits, 70000 would pass for 4464.
        const int speed = field_reader::to_int(s);
        if (std::find(offered_speeds.begin(), offered_speeds.end(), speed) != offered_speeds.end())
            state.criteria->select_speed(speed, true);
    }
    const std::vector<std::string> offered_types = stored_types();
    for (int part = 0; part < 3; ++part) {
        if (!lines.required(line)) return false;
        field_reader types(line);
        for (int i = 0; i < TYPES_PER_LINE; ++i) {
            const std::string& t = types.next();
            if (t == "." || t.empty()) break;
            const std::string type = text_of(t);
            if (std::find(offered_types.begin(), offered_types.end(), type) != offered_types.end())
                state.criteria->select_pump_type(type, true);
        }
    }
    if (!lines.required(line)) return false;
    read_fluid_line(line, version);
    if (!lines.required(line)) return false;
    ReadCorrectionsLine(line, *state.criteria, state.catalog.get(), version);
    if (!lines.required(line)) return false;
    read_guides_line(line, version);
    if (!lines.required(line)) return false;
    int results = read_criteria_line(line, version);
    if (!lines.required(line)) return false;
    read_curves_line(line, version, two);
    // The loads and costs were taken in the earlier pass and are only stepped over here. Files
    // from 9.5 on, and those before 7.05, have a second line at this point; a wrong count would
    // start the result blocks on the wrong line.
    if (!lines.required(line)) return false;
    if ((version >= 9.5 || version < 7.05) && !lines.required(line)) return false;

    // With no results the blocks are not touched and the reading counts as complete. Otherwise the
    // reader of the blocks says whether it stopped early, and load then reports failure although
    // the criteria were read.
    ended_early = results > 0 && ReadResultBlocks(owner, lines, results);
    ClearStatusText();
    CSelectionListWindow& list = SelectionList();
    if (results != 0 && !ended_early && list.Grid() != nullptr) {
        list.SetRedraw(true);
        InvalidateRect(list.Grid(), nullptr, TRUE);
    }
    state.criteria->update_graph_objects();
    return true;
}

int load(HWND owner, const std::string& path)
{
    // Returns 0 when everything was read and 1 otherwise. It may also leave by an exception, which
    // LoadSelectionFile turns into 1.
    ProgramState& state = program();
    std::string data;
    if (!ReadWholeFile(wide(path), data, MAX_FILE_SIZE)) return 1;

    // Pass 1: line 1 and the catalog.
    sft::line_cursor first(data);
    std::string line;
    if (!first.required(line)) return 1;
    const field_reader header(line);
    if (field_reader::to_int(header.at(0)) < 7) {
        ShowMessageBoxText(state.title, owner, MSG_OLD_VERSION, MB_OK, header.at(0).c_str());
        return 1;
    }
    // The later passes use these three without testing them again.
    if (!state.criteria || !state.units || !state.life_cycle_cost) return 1;
    const double version = SelectionFileVersion(header.at(0));
    const std::string date = text_of(header.at(1));
    const std::string catalog_file = text_of(header.at(3));
    const std::string catalog_version = text_of(header.at(4));
    if (!catalog_file.empty() && !ends_with_no_case(catalog_file, "MPC") && !ends_with_no_case(catalog_file, "PMP")) {
        ShowMessageBoxText(state.title, owner, MSG_NOT_A_CATALOG, MB_OK, catalog_file.c_str());
        return 1;
    }
    // The catalog must be open before anything else is read: the speeds and types on offer, the
    // motor table and the kind of pump all come from it. A file that names no catalog is read
    // against the one already open.
    if (!catalog_file.empty() && OpenCatalogOfSelectionFile(owner, catalog_file, catalog_version) != 0) return 1;
    // The kind of catalog is known only once it is open, so this refusal can come after the
    // switch; LoadSelectionFile then puts the earlier catalog back.
    if (version < 10.6 && air_catalog()) return 1;

    // Pass 2: the operating loads and the cost figures.
    pass_two two;
    if (!read_loads_and_costs(data, version, two)) return 1;

    // Pass 3: the criteria, then the results.
    selection_file().file_date = date;
    bool ended_early = false;
    if (!read_criteria(owner, data, version, two, ended_early)) return 1;
    return ended_early ? 1 : 0;
}

} // namespace

SelectionFileState& selection_file()
{
    // One state for the whole program, made at the first call. Saving, loading and the window
    // title all work on this same object.
    static SelectionFileState state;
    return state;
}

void SetMainWindowTitle(HWND main_window)
{
    const std::string& name = selection_file().file_name;
    const std::string& title = program().title;
    // A list named "site" under the title T shows as "site - T ", an unnamed one as "T ". Both end
    // in a space.
    const std::string caption = name.empty() ? title + " " : name + " - " + title + " ";
    SetWindowTextA(main_window, caption.c_str());
}

double SelectionFileVersion(const std::string& field)
{
    // Reading as float first settles the version tests. "10.6" becomes about 10.6000004 and passes
    // ">= 10.6"; "7.05" becomes about 7.0500002, so it is not below 7.05 and also passes "> 7.05"
    // in ReadCorrectionsLine. Read directly as a double it would equal 7.05, and the power addend
    // would be left out. Text without a number gives 0.
    return static_cast<double>(std::strtof(field.c_str(), nullptr));
}

std::string& RestoreLineBreaks(std::string& text)
{
    // Works in place, pairs from the left, and steps past each break it makes. "a|||b" becomes
    // "a", a line break, "|b", while a single "|" is left alone. The result is the same string
    // that was passed in.
    std::size_t at = 0;
    while ((at = text.find("||", at)) != std::string::npos) {
        text.replace(at, 2, "\r\n");
        at += 2;
    }
    return text;
}

void ReadUnitsLine(const std::string& line, double version)
{
    ProgramState& state = program();
    Units& units = *state.units;
    // The density unit is noted before the unit system changes, so a user who works in specific
    // gravity still does afterwards.
    const int density = units.GetUserUnit(DENSITY);
    units.SetUnitSystem(!line.empty() && line[0] == 'U' ? US_UNITS : METRIC_UNITS, true);
    if (density == ids::specific_gravity) units.SetUserUnit(DENSITY, ids::specific_gravity);

    const field_reader f(line);
    const std::string flow_label = text_of(f.at(2));
    const int flow = Units::FindUnitByLabel(flow_label, FLOW);
    const double factor = field_reader::to_double(f.at(3));
    // A known label selects its unit. Any other becomes the custom flow unit, sized by the factor
    // in US gpm that the file gives with it, and that unit is then selected.
    if (flow >= 0) {
        units.SetUserUnit(FLOW, flow);
    } else {
        units.AddCustomUnit(FLOW, factor, flow_label.c_str());
        units.SetUserUnit(FLOW, CUSTOM_FLOW_UNIT);
    }

    // The loads are already in the cost model, since the pass for loads runs before the one that
    // reads units. A price of 0.10 per horsepower-hour becomes about 0.134 per kWh. The null tests
    // are for callers other than load, which has made them already.
    if (version < 9.5 && !f.at(4).empty() && f.at(4)[0] == 'H' && state.life_cycle_cost && state.criteria) {
        // Cost rates of older files were per horsepower-hour: a kWh is 1/0.746 of them.
        CLifeCycleCost& cost = *state.life_cycle_cost;
        const tdr::pump_catalog::configuration::options no_options;
        cost.set_selection(nullptr, state.criteria, &no_options);
        for (std::size_t k = 0; k < cost.get_load_count(); ++k) {
            CEnergyLoad load(*cost.get_load(k));
            std::string text;
            load.cost_per_kwh =
                FormatNumber(units.Convert(POWER, load.cost_per_kwh, ids::kilowatts, ids::horsepower), text);
            cost.set_load(load, static_cast<int>(k));
        }
    }

    const std::string& pressure = f.at(5);
    if (pressure == "B") units.SetUserUnit(PRESSURE, 2);
    if (pressure == "K") units.SetUserUnit(PRESSURE, 1);
    if (pressure == "P") units.SetUserUnit(PRESSURE, 0);

    const std::string& temperature = f.at(6);
    // From 9.5 on the unit is a letter, before that a number with its own order: "2" is Fahrenheit
    // there. A number outside that table is passed on as it stands.
    if (version >= 9.5) {
        switch (temperature.empty() ? ' ' : temperature[0]) {
        case 'C': units.SetUserUnit(TEMPERATURE, ids::celsius); break;
        case 'F': units.SetUserUnit(TEMPERATURE, ids::fahrenheit); break;
        case 'K': units.SetUserUnit(TEMPERATURE, ids::kelvin); break;
        case 'R': units.SetUserUnit(TEMPERATURE, 1); break;
        default: break;  // no defined unit: the unit system's stays
        }
    } else if (version >= 7) {
        static const int older[] = {ids::celsius, ids::kelvin, ids::fahrenheit, 1};
        const int n = field_reader::to_int(temperature);
        units.SetUserUnit(TEMPERATURE, n >= 0 && n < 4 ? older[n] : n);
    } else {
        units.SetUserUnit(TEMPERATURE, units.IsUS() ? ids::fahrenheit : ids::celsius);
    }

    const std::string head = text_of(f.at(7));
    // A head label that is empty or unknown leaves the head unit that the unit system brought.
    if (!head.empty()) {
        const int unit = Units::FindUnitByLabel(head, HEAD);
        if (unit >= 0) units.SetUserUnit(HEAD, unit);
    }
}

void ReadCorrectionsLine(const std::string& line, CPumpSelection& criteria, const tdr::pump_catalog::CPumpCatalog*,
                         double version)
{
    field_reader f(line);
    auto& c = criteria.get_corrections();
    const double flow = f.number(), head = f.number();
    double efficiency = f.number();
    // Files before 7.05 hold the efficiency differently: above 100 the excess is the factor, so
    // 101.5 gives 1.5, and any other value gives 1.
    if (version < 7.05) efficiency = efficiency > 100.0 ? efficiency - 100.0 : 1.0;
    const double npshr = f.number();
    const double addend = version > 7.05 ? f.number() : 0.0;
    const std::string& note = f.next();
    c.flo_factor = flow;
    c.head_factor = head;
    c.eff_factor = efficiency;
    c.NPSHr_factor = npshr;
    // The addend is in the user's power unit, as corrections_line wrote it, so the units line must
    // have been read before.
    c.power_addend = UnitValue<POWER>(program().units->GetUserUnit(POWER), addend);
    c.note = !note.empty() && note[0] == '.' ? std::string() : text_of(note);
}

std::string SelectionFileCatalogPath(const std::string& name)
{
    // Shares and devices are never reached from a file someone sent.
    if (is_local_absolute_path(name) && file_exists(name)) return name;
    // Otherwise only the last part of the name counts, looked up in the catalogs folder: a missing
    // "D:\old\abc.pmp" is found as "abc.pmp" there. An empty result means that neither place has
    // it.
    const auto in_catalogs = tdr::utility::file_in_folder(GetDataFolder(CATALOGS_FOLDER), tdr::utility::file_name_of(name));
    return in_catalogs && file_exists(*in_catalogs) ? *in_catalogs : std::string();
}

int OpenCatalogOfSelectionFile(HWND owner, const std::string& name, const std::string& version)
{
    ProgramState& state = program();
    std::string file = name;
    bool converted = false;
    // A name with another extension, such as MPC, is looked for under the same name with PMP. The
    // flag only selects the message when that file is missing, where the user can go on to a help
    // page.
    if (!ends_with_no_case(file, "PMP")) {
        ChangeFileExtension(file, "PMP");
        converted = true;
    }
    const std::string found = SelectionFileCatalogPath(file);
    if (found.empty()) {
        if (converted) {
            if (ShowMessageBoxText(state.title, owner, MSG_CONVERTED_CATALOG_MISSING, MB_YESNO | MB_ICONERROR,
                                   file.c_str()) == IDYES)
                help_system().ShowContext("Dialog", MSG_CONVERTED_CATALOG_MISSING);
        } else {
            ShowMessageBoxText(state.title, owner, MSG_CATALOG_MISSING, MB_OK | MB_ICONERROR, file.c_str());
        }
        return 1;
    }
    if (OpenCatalogFile(owner, found) != 0) return 1;
    // A different catalog version is only reported: the list is still read against the catalog
    // found, and the result is 0.
    if (_stricmp(version.c_str(), state.catalog->get_catalog_version().c_str()) != 0)
        ShowMessageBoxText(state.title, owner, MSG_OTHER_CATALOG_VERSION, MB_OK | MB_ICONINFORMATION, "");
    return 0;
}

int SaveSelectionFile(HWND, const std::string& path)
{
    ProgramState& state = program();
    // The line writers use these four without testing them; only the catalog may be absent.
    if (!state.criteria || !state.units || !state.fluid || !state.life_cycle_cost) return 1;
    CSelectionListWindow& list = SelectionList();
    const int results = list.GetCount();
    SetProgressText(static_cast<unsigned>(results), GetLanguage().GetStdString(TEXT_SAVING_LIST).c_str());
    std::string text;
    int written = 0;
    try {
        text = header_line() + report_line() + units_line() + speeds_line() + types_lines() + fluid_line() +
               corrections_line() + guides_line();
        // The blocks are built before the criteria line because that line starts with their
        // number. Rows whose block is empty are left out and not counted, so 10 rows with 2 empty
        // ones are saved as 8. Rows count from 1.
        std::string blocks;
        for (int row = 1; row <= results; ++row) {
            SetProgressPos(static_cast<unsigned>(row));
            const std::string block = ResultBlock(row);
            if (block.empty()) continue;
            blocks += block;
            ++written;
        }
        text += criteria_line(written) + curves_line() + loads_line() + costs_line() + blocks;
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string("Selection file not written: ") + e.what(), __FILE__, __LINE__);
        ClearStatusText();
        return 1;
    }
    ClearStatusText();
    // A read-only file is the user's to keep, whatever the file system would allow.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return 1;
    // All lines or none: the old file stays until the new one stands whole.
    if (!WriteWholeFile(wide(tdr::utility::folder_of(path)), wide(path), text)) return 1;
    // The list takes the file's name and folder only after the write has succeeded, so a failed
    // save leaves the earlier name in place.
    SelectionFileState& file = selection_file();
    file.file_name = tdr::utility::name_without_extension(path);
    file.file_folder = tdr::utility::folder_of(path);
    return 0;
}

int LoadSelectionFile(HWND owner, const std::string& path)
{
    ProgramState& state = program();
    // Holding this pointer keeps the earlier catalog alive while another one is open, so it can be
    // put back without reading its file again.
    const auto previous = state.catalog;
    int answer = 1;
    try {
        answer = load(owner, path);
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string("Selection file not read: ") + e.what(), __FILE__, __LINE__);
        answer = 1;
    }
    ClearStatusText();
    // A list that could not be read leaves the catalog it found.
    if (answer != 0 && state.catalog != previous) {
        // The list window is closed before the catalog is exchanged. A failure that never changed
        // the catalog leaves the window open.
        CloseListWindow();
        state.catalog = previous;
    }
    return answer;
}
