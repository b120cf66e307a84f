/*
 * Redraws one configured pump at a list of speeds that the user enters in a grid. set_up fills the
 * panel, puts the configured speed in the grid's first row and calls apply, which reads the grid
 * and passes whole speeds to set_speeds; that configures the pump afresh for a speed within its
 * limits and collects the curves. A committed grid edit just checks the limits and reports in the
 * status line, while the curves wait for apply.
 */
#include <tdr/pumpcatalog/graphwindow/pumpspeedanalyst.h>

#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/tdrgraph/graph_edit.h>
#include <tdr/utility/numbers.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

using namespace tdr::pump_catalog;

constexpr int text_speed_title = 467;
constexpr int text_speed_out_of_range = 515;
constexpr int text_rpm = 582;
constexpr int text_speed = 609;

// The text's first number placeholder ("%f", "%.0f", "%g", ...) replaced by the value as the
// program shows numbers, "%%" by "%": a language text is never a format.
std::string substitute_number(const std::string& text, double value)
{
    std::string number;
    FormatNumber(value, number);
    std::string out;
    bool done = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Skips flags, width, precision and length letters to reach the conversion letter: in
        // "%.0f rpm", j stops at "f" and the whole "%.0f" gives way to the number. A second
        // placeholder stays as written.
        std::size_t j = i + 1;
        while (j < text.size() && std::strchr("-+ #0123456789.lhL", text[j]) != nullptr) ++j;
        if (!done && j < text.size() && std::strchr("fFgGeEdiu", text[j]) != nullptr) {
            out += number;
            done = true;
            i = j;
        } else {
            // An unmatched "%" is copied alone and the characters after it follow in later rounds,
            // so "5% of" comes out unchanged.
            out += text[i];
        }
    }
    return out;
}

// A pump whose catalog gives a limit of 0 has no limit there, as its configuration takes it.
bool above_maximum(const CPump& pump, double rpm)
{
    const double max_rpm = speed_in_rpm(pump.get_max_speed());
    return max_rpm != 0.0 && rpm > max_rpm;
}

bool below_minimum(const CPump& pump, double rpm) { return rpm < speed_in_rpm(pump.get_min_speed()); }

std::string limited(std::string text, std::size_t length)
{
    if (text.size() > length) text.resize(length);
    return text;
}

} // namespace

PumpSpeedAnalyst::~PumpSpeedAnalyst() { curves.clear(); }

std::string PumpSpeedAnalyst::get_title() { return cached_title(text_speed_title); }

void PumpSpeedAnalyst::set_up()
{
    RegisterGraphEditClass();
    CreateControlsFromTemplate(panel, IDD_SPEED_PANEL, GetModuleHandleA(nullptr), 0, 0);
    SetDlgItemInt(panel, IDC_VIEW_MIN_SPEED, whole_rpm(speed_in_rpm(pump->get_min_speed())), FALSE);
    SetDlgItemInt(panel, IDC_VIEW_MAX_SPEED, whole_rpm(speed_in_rpm(pump->get_max_speed())), FALSE);
    check_layer_boxes();

    HWND grid = GetDlgItem(panel, IDC_VIEW_SPEED_GRID);
    graph_edit_column column{};
    const std::string header = limited(text(text_speed), 32) + "\n" + limited(text(text_rpm), 16);
    // Leaving out the last byte keeps the title terminated, since column was zero-filled above.
    std::strncpy(column.title, header.c_str(), sizeof column.title - 1);
    column.positive_only = true;
    SendMessageA(grid, WM_USER + 101, 0, reinterpret_cast<LPARAM>(&column));
    double first = configured.hydraulics.curve.Speed();
    graph_edit_values row{&first, 1, 0.0};
    SendMessageA(grid, WM_USER + 105, 0, reinterpret_cast<LPARAM>(&row));

    // The grid must hold its first row before this call, since apply takes the speeds from there.
    apply();
    language().TranslateWindow(panel);
}

void PumpSpeedAnalyst::check_speed_limits()
{
    graph_edit_statistics stats{};
    SendDlgItemMessageA(panel, IDC_VIEW_SPEED_GRID, WM_USER + 110, 0, reinterpret_cast<LPARAM>(&stats));
    std::string message;
    const bool too_fast = above_maximum(*pump, stats.maximum);
    // A minimum of 0 is passed over without a message. Otherwise the maximum is named if it is too
    // high, and the minimum if not: with limits of 1000 and 1800, entries of 900 and 2000 report
    // 2000.
    if (stats.minimum != 0.0 && (too_fast || below_minimum(*pump, stats.minimum))) {
        // A leading "^" shows the text in red.
        message = "^" + substitute_number(text(text_speed_out_of_range), too_fast ? stats.maximum : stats.minimum);
    }
    // Sent even when empty, so that a corrected entry replaces the earlier warning.
    send_status(message);
}

LRESULT PumpSpeedAnalyst::control_panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        panel = window;
        set_up();
        return 0;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lparam);
        if (n != nullptr && n->idFrom == IDC_VIEW_SPEED_GRID && n->code == kGraphEditCommitted) check_speed_limits();
        return 0;
    }
    default:
        // A box takes effect at once.
        return layer_panel_proc(window, message, wparam, lparam);
    }
}

int PumpSpeedAnalyst::apply()
{
    HWND grid = GetDlgItem(panel, IDC_VIEW_SPEED_GRID);
    const int rows = static_cast<int>(SendMessageA(grid, WM_USER + 103, 0, 0));
    // An empty grid gives an empty vector, which set_speeds ignores.
    std::vector<double> values(rows > 0 ? static_cast<std::size_t>(rows) : 0u, 0.0);
    if (!values.empty()) {
        graph_edit_values column{values.data(), rows, 0.0};
        SendMessageA(grid, WM_USER + 104, 0, reinterpret_cast<LPARAM>(&column));
    }
    std::vector<unsigned> speeds;
    // Fractions are cut off, so 1450.7 becomes 1450. Zero and negative entries become 0, which
    // set_speeds drops when the pump has a minimum speed above 0.
    for (double v : values) speeds.push_back(v > 0.0 ? static_cast<unsigned>(v) : 0u);
    set_speeds(speeds);
    store_layer_boxes();
    if (pane != nullptr) InvalidateRect(pane, nullptr, TRUE);
    return 1;
}

void PumpSpeedAnalyst::set_speeds(const std::vector<unsigned>& speeds)
{
    // An empty list keeps the curves already drawn.
    if (speeds.empty()) return;
    curves.clear();
    calcs::get_diameter_visitor diameter_of;
    if (const auto basis = configured.hydraulics.curve.get_basis()) basis->accept(diameter_of);
    const UnitValue<LENGTH> diameter = diameter_of.diameter ? *diameter_of.diameter : UnitValue<LENGTH>();

    // The speeds are set on a copy, so the configured selection keeps its own.
    const std::shared_ptr<options> copy = clone_options();
    auto* speed = dynamic_cast<calcs::speed_basis*>(copy->curve.get());
    if (speed == nullptr) return;
    for (unsigned rpm : speeds) {
        // A speed outside the limits is left out while the others are still drawn.
        if (below_minimum(*pump, rpm) || above_maximum(*pump, rpm)) continue;
        speed->set_rpm(rpm);
        calcs::performance_curve curve = pump->configure(*copy).curve;
        // The new basis pairs the speed with the diameter of the configured curve, looked up once
        // above; a basis that yields no diameter gives a default-constructed one.
        curve.set_basis(std::make_shared<calcs::SpeedCurveType>(rpm, diameter, speed_as_hz, ""));
        curves.push_back(std::move(curve));
    }
    if (pane != nullptr) InvalidateRect(pane, nullptr, TRUE);
}

void PumpSpeedAnalyst::get_speed_range(unsigned& high, unsigned& low) const
{
    tdr::pump_catalog::rendering::get_speed_range(curves, high, low);
}
