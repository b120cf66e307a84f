#pragma once
// A stand-in for the graph window that the analysis views live in: a frameless top-level
// window with a tab control, which records the status and read-out texts, the commands and
// the right-button releases the views send it; the view on the tab, opened as the graph window
// opens it; the pumps the view tests use.

#include "../graphing/pump_graph_fixture.h"
#include "../search/search_fixtures.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/graphwindow/pump_analyzer.h>
#include <tdr/pumpcatalog/minimum_flow.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace view_fixture {

using namespace search_fixtures;

inline void pump_messages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class graph_window_stub {
public:
    explicit graph_window_stub(int width = 1000, int height = 640)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &graph_window_stub::procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = "VIEW_TEST_GRAPH_WINDOW";
        RegisterClassA(&wc);
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
        InitCommonControlsEx(&icc);
        // No caption: Wine without a window manager waits whenever a captioned window goes.
        hwnd = CreateWindowExA(0, wc.lpszClassName, "graph", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                               height, nullptr, nullptr, wc.hInstance, this);
        tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                               hwnd, nullptr, wc.hInstance, nullptr);
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        char label[] = "view";
        item.pszText = label;
        SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    ~graph_window_stub() { DestroyWindow(hwnd); }
    graph_window_stub(const graph_window_stub&) = delete;
    graph_window_stub& operator=(const graph_window_stub&) = delete;

    bool status_contains(const std::string& text) const
    {
        for (const auto& s : status)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
    void clear()
    {
        status.clear();
        readouts.clear();
        commands.clear();
        right_button_ups = 0;
    }

    HWND hwnd = nullptr;
    HWND tabs = nullptr;
    std::vector<std::string> status;
    std::vector<std::string> readouts;
    std::vector<WPARAM> commands;
    int right_button_ups = 0;
    LRESULT configure_answer = 0;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
        auto* self = reinterpret_cast<graph_window_stub*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self != nullptr) {
            switch (message) {
            case WM_GRAPH_STATUS_TEXT:
                self->status.push_back(lparam != 0 ? reinterpret_cast<const char*>(lparam)
                                                   : "#" + std::to_string(wparam));
                return 0;
            case WM_GRAPH_READOUT_TEXT:
                self->readouts.push_back(lparam != 0 ? reinterpret_cast<const char*>(lparam) : "");
                return 0;
            case WM_GRAPH_CONFIGURE_OFFERED:
                return self->configure_answer;
            case WM_COMMAND:
                self->commands.push_back(wparam);
                return 0;
            case WM_RBUTTONUP:
                ++self->right_button_ups;
                return 0;
            default:
                break;
            }
        }
        return DefWindowProcA(window, message, wparam, lparam);
    }
};

// The texts the views show, in a table of their own: the process-wide language stays untouched.
inline void use_view_texts(CPumpSelection& selection)
{
    static tdr::testing::scratch_folder folder;
    const std::string path = folder.file("views.dat");
    {
        std::ofstream out(path, std::ios::binary);
        // The table reader takes CR LF lines.
        const char* rows[] = {"IDS\t09-01", "L\tEnglish", "L_CODE\ten",
                              "103\tOpens this document",
                              "239\tFlow below the minimum flow of %s.",
                              "339\tFlow",
                              "340\tFlow beyond the curve of %s.",
                              "367\tThe pump cannot reach this head.",
                              "431\tCurve",
                              "466\tMultiple Pumps",
                              "467\tSpeeds",
                              "471\tAt most %s pumps are combined.",
                              "515\tSpeed out of range: %f rpm",
                              "582\trpm",
                              "603\tSingle Pump",
                              "609\tSpeed",
                              "282\tPrint Data Sheet",
                              "297\tDocuments",
                              "363\tPrint Enlarged Graph",
                              "2080\tOpens the first document",
                              "2200\tPrints the data sheet"};
        for (const char* row : rows) out << row << "\r\n";
    }
    ASSERT_NE(selection.get_language(), nullptr);
    ASSERT_TRUE(selection.get_language()->LoadTableFrom(path));
    selection.get_language()->SetLanguage(9, 1);
}

// Criteria as search_fixtures makes them, with a private language that holds the view texts.
inline std::shared_ptr<CPumpSelection> view_criteria(double flow_gpm, double head_ft, bool us = true)
{
    auto c = std::make_shared<CPumpSelection>();
    c->reset(water(), std::make_shared<Units>(us ? US_UNITS : METRIC_UNITS), nullptr, 0, 0x0409);
    use_view_texts(*c);
    if (flow_gpm != 0 && head_ft != 0)
        c->get_design_points().AddPointValues(UnitValue<FLOW>(0, flow_gpm), UnitValue<HEAD>(8, head_ft));
    return c;
}

// Impeller curves of 10, 9 and 8 in at 1750 rpm, largest first, with power (from the published
// efficiency, water) and NPSHr; a fixed minimum flow of 40 gpm. Configured curves carry
// efficiencies only with the pump flag that converts power into efficiency.
inline std::shared_ptr<CPump> three_curve_pump(bool with_efficiency = true)
{
    struct pt {
        double gpm, ft, eff, npshr;
    };
    const std::vector<std::pair<double, std::vector<pt>>> curves = {
        {10, {{0, 60, 0, 4}, {100, 57, 45, 5}, {200, 50, 62, 6}, {300, 38, 66, 8}, {400, 20, 55, 12}}},
        {9, {{0, 49, 0, 4}, {100, 46, 44, 5}, {200, 40, 60, 6}, {300, 30, 63, 8}, {360, 20, 58, 10}}},
        {8, {{0, 39, 0, 4}, {100, 36, 42, 5}, {200, 30, 57, 6}, {300, 21, 58, 8}}},
    };
    pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = rpm_to_speed(1750);
    auto container = std::make_shared<pumps::diameter_curve_container>(UnitValue<LENGTH>(4, 0.125),
                                                                       UnitValue<LENGTH>(3, 1.0), speeds);
    pump_hydraulics h;
    for (const auto& c : curves) {
        performance_curve curve(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, c.first), 1750u, false, ""),
                                0, {});
        for (const auto& p : c.second) {
            // Shut-off takes the power of the first point's neighbour less a quarter.
            const double whp = p.gpm * p.ft / 3960.0;
            const double bhp = p.eff > 0 ? whp / (p.eff / 100.0) : c.second[1].gpm * c.second[1].ft / 3960.0 /
                                                                        (c.second[1].eff / 100.0) * 0.75;
            auto point = curve_point(Q(tdr::units::gpm.to_base(p.gpm)), H(tdr::units::ft.to_base(p.ft)),
                                     p.eff > 0 ? boost::optional<double>(p.eff) : boost::none,
                                     boost::optional<power_quantity>(P(tdr::units::hp_elec.to_base(bhp))),
                                     boost::none, boost::none, boost::none, boost::none, boost::none, boost::none,
                                     boost::none, boost::none, boost::none);
            point.set_npshr(H(tdr::units::ft.to_base(p.npshr)));
            curve.push_back(point);
        }
        h.Curves.push_back(curve);
    }
    h.MinFlow = minimum_flow(Q(tdr::units::gpm.to_base(40.0)));
    container->set_hydraulics(h);
    auto flags = container->flags();
    flags.convert_power_to_efficiency = with_efficiency;
    container->set_flags(flags);
    auto pump = std::make_shared<CPump>();
    pump->set_curves(container);
    pump->props.company = "Acme %s%d Pumps";
    return pump;
}

// The options of the pump's first catalog curve, normalised by the pump.
inline std::shared_ptr<tdr::pump_catalog::configuration::options> first_curve_options(
    const CPump& pump, const CPumpSelection& selection, bool inches = true)
{
    tdr::pump_catalog::configuration::options o;
    o.fluid = selection.get_fluid();
    o.trim_in_inches = inches;
    o.curve.reset(pump.get_hydraulics().Curves.front().get_basis()->clone());
    return pump.make_options(o);
}

// A view opened on the stub's tab as the graph window opens it: created, shown, fitted, painted.
template <class View>
struct open_view {
    open_view(std::shared_ptr<CPump> pump, std::shared_ptr<CPumpSelection> selection,
              const tdr::pump_catalog::configuration::options& options, bool duty_at_design_flow = false,
              LRESULT configure_offered = 0)
        : spec(scratch_graph_spec())
    {
        window.configure_answer = configure_offered;
        const bool hz = false;
        view = std::make_unique<View>(std::move(pump), std::move(selection), options, &hz, &duty_at_design_flow);
        view->set_graph_spec(&spec);
        pane = view->create_window(&spec, window.tabs);
        panel = view->get_panel();
        view->show(1);
        view->fit_to_tab();
        UpdateWindow(pane);
        pump_messages();
    }
    ~open_view()
    {
        // The windows go first, as when the graph window closes with its views still alive.
        DestroyWindow(window.hwnd);
        view->reset_windows();
    }

    std::string text(int id) const
    {
        char buffer[256] = "";
        GetDlgItemTextA(panel, id, buffer, sizeof buffer);
        return buffer;
    }
    double number(int id) const { return std::strtod(text(id).c_str(), nullptr); }
    bool visible(int id) const { return IsWindowVisible(GetDlgItem(panel, id)) != 0; }
    bool enabled(int id) const { return IsWindowEnabled(GetDlgItem(panel, id)) != 0; }

    // Typing into an edit: its text, then the change notification the edit sends.
    void type(int id, const std::string& value)
    {
        SetDlgItemTextA(panel, id, value.c_str());
        pump_messages();
    }
    // A key pressed in an edit of the panel, as the graph window's loop hands it on.
    bool key(int id, WPARAM key_code)
    {
        HWND edit = GetDlgItem(panel, id);
        SetFocus(edit);
        MSG msg{edit, WM_KEYDOWN, key_code, 1, 0, {0, 0}};
        const bool handled = view->is_panel_message(&msg);
        pump_messages();
        return handled;
    }
    void enter(int id) { key(id, VK_RETURN); }
    void spin(int bar, bool up)
    {
        SendMessageA(panel, WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN,
                     reinterpret_cast<LPARAM>(GetDlgItem(panel, bar)));
        pump_messages();
    }
    void click(int id)
    {
        SendMessageA(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(panel, id)));
        pump_messages();
    }
    // The pane's picture as the screen shows it.
    void screenshot(const std::string& name)
    {
        RedrawWindow(window.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        pump_messages();
        RECT r;
        GetClientRect(window.hwnd, &r);
        HDC screen = GetDC(window.hwnd);
        RenderTarget shot(r.right, r.bottom);
        BitBlt(shot.dc(), 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
        ReleaseDC(window.hwnd, screen);
        shot.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/" + name + ".png");
    }

    CGraphSpec spec;
    graph_window_stub window;
    std::unique_ptr<View> view;
    HWND pane = nullptr;
    HWND panel = nullptr;
};

} // namespace view_fixture
