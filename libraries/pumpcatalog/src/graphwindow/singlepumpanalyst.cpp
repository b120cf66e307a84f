/*
 * Runs the view of a single configured pump, whose panel shows flow, head, speed, trim, stages and
 * the results at one point. Changes of speed, trim or stages go into a copy of the options, from
 * which the configuration is rebuilt; changes of the point go through compute_point or
 * compute_duty_point, which evaluate the curve and write the result fields. The members flow and
 * head hold the last accepted point, so that apply can tell which field the user edited. The spin
 * buttons work out a new value with the functions in spin_steps and then call apply. set_up must
 * have run before the other panel methods, because they read and write its controls.
 */
#include <tdr/pumpcatalog/graphwindow/singlepumpanalyst.h>

#include "printing/duty_values.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/language.h>
#include <tdr/gui/message_list.h>
#include <tdr/gui/toolbar_manager.h>
#include <tdr/pumpcatalog/calcs/duty_point.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/graphwindow/graph_window_ids.h>
#include <tdr/pumpcatalog/graphwindow/graphwindow.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/rendering/curve_type_rendering.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/text_utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

using namespace tdr::pump_catalog;
namespace unit_ids = tdr::datatables::unit_ids;

constexpr int text_below_curve = 239;
constexpr int text_beyond_curve = 340;
constexpr int text_head_unreachable = 367;
constexpr int text_curve = 431;
constexpr int text_single_title = 603;
constexpr int text_duty_point = 281;

using tdr::pump_catalog::printing::rounded;

// Six significant digits, as the trim field shows it.
double six_digits(double value)
{
    char text[64];
    // Printing and parsing back gives the same number that a field with this text would give, so
    // the two can be compared exactly: 8.1234567 becomes 8.12346.
    std::snprintf(text, sizeof text, "%-1.6g", value);
    return std::strtod(text, nullptr);
}

std::string window_text(HWND panel, int id)
{
    HWND item = GetDlgItem(panel, id);
    if (item == nullptr) return {};
    // One character more than the text length leaves room for the terminating null; the string is
    // then cut to the number of characters really copied, which is 0 if the call fails.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
    const int n = GetWindowTextA(item, &text[0], static_cast<int>(text.size()));
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

void show_item(HWND panel, int id, bool visible)
{
    if (HWND item = GetDlgItem(panel, id)) ShowWindow(item, visible ? SW_SHOW : SW_HIDE);
}

void enable_item(HWND panel, int id, bool enabled)
{
    if (HWND item = GetDlgItem(panel, id)) EnableWindow(item, enabled ? TRUE : FALSE);
}

void set_item_text(HWND panel, int id, const std::string& text) { SetDlgItemTextA(panel, id, text.c_str()); }

// Converted into the user's unit, rounded as shown; an exact 0 leaves the field empty.
void set_converted_field(const Units& units, HWND panel, int id, double value, int unit_type, int from_unit,
                         const CFluid* fluid)
{
    // The test for 0 follows the rounding, so a small value that rounds to 0 leaves the field
    // empty as well.
    const double shown = rounded(units.ConvertToUser(unit_type, value, from_unit, fluid));
    if (shown == 0.0)
        ClearDlgItemText(panel, id);
    else
        SetDlgItemDouble(panel, id, shown);
}

double rpm_of(const calcs::performance_curve& curve) { return speed_in_rpm(curve.get_speed()); }

} // namespace

std::string SinglePumpAnalyst::get_title() { return cached_title(text_single_title); }

void SinglePumpAnalyst::paint(HDC dc, const RECT* rect, CGraphSpec* spec)
{
    // The single view marks the best-efficiency point on the design curve.
    if (CGraphSpec* in_use = spec_in_use(spec)) in_use->graphspec_graph.curve_BEP = 4;
    // The marker has to be set in the specification before this call, because the base class does
    // the drawing with it.
    PumpAnalyzer::paint(dc, rect, spec);
}

char SinglePumpAnalyst::container_type() const { return pump->get_curve_type(); }

bool SinglePumpAnalyst::air_operated() const { return pump->is_pump_type('A'); }

unsigned SinglePumpAnalyst::configured_speed() const { return configured.hydraulics.curve.Speed(); }

// Rounded like the field, because apply and update compare trims exactly; an unrounded trim would
// look changed although the user had typed nothing.
double SinglePumpAnalyst::configured_trim() const { return six_digits(configured.hydraulics.curve.Trim()); }

int SinglePumpAnalyst::configured_stages() const
{
    // A configuration without options counts as one stage.
    const auto& o = configured.hydraulics.options;
    return o ? o->stage_count() : 1;
}

unsigned SinglePumpAnalyst::clamp_stages(unsigned count) const
{
    // With limits of 2 and 6, a count of 0 from an empty field becomes 2 and a count of 9 becomes
    // 6.
    return std::min(std::max(count, pump->get_min_stages()), pump->get_max_stages());
}

double SinglePumpAnalyst::field(int id) const { return GetDlgItemDouble(panel, id); }

// ---------------------------------------------------------------------------------------------
// The data point

SinglePumpAnalyst::evaluation SinglePumpAnalyst::evaluate(double gpm) const
{
    // The defaults of this structure mean "no value". write_results turns a power, NPSHR or
    // efficiency of 0 into an empty field, so a quantity that the point lacks is not shown as a
    // measured zero.
    evaluation e;
    const CFluid* fluid = selection->get_fluid().get();
    boost::optional<calcs::curve_point> point;
    try {
        point = configured.hydraulics.get_point(UnitValue<FLOW>(unit_ids::us_gpm, fluid, gpm), pump->get_pump_flags(),
                                                &e.range);
    } catch (const std::exception& x) {
        // The fields stay empty; the panel goes on working.
        tdr::utility::log_error(std::string("Data point not evaluated: ") + x.what(), __FILE__, __LINE__);
        // A fresh structure is returned instead of e, since the failed call may already have
        // written a range into e, which report_range would then announce.
        return evaluation{};
    }
    // The range is kept even without a point, so the caller can still report on which side of the
    // curve the flow lies.
    if (!point) return e;
    e.head_ft = tdr::units::ft.from_base(point->head().value());
    if (const auto n = point->npshr()) e.npshr_ft = tdr::units::ft.from_base(n->value());
    e.efficiency = point->efficiency().value_or(0.0);
    if (const auto p = point->power())
        e.power_hp = selection->get_units()->Convert(POWER, p->value(), unit_ids::watts, unit_ids::horsepower);
    return e;
}

void SinglePumpAnalyst::report_range(const evaluation& e) const
{
    // The sign of range selects the text: negative lies below the curve, positive beyond it, and 0
    // needs no message.
    if (e.range == 0) return;
    // The company is put in as text: a catalog's name is no format.
    const std::string message = tdr::utility::substitute_argument(
        text(e.range < 0 ? text_below_curve : text_beyond_curve), pump->props.company);
    send_status(message);
}

void SinglePumpAnalyst::show_motor_size() const
{
    // Without a motor the field is emptied, so that the size from an earlier configuration does
    // not stay on the panel.
    if (configured.motor) {
        const bool metric = selection->get_units()->GetUnitSystem() == METRIC_UNITS;
        SetDlgItemDouble(panel, IDC_VIEW_MOTOR_SIZE, configured.motor->get_power(!metric).value());
    } else {
        ClearDlgItemText(panel, IDC_VIEW_MOTOR_SIZE);
    }
}

void SinglePumpAnalyst::write_results(const evaluation& e) const
{
    const Units& units = *selection->get_units();
    const CFluid* fluid = selection->get_fluid().get();
    // A missing power is caught before the conversion; set_converted_field also leaves the field
    // empty when the converted value rounds to 0.
    if (e.power_hp == 0.0)
        ClearDlgItemText(panel, IDC_VIEW_POWER);
    else
        set_converted_field(units, panel, IDC_VIEW_POWER, e.power_hp, POWER, unit_ids::horsepower, fluid);
    if (e.npshr_ft == 0.0)
        ClearDlgItemText(panel, IDC_VIEW_NPSHR);
    else
        set_converted_field(units, panel, IDC_VIEW_NPSHR, e.npshr_ft, NPSH, unit_ids::feet, fluid);
    // The unit label is written along with the results, even if there is no consumption to show
    // beside it.
    if (air_operated()) set_item_text(panel, IDC_VIEW_AIR_UNIT, pump->air_consumption_unit_label(units));
    if (e.efficiency == 0.0) {
        ClearDlgItemText(panel, IDC_VIEW_EFFICIENCY);
    } else if (air_operated()) {
        // The efficiency column of an air-operated pump holds its air consumption.
        std::string shown;
        SetDlgItemDouble(panel, IDC_VIEW_EFFICIENCY, pump->air_consumption_in_display_unit(e.efficiency, shown,
                                                                                           units.IsUS()));
    } else {
        // The pump's own rounder returns text, which is parsed back because the field is written
        // from a number.
        SetDlgItemDouble(panel, IDC_VIEW_EFFICIENCY,
                         std::strtod(pump->get_eff_rounder().round(e.efficiency).c_str(), nullptr));
    }
}

void SinglePumpAnalyst::name_point(bool duty) const
{
    // The frame caption tells the user whether the fields show the computed duty point or a point
    // of their own choice. point_caption must have been stored by set_up before the first call.
    set_item_text(panel, IDC_VIEW_POINT_FRAME, duty ? text(text_duty_point) : point_caption);
}

// Evaluates the curve at a flow or at a head, both in the user's units. The sign of at_flow makes
// the choice: 0 or more selects the flow and ignores at_head, while a negative value, passed as
// -1.0, selects the head. With report set, range and reachability messages go to the status line.
bool SinglePumpAnalyst::compute_point(double at_flow, double at_head, bool report)
{
    const CFluid* fluid = selection->get_fluid().get();
    const Units units = *selection->get_units();
    const calcs::performance_curve curve = configured.hydraulics.curve;
    // Clears the message of the previous point first; the messages further down must come after
    // this.
    send_status("");

    evaluation e;
    double gpm = 0.0;
    if (at_flow >= 0.0) {
        // The curve's minimum flow is brought into the user's unit, because at_flow is compared
        // with it as typed.
        const double minimum = units.ConvertToUser(FLOW, configured.hydraulics.get_min_flow().value_in_fluid(
                                                             unit_ids::us_gpm, fluid),
                                                   unit_ids::us_gpm, fluid);
        // A flow between 0 and the minimum is not evaluated. With a minimum of 20, a flow of 12
        // gets range -1 and empty results, while 0 itself passes on to the evaluation.
        if (at_flow > 0.0 && at_flow < minimum) {
            e.range = -1;
        } else {
            gpm = units.Convert(FLOW, at_flow, USER_UNIT, unit_ids::us_gpm, fluid);
            e = evaluate(gpm);
            // No NPSHR is shown at zero flow, whatever the curve gives there.
            if (at_flow == 0.0) e.npshr_ft = 0.0;
        }
    } else {
        // The head is rounded in feet before the search and the flow found is rounded in gpm, so
        // the point evaluated is the rounded one that the panel shows.
        const double ft = rounded(units.Convert(HEAD, at_head, USER_UNIT, unit_ids::feet, fluid));
        const auto found = curve.flow_at_head(length_quantity::from_value(tdr::units::ft.to_base(ft)), false, false);
        // If the curve does not reach the head, gpm stays 0; the flow field is then left empty
        // while the typed head remains.
        if (!found) {
            if (report) send_status(text(text_head_unreachable));
        } else {
            gpm = rounded(tdr::units::gpm.from_base(found->value()));
        }
        e = evaluate(gpm);
    }
    if (report) report_range(e);
    show_motor_size();

    // The quantity that was given is written back as it came, just rounded. Sending it through gpm
    // or feet and back could alter the number the user typed; the other quantity is converted from
    // the result.
    if (at_flow >= 0.0)
        SetDlgItemDouble(panel, IDC_VIEW_FLOW, rounded(at_flow));
    else
        set_converted_field(units, panel, IDC_VIEW_FLOW, gpm, FLOW, unit_ids::us_gpm, fluid);
    if (at_flow < 0.0)
        SetDlgItemDouble(panel, IDC_VIEW_HEAD, rounded(at_head));
    else
        set_converted_field(units, panel, IDC_VIEW_HEAD, e.head_ft, HEAD, unit_ids::feet, fluid);
    write_results(e);
    // Puts the ordinary caption back if a duty point was shown before.
    name_point(false);
    return true;
}

// The -1.0 is a filler for the head, which compute_point ignores when it gets a flow of 0 or more.
void SinglePumpAnalyst::update_from_flow_field() { compute_point(field(IDC_VIEW_FLOW), -1.0, true); }

// Shows the point where the system curve, given by the static head and the design point, meets the
// pump curve. A return of false means that no field was touched, so initial_point can go on to its
// other starting values.
bool SinglePumpAnalyst::compute_duty_point(bool report)
{
    const std::shared_ptr<CFluid> fluid = selection->get_fluid();
    const Units units = *selection->get_units();
    const calcs::performance_curve curve = configured.hydraulics.curve;
    const auto design = selection->get_design_point();
    // A design point with just one of the two values set still goes on to the calculation; two
    // zeros count as no design point.
    if (!design || (design->flow.value() == 0.0 && design->head.value() == 0.0)) return false;
    const auto duty =
        calcs::duty_point_from_system_curve(fluid, design->flow, design->head, selection->get_static_head(), curve);
    if (!duty) return false;

    const double gpm = duty->flow.value_in_fluid(unit_ids::us_gpm, fluid.get());
    // Just the flow is taken from the duty point; head, power and the rest come from evaluate, as
    // they do for a point that the user types.
    const evaluation e = evaluate(gpm);
    if (report) report_range(e);
    show_motor_size();
    set_converted_field(units, panel, IDC_VIEW_FLOW, gpm, FLOW, unit_ids::us_gpm, fluid.get());
    set_converted_field(units, panel, IDC_VIEW_HEAD, e.head_ft, HEAD, unit_ids::feet, fluid.get());
    write_results(e);
    name_point(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The panel

void SinglePumpAnalyst::show_warnings_and_documents()
{
    // If the calculation below throws, the flags stay 0 and the warnings button is hidden.
    std::uint32_t flags = 0;
    try {
        flags = pump->compute_results(configured, *selection);
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string("Warnings not computed: ") + e.what(), __FILE__, __LINE__);
    }
    show_item(panel, IDC_VIEW_WARNINGS, CountFlagGroups(flags) >= 1);
    // The pump model holds no document text of its own: the catalog's document provider gave the
    // graph window the pump's documents, and its document command is offered only when it has any.
    show_item(panel, IDC_VIEW_DOCUMENTS,
              SendMessageA(graph_window(), WM_GRAPH_COMMAND_STATE, IDM_GRAPH_DOCUMENT, 0) == COMMAND_ENABLED);
}

void SinglePumpAnalyst::write_speed_and_trim()
{
    SetDlgItemInt(panel, IDC_VIEW_SPEED, configured_speed(), FALSE);
    // The member is refreshed with the field, so both hold the trim that the configuration really
    // has.
    trim = configured_trim();
    SetDlgItemDouble(panel, IDC_VIEW_TRIM, trim);
}

// Chooses the point shown when the panel opens and keeps it for reset_test_speed. Pumps of curve
// type N start from a head, others from the duty point if one can be computed and otherwise from a
// flow. compute_point fills the fields, from which the quantity that was not given is read back.
void SinglePumpAnalyst::initial_point()
{
    const CFluid* fluid = selection->get_fluid().get();
    const Units& units = *selection->get_units();
    const auto& hydraulics = configured.hydraulics;
    const auto& curve = hydraulics.curve;
    const bool plain = pump->is_pump_type(0);

    boost::optional<calcs::curve_point> min_point;
    // front() needs at least one curve; without curves there is no minimum point and the later
    // choices apply.
    if (!hydraulics.hydraulics.Curves.empty()) {
        const auto& first = hydraulics.hydraulics.Curves.front();
        int status = 0;
        min_point = hydraulics.get_point_at_flow(&first, hydraulics.get_min_flow(first), pump->get_pump_flags(),
                                                 &status);
    }
    const std::size_t bep = curve.get_bep_index();
    // An index of 0 counts as no best-efficiency point, and the upper check keeps get_pt within
    // the curve.
    const bool has_bep = bep > 0 && bep < curve.size();
    const bool min_point_has_power = min_point && min_point->power() && min_point->power()->value() != 0.0;
    auto user_head = [&](const calcs::curve_point& p) {
        return units.Convert(HEAD, tdr::units::ft.from_base(p.head().value()), unit_ids::feet, USER_UNIT, fluid);
    };
    auto user_flow = [&](const calcs::curve_point& p) {
        return rounded(
            units.Convert(FLOW, tdr::units::gpm.from_base(p.flow().value()), unit_ids::us_gpm, USER_UNIT, fluid));
    };

    // The first available head wins: design head, best-efficiency point, minimum point with a
    // power, then half the head of the curve's last point. The two middle choices apply just to
    // plain pumps.
    if (container_type() == 'N') {
        // NPSH-curve pumps are read by head.
        if (selection->get_design_head_value() != 0.0)
            head = selection->get_design_head_value();
        else if (has_bep && plain)
            head = user_head(curve.get_pt(bep));
        else if (min_point_has_power && plain)
            head = user_head(*min_point);
        else if (curve.size() > 0)
            head = rounded(user_head(curve.last()) / 2.0);
        compute_point(-1.0, head, false);
        // Read back from the field rather than from the result, because apply later compares flow
        // with that field.
        flow = field(IDC_VIEW_FLOW);
    } else {
        const auto design = selection->get_design_point();
        // The order matters: compute_duty_point writes the fields as a side effect, so it stands
        // last and runs if a usable design point exists and the design flow itself was not asked
        // for.
        const bool duty = !duty_at_design_flow && design && design->flow.value() != 0.0 &&
                          design->head.value() != 0.0 && compute_duty_point(false);
        if (duty) {
            flow = field(IDC_VIEW_FLOW);
            head = field(IDC_VIEW_HEAD);
        } else {
            // The same order of preference as for the head. With none of the first three, half the
            // last flow is used: a curve that ends at 300 gpm starts at 150 gpm, converted to the
            // user's unit.
            if (selection->get_design_flow_value() != 0.0)
                flow = selection->get_design_flow_value();
            else if (has_bep && plain)
                flow = user_flow(curve.get_pt(bep));
            else if (min_point_has_power && plain)
                flow = user_flow(*min_point);
            else if (curve.size() > 0)
                flow = rounded(units.Convert(FLOW, tdr::units::gpm.from_base(curve.last().flow().value()) / 2.0,
                                             unit_ids::us_gpm, USER_UNIT, fluid));
            compute_point(flow, -1.0, false);
            head = field(IDC_VIEW_HEAD);
        }
    }
    // Kept apart from flow and head, which follow the user's later entries.
    reset_flow = flow;
    reset_head = head;
}

// Creates the controls and brings them into line with what this pump allows. The controls must
// exist before anything is written, and the frame caption must be stored before initial_point,
// which sets it again through name_point.
void SinglePumpAnalyst::set_up()
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    CreateControlsFromTemplate(panel, air_operated() ? IDD_AIR_PUMP_PANEL : IDD_SINGLE_PUMP_PANEL, instance, 0, 0);

    const int bitmaps[][2] = {{IDB_VIEW_WARNINGS, IDC_VIEW_WARNINGS}, {IDB_VIEW_DOCUMENTS, IDC_VIEW_DOCUMENTS}};
    for (const auto& b : bitmaps) {
        HANDLE image = LoadImageA(instance, MAKEINTRESOURCEA(b[0]), IMAGE_BITMAP, 24, 24, LR_LOADMAP3DCOLORS);
        if (image == nullptr) continue;
        HANDLE old = reinterpret_cast<HANDLE>(SendDlgItemMessageA(panel, b[1], BM_SETIMAGE, IMAGE_BITMAP,
                                                                  reinterpret_cast<LPARAM>(image)));
        // BM_SETIMAGE hands back the image it replaces, which the button does not free, so it is
        // deleted here.
        if (old != nullptr) DeleteObject(old);
        // Without the button nothing holds the new bitmap, and WM_DESTROY could not find it
        // through the control.
        if (GetDlgItem(panel, b[1]) == nullptr) DeleteObject(image);
    }

    show_warnings_and_documents();
    LimitDlgItemText(panel, IDC_VIEW_FLOW, 6);
    LimitDlgItemText(panel, IDC_VIEW_HEAD, 6);
    LimitDlgItemText(panel, IDC_VIEW_SPEED, 5);
    LimitDlgItemText(panel, IDC_VIEW_TRIM, 8);

    const char type = container_type();
    if (type != 'S') {
        const double test = pump->get_test_speed().value();
        // The speed is fixed if the test speed is neither above the minimum nor below the maximum.
        // Limits of 1450 and 1450 with a test speed of 1450 disable the field; limits of 1000 and
        // 1750 leave it open. reset_test_speed relies on the disabled state.
        if (!(test > pump->get_min_speed().value()) && !(pump->get_max_speed().value() > test)) {
            enable_item(panel, IDC_VIEW_SPEED, false);
            enable_item(panel, IDC_VIEW_SPEED_SPIN, false);
        }
    }

    const bool top_power_only = pump->get_pump_flags().show_top_power_only;
    // With a single possible count there is nothing to choose, so the field disappears. A pump
    // that shows just its top power keeps the field visible but locked.
    if (pump->get_min_stages() == pump->get_max_stages() && !top_power_only) {
        show_item(panel, IDC_VIEW_STAGES, false);
        show_item(panel, IDC_VIEW_STAGES_CAPTION, false);
    } else {
        SetDlgItemInt(panel, IDC_VIEW_STAGES, static_cast<UINT>(configured_stages()), FALSE);
        if (top_power_only) enable_item(panel, IDC_VIEW_STAGES, false);
    }

    // The trim can be edited for three curve types, and then just when the hydraulics hold curves;
    // otherwise the value is still shown but locked.
    const bool trims = (type == 'A' || type == 'D' || type == 'L') && !configured.hydraulics.hydraulics.Curves.empty();
    if (!trims) {
        enable_item(panel, IDC_VIEW_TRIM, false);
        enable_item(panel, IDC_VIEW_TRIM_SPIN, false);
    }

    if (SendMessageA(graph_window(), WM_GRAPH_CONFIGURE_OFFERED, 0, 0) != 0) show_item(panel, IDC_VIEW_CONFIGURE, true);

    const Units& units = *selection->get_units();
    set_item_text(panel, IDC_VIEW_FLOW_UNIT, units.GetUserUnitLabel(FLOW));
    set_item_text(panel, IDC_VIEW_NPSHR_UNIT, units.GetUserUnitLabel(NPSH));
    set_item_text(panel, IDC_VIEW_HEAD_UNIT, units.GetUserUnitLabel(HEAD));
    set_item_text(panel, IDC_VIEW_POWER_UNIT, units.GetUserUnitLabel(POWER));
    set_item_text(panel, IDC_VIEW_MOTOR_UNIT, units.GetUserUnitLabel(POWER));
    if (const auto basis = configured.hydraulics.curve.get_basis()) {
        // A basis that has no unit label may throw; the panel then opens without this label
        // instead of failing altogether.
        try {
            set_item_text(panel, IDC_VIEW_TRIM_UNIT, rendering::diameter_or_main_label_unit(*basis, &language()));
        } catch (const std::exception& e) {
            tdr::utility::log_error(std::string("No trim unit: ") + e.what(), __FILE__, __LINE__);
        }
    }

    write_speed_and_trim();
    // Translated before it is read, so that point_caption holds the text in the user's language
    // when name_point restores it.
    language().TranslateControlText(GetDlgItem(panel, IDC_VIEW_POINT_FRAME));
    point_caption = window_text(panel, IDC_VIEW_POINT_FRAME);

    // Curves of this type are told apart by a label instead of a number, so a text control takes
    // the place of the trim field and its unit.
    if (type == 'L') {
        set_item_text(panel, IDC_VIEW_TRIM_CAPTION, text(text_curve) + ":");
        show_item(panel, IDC_VIEW_TRIM, false);
        show_item(panel, IDC_VIEW_TRIM_UNIT, false);
        show_item(panel, IDC_VIEW_CURVE_LABEL, true);
        show_item(panel, IDC_VIEW_CURVE_LABEL_FRAME, true);
        const auto basis = configured.hydraulics.curve.get_basis();
        // A static control takes a single "&" as the mark of a shortcut letter and would not show
        // it, hence the escaping.
        set_item_text(panel, IDC_VIEW_CURVE_LABEL,
                      basis ? EscapeAmpersands(basis->to_string(&language())) : text(text_curve));
    }

    initial_point();

    SetFocus(GetDlgItem(panel, IDC_VIEW_FLOW));
    for (int id : {IDC_VIEW_MOTOR_CAPTION, IDC_VIEW_MOTOR_FRAME, IDC_VIEW_MOTOR_SIZE, IDC_VIEW_MOTOR_UNIT,
                   IDC_VIEW_RESET_SPEED})
        show_item(panel, id, true);
    show_item(panel, IDC_VIEW_DIA_BUTTON, false);
    show_item(panel, IDOK, false);
    language().TranslateWindow(panel);
}

// The change is first put through the pump's own make_options, so the comparison is with what the
// pump would really use. Equal options skip the rebuild; a configuration without options is
// rebuilt in any case.
void SinglePumpAnalyst::rebuild_if_changed(const options& changed)
{
    const std::shared_ptr<options> normalised = pump->make_options(changed);
    const auto& current = configured.hydraulics.options;
    if (!current || !normalised->equals(*current)) set_options(*normalised);
}

bool SinglePumpAnalyst::fields_fit() const
{
    const HWND window = GetAncestor(panel, GA_ROOT);
    std::vector<char> caption(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    GetWindowTextA(window, caption.data(), static_cast<int>(caption.size()));
    // All five numeric fields are checked together before apply or update reads one of them; the
    // caption is passed along for the message box.
    return DlgItemNumbersFit(panel, {IDC_VIEW_FLOW, IDC_VIEW_HEAD, IDC_VIEW_SPEED, IDC_VIEW_TRIM, IDC_VIEW_STAGES},
                             caption.data());
}

int SinglePumpAnalyst::apply()
{
    // A trim of 1e39 would make the selection the graph window's OK keeps.
    if (!fields_fit()) return 0;
    // Taken before the rebuild, since the later test for a changed configuration needs the values
    // from before it.
    const unsigned old_speed = configured_speed();
    const double old_trim = configured_trim();
    const int old_stages = configured_stages();

    speed = GetDlgItemWholeInt(panel, IDC_VIEW_SPEED, nullptr);
    const double trim_field = field(IDC_VIEW_TRIM);
    const std::shared_ptr<options> copy = clone_options();

    const unsigned stages = clamp_stages(GetDlgItemWholeInt(panel, IDC_VIEW_STAGES, nullptr));
    // The clamped count is shown at once, so an entry outside the limits does not stay in the
    // field.
    SetDlgItemInt(panel, IDC_VIEW_STAGES, stages, FALSE);
    // Options of another kind carry no stage count, and the number is then ignored.
    if (auto* multi = dynamic_cast<configuration::simple_multi_stage_options*>(copy.get()))
        multi->set_stages(static_cast<int>(stages));

    if (copy->curve) {
        // The field holds a bare number, read in the unit that the diameter already has. The three
        // casts are tested independently, so a basis that has both a diameter and a speed receives
        // both.
        if (auto* d = dynamic_cast<calcs::diameter_basis*>(copy->curve.get()))
            d->set_diameter(UnitValue<LENGTH>(d->get_diameter().unit(), trim_field));
        if (auto* s = dynamic_cast<calcs::speed_basis*>(copy->curve.get())) s->set_rpm(speed);
        if (auto* a = dynamic_cast<calcs::AirPressureCurveType*>(copy->curve.get()))
            a->set_air_pressure_value(trim_field);
    }
    rebuild_if_changed(*copy);

    if (pane != nullptr) InvalidateRect(pane, nullptr, TRUE);
    // The fields are written again from the configuration, because the pump may have settled on
    // values other than those typed.
    SetDlgItemInt(panel, IDC_VIEW_STAGES, static_cast<UINT>(configured_stages()), FALSE);
    write_speed_and_trim();
    set_item_text(panel, IDC_VIEW_CURVE_LABEL, configured.hydraulics.curve.get_label(&language()));

    // The point is looked at here just when speed, trim and stages stayed as they were. After a
    // change the old head no longer belongs to the curve, and update recomputes the point from the
    // flow instead.
    if (configured_speed() == old_speed && configured_trim() == old_trim && configured_stages() == old_stages) {
        const double flow_field = field(IDC_VIEW_FLOW);
        const double head_field = field(IDC_VIEW_HEAD);
        bool evaluated = false;
        // A changed flow goes before a changed head: if the user edited both, the head is computed
        // anew and the typed one is overwritten.
        if (!AreNearlyEqual(flow, flow_field)) {
            flow = flow_field;
            compute_point(flow, -1.0, true);
            evaluated = true;
        } else if (!AreNearlyEqual(head, head_field)) {
            head = head_field;
            compute_point(-1.0, head, true);
            evaluated = true;
        }
        // The members take the numbers as displayed, so that the next call does not mistake
        // rounding for an edit.
        if (evaluated) {
            head = field(IDC_VIEW_HEAD);
            flow = field(IDC_VIEW_FLOW);
        }
    }

    show_motor_size();
    show_warnings_and_documents();
    SetFocus(GetDlgItem(panel, IDC_VIEW_FLOW));
    return 1;
}

// Serves the update command: applies the fields and, if speed, trim or stages were edited,
// recomputes the point for the typed flow.
void SinglePumpAnalyst::update()
{
    if (!fields_fit()) return;
    // The fields must be read before apply, which overwrites them with the configured values.
    const unsigned speed_field = GetDlgItemWholeInt(panel, IDC_VIEW_SPEED, nullptr);
    const double trim_field = field(IDC_VIEW_TRIM);
    const unsigned stage_field = clamp_stages(GetDlgItemWholeInt(panel, IDC_VIEW_STAGES, nullptr));
    const unsigned old_speed = configured_speed();
    const double old_trim = configured_trim();
    const int old_stages = configured_stages();
    apply();
    // Without such an edit, apply has already dealt with a new flow or head. With 1450 configured
    // and 1600 typed, the code goes on and evaluates the flow on the new curve.
    if (speed_field == old_speed && trim_field == old_trim && static_cast<int>(stage_field) == old_stages) return;
    update_from_flow_field();
    flow = field(IDC_VIEW_FLOW);
    head = field(IDC_VIEW_HEAD);
}

// Goes back to the pump's test speed and to the point chosen when the panel opened. Nothing
// happens if set_up has locked the speed field.
void SinglePumpAnalyst::reset_test_speed()
{
    HWND speed_edit = GetDlgItem(panel, IDC_VIEW_SPEED);
    if (speed_edit == nullptr || !IsWindowEnabled(speed_edit)) return;
    speed = GetDlgItemWholeInt(panel, IDC_VIEW_SPEED, nullptr);
    const std::shared_ptr<options> copy = clone_options();
    // A basis without a speed is left alone, but the starting point is restored all the same.
    if (auto* s = dynamic_cast<calcs::speed_basis*>(copy->curve.get())) {
        s->set_rpm(whole_rpm(speed_in_rpm(pump->get_test_speed())));
        set_options(*copy);
    }
    if (pane != nullptr) InvalidateRect(pane, nullptr, TRUE);
    write_speed_and_trim();
    // The same split as in initial_point: curve type N is restored by its head and the others by
    // their flow, with the second value read back from the panel.
    if (container_type() == 'N') {
        head = reset_head;
        compute_point(-1.0, head, false);
        flow = field(IDC_VIEW_FLOW);
    } else {
        flow = reset_flow;
        compute_point(flow, -1.0, false);
        head = field(IDC_VIEW_HEAD);
    }
}

void SinglePumpAnalyst::on_click(int x, int y)
{
    if (!graph) return;
    // The pane beside or under the click; left of the flow axis lies the axis margin, which
    // reads as a negative flow.
    boost::optional<double> at;
    for (const auto& p : graph->GetPanes()) {
        const PixelRect r = p->GetPlotRect();
        // There is no test against the left edge, so a click in the axis margin still finds its
        // pane. The first pane whose height holds the click is used.
        if (y < r.top || y >= r.bottom || x >= r.right) continue;
        at = p->DeviceToData(DevicePoint{x, y}).x;
        break;
    }
    if (!at || !std::isfinite(*at)) return;
    std::string shown;
    // A click in the margin that reads as -12 becomes 0. FormatNumber supplies both the text to
    // compare and the number to write.
    const double value = FormatNumber(*at > 0.0 ? *at : 0.0, shown);
    // A click that gives the flow already shown needs no new evaluation.
    if (shown == window_text(panel, IDC_VIEW_FLOW)) return;
    SetDlgItemDouble(panel, IDC_VIEW_FLOW, value);
    update_from_flow_field();
}

LRESULT SinglePumpAnalyst::control_panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        panel = window;
        set_up();
        return 0;
    case WM_DESTROY:
        // The bitmaps loaded by set_up belong to this panel, because a button does not delete its
        // image. The child windows still exist during the parent's WM_DESTROY, so they can be
        // asked for them.
        for (int id : {IDC_VIEW_WARNINGS, IDC_VIEW_DOCUMENTS}) {
            HANDLE image =
                reinterpret_cast<HANDLE>(SendDlgItemMessageA(window, id, BM_GETIMAGE, IMAGE_BITMAP, 0));
            if (image != nullptr) DeleteObject(image);
        }
        return 0;
    case WM_VSCROLL:
        on_scroll(window, message, wparam, lparam);
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        const int code = HIWORD(wparam);
        switch (id) {
        case IDC_VIEW_FLOW:
        case IDC_VIEW_HEAD:
            // The arguments differ by field: speed and stages pass false for both options that
            // flow and head turn on, and the trim turns on just the first.
            if (code == EN_CHANGE) ValidateNumericEdit(window, id, true, true, false);
            return 0;
        case IDC_VIEW_SPEED:
        case IDC_VIEW_STAGES:
            if (code == EN_CHANGE) ValidateNumericEdit(window, id, false, false, false);
            return 0;
        case IDC_VIEW_TRIM:
            if (code == EN_CHANGE) ValidateNumericEdit(window, id, true, false, false);
            return 0;
        case IDC_VIEW_GRAPH_SETTINGS:
        case IDC_VIEW_CATALOG_PAGE:
        case IDC_VIEW_WARNINGS:
        case IDC_VIEW_DOCUMENTS:
            // These commands belong to the graph window, which receives them with their original
            // parameters.
            return SendMessageA(graph_window(), WM_COMMAND, wparam, lparam);
        case IDC_VIEW_CONFIGURE:
            return SendMessageA(graph_window(), WM_COMMAND, IDC_VIEW_CONFIGURE, 0);
        case IDOK:
            // set_up hides this button, but its command still does the update.
            update();
            return 0;
        case IDC_VIEW_RESET_SPEED:
            reset_test_speed();
            return 0;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return PumpAnalyzer::control_panel_proc(window, message, wparam, lparam);
}

// ---------------------------------------------------------------------------------------------
// Spin steps

void SinglePumpAnalyst::on_scroll(HWND, UINT, WPARAM wparam, LPARAM lparam)
{
    const int code = LOWORD(wparam);
    // Other scroll codes, such as the one that ends a scroll, would otherwise cause further steps.
    if (code != SB_LINEUP && code != SB_LINEDOWN) return;
    const bool up = code == SB_LINEUP;
    HWND bar = reinterpret_cast<HWND>(lparam);
    const auto basis = configured.hydraulics.options ? configured.hydraulics.options->curve : nullptr;
    if (bar == GetDlgItem(panel, IDC_VIEW_TRIM_SPIN)) {
        // A labelled curve has no number to add to, so it moves to a neighbouring curve in the
        // list instead.
        if (basis && dynamic_cast<const calcs::LabelCurveType*>(basis.get()) != nullptr) {
            step_label(up);
            return;
        }
        // apply does not evaluate the point after the trim has changed, so the flow is evaluated
        // on the new curve here.
        if (step_trim(up)) update_from_flow_field();
    } else if (bar == GetDlgItem(panel, IDC_VIEW_SPEED_SPIN)) {
        step_speed(up);
    }
}

bool SinglePumpAnalyst::step_label(bool up)
{
    const auto& curves = configured.hydraulics.hydraulics.Curves;
    const std::shared_ptr<options> copy = clone_options();
    auto* label = dynamic_cast<calcs::LabelCurveType*>(copy->curve.get());
    if (label == nullptr) return false;
    // The size of the list marks "not found" until a curve with an equal basis turns up.
    std::size_t at = curves.size();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const auto b = curves[i].get_basis();
        if (b && b->equals(*copy->curve)) {
            at = i;
            break;
        }
    }
    if (at == curves.size()) {
        tdr::utility::log_error("Did not find current curve in hydraulics.Curves", __FILE__, __LINE__);
        return false;
    }
    // Up moves towards the front of the list and down towards its end. In a list of three, index 1
    // goes to 0 or 2, while index 0 stays put on a step up.
    std::size_t next = at;
    if (up && at > 0) next = at - 1;
    if (!up && at + 1 < curves.size()) next = at + 1;
    if (const auto* other = dynamic_cast<const calcs::LabelCurveType*>(curves[next].get_basis().get()))
        label->set_label(other->get_label());
    // The label has no field that apply could read, so the options are rebuilt first; apply then
    // starts from the new options and refreshes the panel.
    rebuild_if_changed(*copy);
    apply();
    return true;
}

bool SinglePumpAnalyst::step_speed(bool up)
{
    const unsigned current = configured_speed();
    const auto& curves = configured.hydraulics.hydraulics.Curves;
    const bool speed_curves = !curves.empty() && curves.front().curve_type() == 'S';
    const unsigned stepped =
        spin_steps::step_speed(current, up, curves, speed_curves, speed_in_rpm(pump->get_min_speed()));
    // At the minimum speed, a step down gives the same speed and nothing is rebuilt.
    if (stepped == current) return false;
    speed = stepped;
    // The new speed travels through the field, since apply reads it from there.
    SetDlgItemInt(panel, IDC_VIEW_SPEED, speed, FALSE);
    apply();
    return true;
}

// Picks the next trim by the kind of basis: a listed diameter, a neighbouring catalog curve or a
// fixed step. The result is written to the field for apply, and false is returned if there is
// nowhere to go.
bool SinglePumpAnalyst::step_trim(bool up)
{
    if (!configured.hydraulics.options) return false;
    const auto& o = *configured.hydraulics.options;
    const auto& curves = configured.hydraulics.hydraulics.Curves;
    const double current = configured_trim();
    double next = current;

    if (const auto* d = dynamic_cast<const calcs::DiameterCurveType*>(o.curve.get())) {
        const auto* container = dynamic_cast<const pumps::diameter_curve_container*>(&pump->get_curves());
        const double increment = container == nullptr ? 0.0
                                 : o.trim_in_inches    ? container->get_us_cut_increment().value()
                                                       : container->get_metric_cut_increment().value();
        // A missing container also gives an increment of 0, so the other branch can use container
        // without a check.
        if (increment == 0.0) {
            // The unrounded trim is passed here, not the six-digit one, because the search
            // compares it exactly with the trims of the curves.
            next = spin_steps::step_through_curves(configured.hydraulics.curve.Trim(), up, curves);
        } else {
            // The selectable diameters, largest first, in the unit of the options' diameter.
            const UnitValue<LENGTH> diameter = d->get_diameter();
            std::vector<double> list;
            for (const auto& t : container->trims(o.trim_in_inches)) list.push_back(t.value_in(diameter.unit()));
            next = spin_steps::step_through_diameters(diameter.value(), up, list);
        }
    } else {
        const bool npsh = dynamic_cast<const calcs::NPSHCurveType*>(o.curve.get()) != nullptr;
        const double step =
            spin_steps::trim_step(o.curve.get(), o.trim_in_inches, selection->get_units()->GetUserUnit(PRESSURE));
        if (step == 0.0) {
            next = spin_steps::step_through_curves(configured.hydraulics.curve.Trim(), up, curves);
        } else if (!up) {
            bool stop_at_curves = true;
            if (npsh) {
                // The static cast is valid because npsh has already established the type.
                const auto* basis = static_cast<const calcs::NPSHCurveType*>(o.curve.get());
                stop_at_curves = calcs::keep_catalog_npsha_values(
                    true, selection->get_units()->GetUserUnit(NPSH), basis->get_NPSHa().unit());
            }
            next = spin_steps::step_down(current, step, curves, stop_at_curves);
        } else {
            next = current + (air_operated() ? step : 0.001);
        }
    }

    // A trim of 0 is refused as a result, and an unchanged one saves the rebuild.
    if (next == 0.0 || next == current) return false;
    SetDlgItemDouble(panel, IDC_VIEW_TRIM, next);
    apply();
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace spin_steps {

unsigned step_speed(unsigned rpm, bool up, const curve_list& curves, bool speed_curves, double min_rpm)
{
    const double current = rpm;
    // Steps to the next multiple of 10 in the chosen direction: 1455 goes up to 1460 and down to
    // 1450, while 1450 goes to 1460 or 1440.
    double stepped = up ? std::floor((current + 10.0) / 10.0) * 10.0 : std::ceil((current - 10.0) / 10.0) * 10.0;
    if (speed_curves && !curves.empty()) {
        // From the slowest end of the list: the first curve not slower than both speeds.
        std::size_t i = curves.size() - 1;
        while (i > 0 && rpm_of(curves[i]) < current && rpm_of(curves[i]) < stepped) --i;
        const double candidate = rpm_of(curves[i]);
        // A curve speed that lies strictly between the two stops the step. Going up from 1450 to
        // 1460 with curves at 1750, 1455 and 1000, the search passes 1000 and halts at 1455, which
        // becomes the new speed.
        if (candidate > std::min(current, stepped) && candidate < std::max(current, stepped))
            stepped = whole_rpm(candidate);
    }
    const double minimum = whole_rpm(min_rpm);
    // The limit also catches a step down from 0, which gives -10, before the cast to unsigned.
    if (stepped < minimum) stepped = minimum;
    return static_cast<unsigned>(stepped);
}

// Moves to the neighbouring curve, with the trims expected largest first. For trims of 10, 9 and
// 8, a trim of 9 goes up to 10 or down to 8, and 8 stays on a step down. The search ends at a
// curve with trim 0.
double step_through_curves(double trim, bool up, const curve_list& curves)
{
    std::size_t at = 0;
    while (at < curves.size() && curves[at].Trim() != 0.0 && curves[at].Trim() != trim) ++at;
    // A trim that matches no curve has no neighbour and is returned unchanged, which step_trim
    // takes as no step.
    if (at >= curves.size()) return trim;
    if (!up && at + 1 < curves.size() && curves[at + 1].Trim() != 0.0) return curves[at + 1].Trim();
    if (up && at > 0) return curves[at - 1].Trim();
    return trim;
}

double step_through_diameters(double diameter, bool up, const std::vector<double>& largest_first)
{
    constexpr double tolerance = 1e-7;
    std::vector<double> list = largest_first;
    // Turning the list round puts the values in the order of the movement, so the first one past
    // the present diameter is the nearest. From 9.5 with 10, 9 and 8 listed, up gives 10 and down
    // gives 9.
    if (up) std::reverse(list.begin(), list.end());
    // After the reversal, the last entry is the end in the chosen direction for both ways. The
    // tolerance absorbs the small differences that unit conversion leaves.
    if (list.empty() || std::fabs(diameter - list.back()) <= tolerance) return diameter;
    for (double v : list)
        if (up ? v > diameter + tolerance : v < diameter - tolerance) return v;
    return diameter;
}

double trim_step(const calcs::curve_basis* basis, bool trim_in_inches, int pressure_unit)
{
    if (dynamic_cast<const calcs::NPSHCurveType*>(basis) != nullptr) return 0.1;
    if (dynamic_cast<const calcs::AirPressureCurveType*>(basis) != nullptr)
        return trim_in_inches ? 1.0 : pressure_unit == 2 ? 0.1 : 10.0;
    // The 0 tells step_trim that this basis has no fixed step and that it should walk through the
    // catalog curves.
    return 0.0;
}

double step_down(double trim, double step, const curve_list& curves, bool stop_at_curves)
{
    // A step of at least 0.001 ensures that the trim really goes down.
    double next = trim - (step > 0.001 ? step : 0.001);
    if (!stop_at_curves || curves.empty()) return next;
    std::size_t i = curves.size() - 1;
    while (i > 0 && curves[i].Trim() < next) --i;
    const double candidate = curves[i].Trim();
    // A curve passed on the way stops the step. From 5.0 with step 0.1 the target is 4.9; with
    // curves at 6, 4.95 and 4, the search halts at 4.95, which lies between and is returned.
    if (candidate > std::min(next, trim) && candidate < std::max(next, trim))
        next = candidate;
    else if (i == curves.size() - 1 && candidate > next)
        next = candidate;
    return next;
}

} // namespace spin_steps
