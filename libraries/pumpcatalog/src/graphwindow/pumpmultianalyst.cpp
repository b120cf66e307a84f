/*
 * Multiplies one configured pump curve into the curves of one up to n equal pumps, with the flows
 * added in parallel or the heads added in series, and offers a panel to choose both. The panel
 * procedure builds the controls with a parallel arrangement of one pump; apply reads them back,
 * caps the count and passes the result to set_arrangement. That method stores the choice, rebuilds
 * curves through combine_curves and asks the pane to repaint, so the stored arrangement and the
 * drawn curves change together.
 */
#include <tdr/pumpcatalog/graphwindow/pumpmultianalyst.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/numbers.h>

#include <string>
#include <vector>

namespace {

using namespace tdr::pump_catalog;

constexpr int text_multi_title = 466;
constexpr int text_too_many_pumps = 471;

// Water at 998.2 kg/m³ stands in for a selection without a fluid.
density_quantity density_of(const CFluid* fluid)
{
    const double kg_per_m3 =
        fluid != nullptr ? fluid->GetDensity().value_in(tdr::datatables::unit_ids::kg_per_m3) : 998.2;
    return density_quantity::from_value(kg_per_m3);
}

} // namespace

PumpMultiAnalyst::~PumpMultiAnalyst() { curves.clear(); }

std::string PumpMultiAnalyst::get_title() { return cached_title(text_multi_title); }

LRESULT PumpMultiAnalyst::control_panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        // panel is set first because the helpers below, and apply later, address the controls
        // through it.
        panel = window;
        CreateControlsFromTemplate(panel, IDD_MULTI_PUMP_PANEL, GetModuleHandleA(nullptr), 0, 0);
        check_layer_boxes();
        CheckDlgButton(panel, IDC_VIEW_PARALLEL, BST_CHECKED);
        SetDlgItemInt(panel, IDC_VIEW_PUMP_COUNT, 1, FALSE);
        language().TranslateWindow(panel);
        return 0;
    case WM_NOTIFY:
        return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDC_VIEW_PUMP_COUNT) {
            // Typing is checked here but changes no curve; the count is read when apply runs.
            if (HIWORD(wparam) == EN_CHANGE) ValidateNumericEdit(window, IDC_VIEW_PUMP_COUNT, false, false, false);
            return 0;
        }
        return layer_panel_proc(window, message, wparam, lparam);
    default:
        // The arrangement takes effect through Update; a box at once.
        return layer_panel_proc(window, message, wparam, lparam);
    }
}

int PumpMultiAnalyst::apply()
{
    // A count the field cannot hold (a minus typed before it) is named, never read as another.
    const HWND root = GetAncestor(panel, GA_ROOT);
    // The extra character holds the terminating null that GetWindowTextA writes, and keeps the
    // buffer non-empty for a window without a caption.
    std::vector<char> caption(static_cast<std::size_t>(GetWindowTextLengthA(root)) + 1, '\0');
    GetWindowTextA(root, caption.data(), static_cast<int>(caption.size()));
    if (!DlgItemNumbersFit(panel, {IDC_VIEW_PUMP_COUNT}, caption.data())) return 0;
    BOOL number = FALSE;
    unsigned count = GetDlgItemWholeInt(panel, IDC_VIEW_PUMP_COUNT, &number);
    // An empty or unreadable count becomes 0, for which combine_curves returns no curves.
    if (!number) count = 0;
    if (count > max_combined_pumps) {
        // Every pump adds a curve and its duty points: an unbounded count would hang the window.
        count = max_combined_pumps;
        // The field is rewritten so that it shows the count really drawn.
        SetDlgItemInt(panel, IDC_VIEW_PUMP_COUNT, count, FALSE);
        send_status(tdr::utility::substitute_argument(text(text_too_many_pumps), std::to_string(count)));
    }
    set_arrangement(IsDlgButtonChecked(panel, IDC_VIEW_PARALLEL) == BST_CHECKED, static_cast<int>(count), selected);
    return 1;
}

void PumpMultiAnalyst::set_arrangement(bool parallel_, int pump_count_, int selected_)
{
    parallel = parallel_;
    pump_count = pump_count_;
    selected = selected_;
    curves = combine_curves(parallel, pump_count, configured.hydraulics.curve, speed_as_hz,
                            selection ? selection->get_fluid().get() : nullptr);
    if (pane != nullptr) InvalidateRect(pane, nullptr, TRUE);
    store_layer_boxes();
}

// With n = 3, a point of flow 100 at head 50 becomes 100, 200 and 300 at head 50 in parallel, and
// flow 100 at 50, 100 and 150 in series. The curve for a single pump comes first.
std::vector<calcs::performance_curve> PumpMultiAnalyst::combine_curves(bool parallel, int n,
                                                                       const calcs::performance_curve& curve,
                                                                       bool speed_as_hz, const CFluid* fluid)
{
    std::vector<calcs::performance_curve> result;
    if (n <= 0) return result;
    const density_quantity density = density_of(fluid);
    for (int i = 1; i <= n; ++i) {
        // Starting from a fresh copy of the single-pump curve keeps the factors from building up:
        // the third curve is tripled, not multiplied by 1, 2 and 3 in turn.
        calcs::performance_curve combined = curve;
        combined.set_basis(std::make_shared<calcs::LabelCurveType>("", 0u, speed_as_hz, ""));
        for (auto& p : combined.points()) {
            if (parallel)
                p.set_flow(p.flow() * static_cast<double>(i));
            else
                p.set_head(p.head() * static_cast<double>(i));
            // The efficiencies follow from the multiplied powers.
            if (const auto power = p.power()) p.set_power_and_efficiency(*power * static_cast<double>(i), density);
            // A point without an input power stays without one. The flow or head has to be
            // multiplied before this, as the efficiency depends on it too.
            if (const auto input = p.input_power())
                p.set_input_power_and_overall_efficiency(*input * static_cast<double>(i), density);
        }
        result.push_back(std::move(combined));
    }
    return result;
}
