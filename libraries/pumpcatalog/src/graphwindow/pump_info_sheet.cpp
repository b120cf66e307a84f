/*
 * Shows a modal property sheet of three pages about a configured pump: curve data, catalog data
 * (material compatibility for an air-operated pump), and notes with warnings. ShowPumpInfoSheet
 * hands the address of the caller's PumpInfo to each page, and page_message stores it by page
 * window at WM_INITDIALOG, runs that page's init function and drops the entry at WM_DESTROY. The
 * init functions write texts into the controls in the units and language of the criteria. The
 * notes page also fills a shared list of warning texts, which its measure and draw code reads by
 * item index.
 */
#include <tdr/pumpcatalog/graphwindow/pump_info_sheet.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/language.h>
#include <tdr/gui/message_list.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/critics/collect_critiques.h>
#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/rendering/curve_type_rendering.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/text_utils.h>

#include <cstdio>
#include <exception>
#include <map>
#include <vector>

namespace {

using tdr::pump_catalog::CPump;
using tdr::pump_catalog::calcs::configured_hydraulics;
using tdr::pump_catalog::calcs::curve_point;
using tdr::pump_catalog::calcs::performance_curve;
namespace unit_ids = tdr::datatables::unit_ids;

// Each page finds the sheet's data through its window.
std::map<HWND, const PumpInfo*>& page_owners()
{
    static std::map<HWND, const PumpInfo*> owners;
    return owners;
}

// The texts of the warning list, which draws them itself.
std::vector<std::string>& warning_texts()
{
    static std::vector<std::string> texts;
    return texts;
}

// Whether the pump of the notes page has warning flags; the list draws only then.
bool& notes_pump_warned()
{
    static bool warned = false;
    return warned;
}

const PumpInfo* owner_of(HWND page)
{
    // Uses find rather than the index operator, so asking about an unknown page adds no null
    // entry.
    const auto found = page_owners().find(page);
    return found == page_owners().end() ? nullptr : found->second;
}

const CLanguage& language_of(const PumpInfo& info)
{
    // The language of the criteria wins over the program's; criteria without one fall back to the
    // global language.
    const CLanguage* own = info.criteria ? info.criteria->get_language() : nullptr;
    return own != nullptr ? *own : GetLanguage();
}

std::string text(const PumpInfo& info, int number) { return language_of(info).GetStdString(number); }

// A control that the page's dialog does not have is skipped without error, which lets pages with
// different controls share the write functions.
void set_text(HWND page, int item, const std::string& value) { SetDlgItemTextA(page, item, value.c_str()); }

void show(HWND page, int item, bool on)
{
    if (HWND control = GetDlgItem(page, item)) ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

std::string g_text(double value)
{
    char out[64];
    // Six significant digits without trailing zeros: 1.50 gives "1.5" and 1234567 gives
    // "1.23457e+06".
    std::snprintf(out, sizeof out, "%g", value);
    return out;
}

std::string number_text(double value)
{
    std::string out;
    FormatNumber(value, out);
    return out;
}

std::string label(int type, int unit)
{
    const char* found = Units::GetUnitLabel(type, unit);
    return found != nullptr ? found : "";
}

const Units& units_of(const PumpInfo& info)
{
    return info.criteria && info.criteria->get_units() ? *info.criteria->get_units() : Units::Default();
}

// The pointer is borrowed from the criteria. Null means that there is no fluid, and callers have
// to allow for it.
const CFluid* fluid_of(const PumpInfo& info) { return info.criteria ? info.criteria->get_fluid().get() : nullptr; }

bool air_operated(const PumpInfo& info) { return info.pump->is_pump_type('A'); }

// The warning bits of the configured pump under the criteria.
std::uint32_t warning_flags(const PumpInfo& info)
{
    try {
        return info.pump->compute_results(info.configured, *info.criteria);
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string("Warnings not computed: ") + e.what(), __FILE__, __LINE__);
        return 0;
    }
}

bool has_warnings(const PumpInfo& info) { return CountFlagGroups(warning_flags(info)) >= 1; }

// The pump's size, with the stage count of the view's configuration for a multi-stage pump.
void write_header(HWND page, const PumpInfo& info, bool curve_page)
{
    set_text(page, IDC_INFO_PUMP_CAPTION, text(info, 553) + ":");
    set_text(page, IDC_INFO_CURVE_CAPTION, text(info, 278) + ":");
    const CPump& pump = *info.pump;
    std::string size = pump.props.size;
    if (pump.is_multistage()) {
        const std::string stages = std::to_string(info.options ? info.options->stage_count() : 1);
        size += curve_page ? "  (" + stages + " stage)" : "  (" + stages + " " + text(info, 612) + ")";
    }
    set_text(page, IDC_INFO_PUMP, size);
    set_text(page, IDC_INFO_CURVE, pump.props.vendor_id);
}

void write_impeller(HWND page, const PumpInfo& info)
{
    set_text(page, IDC_INFO_IMPELLER_CAPTION, text(info, 386) + ":");
    set_text(page, IDC_INFO_IMPELLER, info.pump->props.impeller_id);
}

// A flow of the curve model (m3/s) in the user's flow unit.
double user_flow(const PumpInfo& info, const curve_point& p)
{
    return units_of(info).Convert(FLOW, p.flow().value(), unit_ids::cubic_metres_per_second,
                                  units_of(info).GetUserUnit(FLOW), fluid_of(info));
}

// "power unit" and, with a flow, "  @  flow unit".
std::string power_point_text(const PumpInfo& info, const curve_point& p)
{
    const Units& units = units_of(info);
    const double power = units.Convert(POWER, p.power()->value(), unit_ids::watts, units.GetUserUnit(POWER));
    std::string shown = number_text(power) + " " + units.GetUserUnitLabel(POWER);
    if (p.flow().value() != 0.0)
        shown += "  @  " + number_text(user_flow(info, p)) + " " + units.GetUserUnitLabel(FLOW);
    return language_of(info).LocalizeDecimal(shown);
}

void fill_corrections(HWND page, const PumpInfo& info)
{
    HWND list = GetDlgItem(page, IDC_INFO_CORRECTIONS);
    if (list == nullptr) return;
    const INT tab_stop = 120;
    // The lines separate name and value by a tab, and the stop lines the values up in one column.
    // It is measured in dialog units, not pixels.
    SendMessageA(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab_stop));
    const auto add = [list](const std::string& line) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    };
    char number[64];
    const CFluid* fluid = fluid_of(info);
    // Factors that were not computed are skipped one by one, so the section can hold fewer than
    // three lines. Three significant digits are kept: 0.98765 shows as "0.988". The empty line at
    // the end sets off the next section.
    if (fluid != nullptr && tdr::pump_catalog::calcs::viscosity_correction_required(fluid->GetViscosity(),
                                                                                    air_operated(info))) {
        const auto& v = info.configured.hydraulics.viscosity_corrections;
        const std::pair<const boost::optional<double>*, int> factors[] = {
            {&v.flow_factor, 339}, {&v.head_factor, 366}, {&v.efficiency_factor, 299}};
        for (const auto& f : factors) {
            if (!*f.first) continue;
            std::snprintf(number, sizeof number, "%1.3g", **f.first);
            add(text(info, 696) + " - " + text(info, f.second) + ":\t" + number);
        }
        if ((warning_flags(info) & 0x200000) != 0) add(text(info, 698));
        add("");
    }
    const auto& corrections = info.criteria->get_corrections();
    // Zero means that no power is added. The amount appears in the unit it was entered in, with
    // its own label, and is not converted to the user's unit.
    if (corrections.power_addend.value() != 0.0) {
        add(text(info, 202) + ":\t" + g_text(corrections.power_addend.value()) + " " +
            corrections.power_addend.label());
        add("");
    }
    // Once there are factors, all four are listed, including those equal to 1, with four decimals:
    // 1.05 shows as "1.0500". The user's note closes the section.
    if (corrections.has_factors()) {
        const std::pair<double, int> factors[] = {{corrections.flo_factor, 339},
                                                  {corrections.head_factor, 365},
                                                  {corrections.eff_factor, 497},
                                                  {corrections.NPSHr_factor, 502}};
        for (const auto& f : factors) {
            std::snprintf(number, sizeof number, "%1.4f", f.first);
            add(text(info, 385) + " - " + text(info, f.second) + ":\t" + number);
        }
        add(text(info, 493) + " " + corrections.note);
    }
}

void init_curve_page(HWND page, const PumpInfo& info)
{
    const HWND sheet = GetParent(page);
    // The page's parent is the sheet and the sheet's parent is the window it was opened from, so
    // the whole sheet is centred, not the page alone.
    CenterWindow(sheet, GetParent(sheet));
    const CPump& pump = *info.pump;
    const configured_hydraulics& h = info.configured.hydraulics;
    const performance_curve& curve = h.curve;
    const Units& units = units_of(info);
    const CFluid* fluid = fluid_of(info);
    const CLanguage& language = language_of(info);
    const bool air = air_operated(info);

    write_header(page, info, true);
    if (air) {
        write_impeller(page, info);
        // An air-operated pump without an impeller id hides the caption, the field and the frame
        // together, so no empty box remains.
        const bool shown = !pump.props.impeller_id.empty();
        for (int item : {IDC_INFO_IMPELLER_CAPTION, IDC_INFO_IMPELLER, IDC_INFO_IMPELLER_FRAME}) show(page, item, shown);
    }

    HANDLE image = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_VIEW_WARNINGS), IMAGE_BITMAP, 24, 24,
                              LR_LOADMAP3DCOLORS);
    if (image != nullptr) {
        // The button does not own its image. An image that was set before is returned and freed
        // here; the new one is freed by CurveDataPageProc at WM_DESTROY.
        HANDLE old = reinterpret_cast<HANDLE>(
            SendDlgItemMessageA(page, IDC_INFO_WARNINGS, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image)));
        if (old != nullptr && old != image) DeleteObject(old);
    }
    show(page, IDC_INFO_WARNINGS, has_warnings(info));

    // A curve without a basis has nothing to name its design by. Type 'L' shows the curve's own
    // label, other pumps show curve type and speed, and an air-operated pump of another type keeps
    // the heading from the dialog.
    if (curve.get_basis()) {
        if (pump.get_curve_type() == 'L')
            set_text(page, IDC_INFO_DESIGN_GROUP, text(info, 286) + ": " + curve.get_label(&language));
        else if (!air)
            set_text(page, IDC_INFO_DESIGN_GROUP,
                     language.LocalizeDecimal(text(info, 286) + ":  " +
                                              tdr::pump_catalog::rendering::curve_type_label(*curve.get_basis(),
                                                                                             &language) +
                                              "  @  " +
                                              tdr::pump_catalog::rendering::speed_label(*curve.get_basis(),
                                                                                        &language)));
    }

    if (curve.size() > 0) {
        // Point 0 is taken as shutoff, so the curve has to start there. The same head in metres is
        // converted twice, to the user's head unit and to a pressure. The pressure depends on the
        // fluid's density: 10 m of water is about 98 kPa.
        const double head_m = curve.get_pt(0).head().value();
        const double head = units.Convert(HEAD, head_m, unit_ids::metres, units.GetUserUnit(HEAD), fluid);
        const double pressure = units.Convert(PRESSURE, head_m, unit_ids::metres, units.GetUserUnit(PRESSURE), fluid);
        set_text(page, IDC_INFO_SHUTOFF_HEAD,
                 language.LocalizeDecimal(number_text(head) + " " + units.GetUserUnitLabel(HEAD)));
        set_text(page, IDC_INFO_SHUTOFF_PRESSURE,
                 language.LocalizeDecimal(number_text(pressure) + " " + units.GetUserUnitLabel(PRESSURE)));
    }

    const UnitValue<FLOW> min_flow = h.get_min_flow();
    // Zero stands for no minimum flow, and the field is then left as the dialog has it.
    if (min_flow.value() != 0.0)
        set_text(page, IDC_INFO_MIN_FLOW,
                 language.LocalizeDecimal(g_text(units.ConvertToUser(FLOW, min_flow.value(), min_flow.unit(), fluid)) +
                                          " " + units.GetUserUnitLabel(FLOW)));

    const std::size_t bep = curve.get_bep_index();
    // Index 0 counts as no best point. The range is checked before the point is read, and the
    // efficiency before it is dereferenced.
    if (bep != 0 && bep < curve.size() && curve.get_pt(bep).efficiency()) {
        const curve_point& p = curve.get_pt(bep);
        set_text(page, IDC_INFO_BEP,
                 language.LocalizeDecimal(pump.get_eff_rounder().round(*p.efficiency()) + "%  @  " +
                                          number_text(user_flow(info, p)) + " " + units.GetUserUnitLabel(FLOW)));
    }

    // The highest power along the curve in use. The point and its power are both tested, as
    // power_point_text relies on the power being there.
    const auto nol = h.get_max_power_point();
    if (nol && nol->power()) set_text(page, IDC_INFO_NOL_POWER, power_point_text(info, *nol));

    const auto& curves = h.hydraulics.Curves;
    // With more than one curve the first is taken as the maximum, and its label and highest power
    // fill the second group. A single curve leaves that group alone, as it would only repeat the
    // values above.
    if (curves.size() > 1) {
        if (!air) set_text(page, IDC_INFO_MAX_GROUP, text(info, 443) + ": " + curves.front().get_label(&language));
        const auto top = h.get_max_power_point(curves.front());
        if (top && top->power()) set_text(page, IDC_INFO_MAX_POWER, power_point_text(info, *top));
    }

    fill_corrections(page, info);

    if (air) {
        const std::string pressure_label = units.GetUserUnitLabel(PRESSURE);
        if (curve.get_basis())
            set_text(page, IDC_INFO_AIR_PRESSURE,
                     language.LocalizeDecimal(g_text(curve.Trim()) + " " + pressure_label + " g"));
        // The efficiency column of an air-operated pump holds its air consumption.
        const double design_flow = info.criteria->get_design_flow_value();
        boost::optional<double> scfm;
        // Without a design flow there is no point to look up. The flow is passed as US gallons per
        // minute whatever the user's unit is, because the unit goes along with the value.
        if (design_flow != 0.0) {
            const auto point = h.get_point_at_flow(nullptr, UnitValue<FLOW>(unit_ids::us_gpm, design_flow),
                                                   pump.get_pump_flags(), nullptr);
            if (point) scfm = point->efficiency();
        }
        // A missing point, a point without a value and a consumption of zero all end in "---", so
        // the field does not show a misleading 0.
        if (scfm && *scfm != 0.0) {
            std::string shown;
            const double consumption = pump.air_consumption_in_display_unit(*scfm, shown, units.IsUS());
            set_text(page, IDC_INFO_AIR_CONSUMPTION,
                     language.LocalizeDecimal(g_text(consumption) + " " + pump.air_consumption_unit_label(units)));
        } else {
            set_text(page, IDC_INFO_AIR_CONSUMPTION, "---");
        }
        if (pump.props.sphere_size) {
            const bool us = units.IsUS();
            // The stored size is in the base unit and is converted directly to inches or
            // millimetres by unit system: a 2 in sphere reads "50.8" with the millimetre label in
            // metric.
            const double size = (us ? tdr::units::in : tdr::units::mm).from_base(pump.props.sphere_size->value());
            set_text(page, IDC_INFO_SPHERE,
                     language.LocalizeDecimal(g_text(size) + " " + label(LENGTH, us ? unit_ids::inch : unit_ids::millimetre)));
        }
    }
}

// "%g unit" of an optional stored quantity in the unit the unit system shows it in.
template <class Quantity, class Unit>
void write_property(HWND page, int item, const PumpInfo& info, const boost::optional<Quantity>& value, const Unit& us,
                    const Unit& metric, int type, int us_unit, int metric_unit, const char* suffix = "")
{
    if (!value) return;
    const bool is_us = units_of(info).IsUS();
    const double shown = (is_us ? us : metric).from_base(value->value());
    set_text(page, item, language_of(info).LocalizeDecimal(g_text(shown) + " " +
                                                           label(type, is_us ? us_unit : metric_unit) + suffix));
}

void init_catalog_page(HWND page, const PumpInfo& info)
{
    const CPump& pump = *info.pump;
    const auto& p = pump.props;
    const bool us = units_of(info).IsUS();
    write_header(page, info, false);
    write_impeller(page, info);
    write_property(page, IDC_INFO_SPHERE, info, p.sphere_size, tdr::units::in, tdr::units::mm, LENGTH, unit_ids::inch,
                   unit_ids::millimetre);
    write_property(page, IDC_INFO_POWER, info, p.power_limit, tdr::units::hp_elec, tdr::units::kw, POWER,
                   unit_ids::horsepower, unit_ids::kilowatts);
    write_property(page, IDC_INFO_TEMPERATURE, info, p.max_temperature, tdr::units::fahrenheit, tdr::units::celsius,
                   TEMPERATURE, unit_ids::fahrenheit, unit_ids::celsius);
    // The suffix marks gauge pressure, so a limit of 150 psi reads "150 psi g".
    write_property(page, IDC_INFO_PRESSURE, info, p.max_pressure, tdr::units::psi, tdr::units::kPa, PRESSURE,
                   unit_ids::psi, unit_ids::kilopascals, " g");
    // The labels for area and thrust are given as plain numbers, which must match the units of the
    // conversions beside them.
    write_property(page, IDC_INFO_EYE_AREA, info, p.eye_area, tdr::units::square_inches, tdr::units::square_mm, AREA,
                   2, 3);
    write_property(page, IDC_INFO_MAX_LATERAL, info, p.max_lateral, tdr::units::in, tdr::units::mm, LENGTH,
                   unit_ids::inch, unit_ids::millimetre);
    write_property(page, IDC_INFO_BOWL, info, p.bowl_size, tdr::units::in, tdr::units::mm, LENGTH, unit_ids::inch,
                   unit_ids::millimetre);
    write_property(page, IDC_INFO_THRUST, info, p.thrust_factor, tdr::units::pounds_force_per_foot,
                   tdr::units::kilograms_force_per_meter, THRUST_FACTOR, 0, 1);

    const std::string rpm = text(info, 582);
    const unsigned low = tdr::pump_catalog::speed_to_rpm(pump.get_min_speed());
    const unsigned high = tdr::pump_catalog::speed_to_rpm(pump.get_max_speed());
    // A speed of 0 stands for no limit given and leaves the field as it is.
    if (low != 0) set_text(page, IDC_INFO_MIN_SPEED, std::to_string(low) + " " + rpm);
    if (high != 0) set_text(page, IDC_INFO_MAX_SPEED, std::to_string(high) + " " + rpm);

    // The US and metric systems use different names and different scales for specific speed, so
    // label and value are chosen by the same flag and must change together.
    if (pump.pump_specific_speed)
        set_text(page, IDC_INFO_NS, language_of(info).LocalizeDecimal(
                                        std::string(us ? "Ns" : "nq") + ": " +
                                        g_text(pump.pump_specific_speed->value_in(us ? 0 : 1))));
    if (pump.suction_specific_speed)
        set_text(page, IDC_INFO_NSS, language_of(info).LocalizeDecimal(
                                         std::string(us ? "Nss" : "S") + ": " +
                                         g_text(pump.suction_specific_speed->value_in(us ? 0 : 1))));
}

void init_material_page(HWND page, const PumpInfo& info)
{
    write_header(page, info, false);
    HDC screen = GetDC(page);
    // The height follows the screen's resolution and is cut to whole pixels: 96 dots per inch give
    // 96 / 6.5 = 14.8, so 14, and 120 give 18. The minus sign at CreateFontA asks for character
    // height instead of cell height.
    const int height = static_cast<int>(GetDeviceCaps(screen, LOGPIXELSY) / 6.5);
    ReleaseDC(page, screen);
    HFONT font = CreateFontA(-height, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    // The control uses the font without owning it, so it has to stay alive after this function.
    // MaterialPageProc frees it when the page is destroyed.
    if (font != nullptr) SendDlgItemMessageA(page, IDC_INFO_FLUID_CAPTION, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    const CFluid* fluid = fluid_of(info);
    if (fluid != nullptr) {
        const auto v = fluid->GetViscosity();
        // The value is shown in centipoise whatever the user's units are. The fluid goes along
        // because a viscosity given in a kinematic unit needs the density for this.
        const double cp = units_of(info).Convert(VISCOSITY, v.value(), v.unit(), unit_ids::centipoise, fluid);
        char number[64];
        std::snprintf(number, sizeof number, "%g", cp);
        set_text(page, IDC_INFO_VISCOSITY,
                 language_of(info).LocalizeDecimal(text(info, 691) + ": " + number + " cP"));
    }
}

void init_notes_page(HWND page, const PumpInfo& info)
{
    // Both shared values are reset first, so that no warnings of a pump shown earlier remain if
    // the function returns early below.
    warning_texts().clear();
    notes_pump_warned() = has_warnings(info);
    write_header(page, info, false);
    const CPump& pump = *info.pump;
    const std::string note = pump.props.note_language_map.get(language_of(info).GetCurrentLanguageCode(), "");
    // A static control reads an ampersand as the mark of an underlined letter, so those in the
    // note are escaped to appear as text.
    if (!note.empty()) set_text(page, IDC_INFO_NOTE, EscapeAmpersands(note));

    if (info.critics == nullptr || !info.options) return;
    std::vector<std::string> critiques;
    try {
        // The pump is configured afresh from the options here, not taken from info.configured. If
        // this or the collecting throws, the list stays empty and the page keeps its header and
        // note.
        const auto configured = info.pump->make_configured_pump(*info.options);
        critiques = tdr::pump_catalog::critics::collect_critiques(*info.critics, configured, pump, *info.criteria,
                                                                  language_of(info));
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string("Warnings not collected: ") + e.what(), __FILE__, __LINE__);
    }
    if (critiques.empty()) return;
    set_text(page, IDC_INFO_WARNING_HEADING,
             tdr::utility::substitute_argument(text(info, 266), pump.props.company));
    // Must come before the strings are added: a list with items of varying height asks for each
    // item's height during LB_ADDSTRING, and measure_warning answers from these texts.
    warning_texts() = critiques;
    HWND list = GetDlgItem(page, IDC_INFO_WARNING_LIST);
    for (const auto& critique : critiques)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(critique.c_str()));
}

// The item's text wrapped to the list's client width.
void measure_warning(HWND page, MEASUREITEMSTRUCT& item)
{
    if (item.itemID >= warning_texts().size()) return;
    HWND list = GetDlgItem(page, IDC_INFO_WARNING_LIST);
    RECT client;
    GetClientRect(list, &client);
    RECT r = {0, 0, client.right - 2, 0};
    HDC dc = GetDC(list);
    // A fresh context holds the system font, so the list's own font is selected for measuring and
    // the old one put back before the release.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
    const std::string& line = warning_texts()[item.itemID];
    DrawTextA(dc, line.c_str(), static_cast<int>(line.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // Adds the 2 pixels that draw_warning leaves above the text and 1 below: two lines of 16
    // pixels give 32 + 3 = 35.
    item.itemHeight = static_cast<UINT>(r.bottom - r.top + 3);
    item.itemWidth = static_cast<UINT>(r.right - r.left);
}

void draw_warning(const DRAWITEMSTRUCT& item)
{
    // An empty list reports item -1, which as an unsigned number is beyond any size and ends here.
    // Changes of selection or focus alone are ignored too, so items show no highlight.
    if (item.itemID >= warning_texts().size() || (item.itemAction & ODA_DRAWENTIRE) == 0) return;
    HGDIOBJ old = SelectObject(item.hDC, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    RECT r = item.rcItem;
    r.left += 2;
    r.top += 2;
    const std::string& line = warning_texts()[item.itemID];
    // DT_NOPREFIX prints ampersands as they are, which is why the warnings are not escaped as the
    // note is.
    DrawTextA(item.hDC, line.c_str(), static_cast<int>(line.size()), &r, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(item.hDC, old);
}

int help_topic(HWND page, const PumpInfo& info)
{
    const bool air = air_operated(info);
    const HWND sheet = GetParent(page);
    const int index = PropSheet_HwndToIndex(sheet, page);
    // The cases repeat the order and the choice of pages in ShowPumpInfoSheet, and the two must be
    // changed together.
    switch (index) {
    case 0: return air ? IDD_AIR_PUMP_DATA : IDD_PUMP_CURVE_DATA;
    case 1: return air ? IDD_MATERIAL_COMPATIBILITY : IDD_PUMP_CATALOG_DATA;
    default: return IDD_NOTES_AND_WARNINGS;
    }
}

// The notifications every page answers alike.
bool page_notify(HWND page, const NMHDR& header)
{
    switch (header.code) {
    case PSN_HELP:
        if (const PumpInfo* info = owner_of(page))
            if (info->show_help) info->show_help(help_topic(page, *info));
        return true;
    case PSN_SETACTIVE:
    case PSN_KILLACTIVE:
    case PSN_APPLY:
    case PSN_RESET:
        // A result of 0 accepts the page change or the OK. The dialog manager passes on
        // DWLP_MSGRESULT only when the procedure returns TRUE, so setting it and returning true
        // belong together.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
        return true;
    default:
        return false;
    }
}

using page_init = void (*)(HWND, const PumpInfo&);

// The part that every page procedure shares; nothing thrown leaves it.
INT_PTR page_message(HWND page, UINT message, WPARAM wparam, LPARAM lparam, page_init init)
{
    try {
        switch (message) {
        case WM_INITDIALOG: {
            // For a property page, lparam points to its page structure, whose lParam holds the
            // PumpInfo address given by ShowPumpInfoSheet.
            const auto* info = reinterpret_cast<const PumpInfo*>(reinterpret_cast<const PROPSHEETPAGEA*>(lparam)->lParam);
            page_owners()[page] = info;
            // This check is what lets the init functions dereference pump and criteria freely. If
            // init throws, the page still opens with the fields written so far.
            if (info != nullptr && info->pump && info->criteria) init(page, *info);
            return TRUE;
        }
        case WM_NOTIFY:
            return page_notify(page, *reinterpret_cast<const NMHDR*>(lparam)) ? TRUE : FALSE;
        case WM_DESTROY:
            page_owners().erase(page);
            return FALSE;
        default:
            return FALSE;
        }
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string("Pump information page: ") + e.what(), __FILE__, __LINE__);
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK CurveDataPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND && LOWORD(wparam) == IDC_INFO_WARNINGS) {
        // Page 2 is the notes page with the warnings; a null page handle makes the sheet go by the
        // index.
        PropSheet_SetCurSel(GetParent(page), nullptr, 2);
        return TRUE;
    }
    if (message == WM_DESTROY) {
        // The page's controls still exist at WM_DESTROY, so the image can be fetched from the
        // button. The message then goes on to page_message, which removes the page from the
        // owners.
        HANDLE image = reinterpret_cast<HANDLE>(SendDlgItemMessageA(page, IDC_INFO_WARNINGS, BM_GETIMAGE, IMAGE_BITMAP, 0));
        if (image != nullptr) DeleteObject(image);
    }
    return page_message(page, message, wparam, lparam, &init_curve_page);
}

INT_PTR CALLBACK CatalogDataPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    return page_message(page, message, wparam, lparam, &init_catalog_page);
}

INT_PTR CALLBACK MaterialPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_DESTROY) {
        HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageA(page, IDC_INFO_FLUID_CAPTION, WM_GETFONT, 0, 0));
        // Takes the font off the control before deleting it, so the control is not left with a
        // dead handle. It has to be read first, as it is kept nowhere else.
        SendDlgItemMessageA(page, IDC_INFO_FLUID_CAPTION, WM_SETFONT, 0, FALSE);
        if (font != nullptr) DeleteObject(font);
    }
    return page_message(page, message, wparam, lparam, &init_material_page);
}

INT_PTR CALLBACK NotesPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_MEASUREITEM || message == WM_DRAWITEM) {
        // Windows can ask for item sizes before WM_INITDIALOG has entered the page's owner, so a
        // page without one is left to the default handling.
        if (owner_of(page) == nullptr || !notes_pump_warned()) return FALSE;
        if (message == WM_MEASUREITEM)
            measure_warning(page, *reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
        else
            draw_warning(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
    }
    return page_message(page, message, wparam, lparam, &init_notes_page);
}

// Returns 0 without opening anything when pump or criteria are missing. The titles, the caption
// and the page array are passed as plain pointers, so they must stay in scope until PropertySheetA
// returns.
INT_PTR ShowPumpInfoSheet(HWND graph_window, const PumpInfo& info, int command)
{
    if (!info.pump || !info.criteria) return 0;
    // Decides the dialogs of pages 0 and 1 and the procedure of page 1. Titles, dialogs and
    // procedures must follow the same flag, since each init function writes to the controls of its
    // own dialog.
    const bool air = info.pump->is_pump_type('A');
    const std::string titles[] = {text(info, air ? 542 : 545), text(info, air ? 440 : 544), text(info, 494)};
    const std::string caption = text(info, 287);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const LPARAM owner = reinterpret_cast<LPARAM>(&info);

    PropertySheetPage pages[3] = {};
    InitPropertySheetPage(instance, &pages[0], air ? IDD_AIR_PUMP_DATA : IDD_PUMP_CURVE_DATA, &CurveDataPageProc,
                          owner, true, titles[0].c_str());
    InitPropertySheetPage(instance, &pages[1], air ? IDD_MATERIAL_COMPATIBILITY : IDD_PUMP_CATALOG_DATA,
                          air ? &MaterialPageProc : &CatalogDataPageProc, owner, false, titles[1].c_str());
    InitPropertySheetPage(instance, &pages[2], IDD_NOTES_AND_WARNINGS, &NotesPageProc, owner, false,
                          titles[2].c_str());

    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    // The flags make the sheet read its pages from ppsp, hide the Apply button, call the callback
    // and offer a Help button, which reaches page_notify as PSN_HELP.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK | PSH_HASHELP;
    header.hwndParent = graph_window;
    header.hInstance = instance;
    header.pszCaption = caption.c_str();
    header.nPages = 3;
    // The command that opened the sheet picks the first page: the catalog command gives page 1,
    // warnings and documents both give page 2, and any other command page 0.
    if (command == IDC_VIEW_CATALOG_PAGE)
        header.nStartPage = 1;
    else if (command == IDC_VIEW_WARNINGS || command == IDC_VIEW_DOCUMENTS)
        header.nStartPage = 2;
    else
        header.nStartPage = 0;
    header.ppsp = pages;
    header.pfnCallback = &PropertySheetCallback;
    return PropertySheetA(&header);
}

// An air-operated pump gets type and size without a speed. Others start with a blank and end with
// the speed: type "X", size "4x6" and 1750 give " X  4x6  1750". Empty parts are left out, and a
// curve without a basis shows speed 0.
std::string PumpInfoTitle(const CPump& pump, const configured_hydraulics& hydraulics)
{
    const auto& p = pump.props;
    if (pump.is_pump_type('A')) return p.mfg_type + "  " + p.size;
    std::string title = " ";
    if (!p.mfg_type.empty()) title += p.mfg_type + "  ";
    if (!p.size.empty()) title += p.size;
    const unsigned rpm = hydraulics.curve.get_basis() ? hydraulics.curve.Speed() : 0u;
    return title + "  " + std::to_string(rpm);
}
