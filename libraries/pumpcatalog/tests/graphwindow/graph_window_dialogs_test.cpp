// The Graph Display, Design Guides and print options dialogs, opened from their templates and
// answered as a user would.
#include "graph_window_fixture.h"

#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/pumpcatalog/graphwindow/pumpmultianalyst.h>
#include <tdr/pumpcatalog/graphwindow/singlepumpanalyst.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/utility/folders.h>

#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <set>

namespace graph_window_dialogs_test {

using namespace graph_window_fixture;

namespace {

void click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A check box or radio button as the user's click leaves it.
void set_box(HWND dialog, int id, bool on)
{
    if ((IsDlgButtonChecked(dialog, id) == BST_CHECKED) != on) {
        CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
        click(dialog, id);
    }
}

void choose_radio(HWND dialog, int first, int last, int id)
{
    CheckRadioButton(dialog, first, last, id);
    click(dialog, id);
}

bool is_checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool is_enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// Runs a dialog of the test program over the owner; the steps answer it.
INT_PTR run_dialog(int form, DLGPROC procedure, LPARAM parameter, std::function<void(HWND)> answer)
{
    owner_window parent;
    when_dialog(nullptr, answer);
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(form), parent.hwnd, procedure, parameter);
    steps::queue().clear();
    return result;
}

// "Change Color..." for the selected entry; the colour chooser takes the colour through its red,
// green and blue fields, then the Graph Display dialog is closed with OK.
void change_colour_and_accept(HWND dialog, COLORREF colour, bool* chooser_seen)
{
    next_dialog("Color", [dialog, colour, chooser_seen](HWND chooser) {
        if (chooser_seen != nullptr) *chooser_seen = true;
        SetDlgItemInt(chooser, 706, GetRValue(colour), FALSE);
        SetDlgItemInt(chooser, 707, GetGValue(colour), FALSE);
        SetDlgItemInt(chooser, 708, GetBValue(colour), FALSE);
        click(chooser, IDOK);
        steps::queue().again([dialog] { click(dialog, IDOK); });
    });
    click(dialog, IDC_DISPLAY_CHANGE_COLOR);
}

void save_shot(HWND dialog, const char* name)
{
    tdr::testing::save_screenshot(dialog, std::string(VORTANO_TEST_OUTPUT) + "/" + name + ".png");
}

single_pump_layers layers(int env, int design, int eff, int bhp, int src, bool auto_src, int npsh, int grid, int dp,
                          int dg, int swin)
{
    single_pump_layers l;
    l.Env = env;
    l.Design = design;
    l.Eff = eff;
    l.BHP = bhp;
    l.SRC = src;
    l.auto_src = auto_src;
    l.NPSH = npsh;
    l.Grid = grid;
    l.DP = dp;
    l.DG = dg;
    l.SWin = swin;
    return l;
}

std::string describe(const single_pump_layers& l)
{
    return "Env " + std::to_string(l.Env) + " Design " + std::to_string(l.Design) + " Eff " + std::to_string(l.Eff) +
           " BHP " + std::to_string(l.BHP) + " SRC " + std::to_string(l.SRC) + " auto " + std::to_string(l.auto_src) +
           " NPSH " + std::to_string(l.NPSH) + " Grid " + std::to_string(l.Grid) + " DP " + std::to_string(l.DP) +
           " DG " + std::to_string(l.DG) + " SWin " + std::to_string(l.SWin);
}

const int all_boxes[] = {IDC_DISPLAY_CATALOG,       IDC_DISPLAY_ENVELOPE,        IDC_DISPLAY_DESIGN_CURVE,
                         IDC_DISPLAY_EFFICIENCY,    IDC_DISPLAY_EFFICIENCY_LINE, IDC_DISPLAY_EFFICIENCY_ISO,
                         IDC_DISPLAY_POWER,         IDC_DISPLAY_POWER_LINE,      IDC_DISPLAY_POWER_ISO,
                         IDC_DISPLAY_RESISTANCE,    IDC_DISPLAY_RESISTANCE_PRIMARY, IDC_DISPLAY_RESISTANCE_ALL,
                         IDC_DISPLAY_NPSHR,         IDC_DISPLAY_GRID,            IDC_DISPLAY_GRID_COARSE,
                         IDC_DISPLAY_GRID_FINE,     IDC_DISPLAY_DESIGN_POINT,    IDC_DISPLAY_DESIGN_GUIDES,
                         IDC_DISPLAY_SELECTION_WINDOW};

} // namespace

// What the dialog shows for the graph settings, and that OK without a change stores them again.
TEST(GraphDisplayDialog, ShowsTheLayersAndStoresThemBack)
{
    struct Case {
        int form;
        single_pump_layers in;
        std::set<int> checked;
        std::set<int> disabled_radios; // of those shown: the template for any pump hides the system curves
    };
    const Case cases[] = {
        {IDD_GRAPH_DISPLAY, layers(2, 1, 1, 2, 0, false, 1, 2, 1, 0, 1),
         {IDC_DISPLAY_CATALOG, IDC_DISPLAY_DESIGN_CURVE, IDC_DISPLAY_EFFICIENCY, IDC_DISPLAY_EFFICIENCY_LINE,
          IDC_DISPLAY_POWER, IDC_DISPLAY_POWER_ISO, IDC_DISPLAY_RESISTANCE_PRIMARY, IDC_DISPLAY_NPSHR, IDC_DISPLAY_GRID,
          IDC_DISPLAY_GRID_FINE, IDC_DISPLAY_DESIGN_POINT, IDC_DISPLAY_SELECTION_WINDOW},
         {}},
        {IDD_GRAPH_DISPLAY, layers(1, 0, 0, 1, 0, false, 0, 0, 0, 1, 0),
         {IDC_DISPLAY_ENVELOPE, IDC_DISPLAY_EFFICIENCY_ISO, IDC_DISPLAY_POWER, IDC_DISPLAY_POWER_LINE,
          IDC_DISPLAY_RESISTANCE_PRIMARY, IDC_DISPLAY_GRID_COARSE, IDC_DISPLAY_DESIGN_GUIDES},
         {IDC_DISPLAY_EFFICIENCY_LINE, IDC_DISPLAY_EFFICIENCY_ISO, IDC_DISPLAY_GRID_COARSE, IDC_DISPLAY_GRID_FINE}},
        {IDD_GRAPH_DISPLAY, layers(0, 1, 2, 0, 0, false, 1, 1, 1, 1, 1),
         {IDC_DISPLAY_DESIGN_CURVE, IDC_DISPLAY_EFFICIENCY, IDC_DISPLAY_EFFICIENCY_ISO, IDC_DISPLAY_POWER_ISO,
          IDC_DISPLAY_RESISTANCE_PRIMARY, IDC_DISPLAY_NPSHR, IDC_DISPLAY_GRID, IDC_DISPLAY_GRID_COARSE,
          IDC_DISPLAY_DESIGN_POINT, IDC_DISPLAY_DESIGN_GUIDES, IDC_DISPLAY_SELECTION_WINDOW},
         {IDC_DISPLAY_POWER_LINE, IDC_DISPLAY_POWER_ISO}},
        // The system curves, on the air-operated template that shows them.
        {IDD_GRAPH_DISPLAY_AIR, layers(2, 1, 1, 0, 2, true, 0, 1, 1, 1, 1),
         {IDC_DISPLAY_CATALOG, IDC_DISPLAY_DESIGN_CURVE, IDC_DISPLAY_EFFICIENCY, IDC_DISPLAY_EFFICIENCY_LINE,
          IDC_DISPLAY_RESISTANCE, IDC_DISPLAY_RESISTANCE_ALL, IDC_DISPLAY_GRID, IDC_DISPLAY_GRID_COARSE,
          IDC_DISPLAY_DESIGN_POINT, IDC_DISPLAY_DESIGN_GUIDES, IDC_DISPLAY_SELECTION_WINDOW},
         {}},
        // The automatic curve shows as the primary curve, so that OK keeps it.
        {IDD_GRAPH_DISPLAY_AIR, layers(2, 1, 1, 0, 0, true, 0, 1, 1, 1, 1),
         {IDC_DISPLAY_CATALOG, IDC_DISPLAY_DESIGN_CURVE, IDC_DISPLAY_EFFICIENCY, IDC_DISPLAY_EFFICIENCY_LINE,
          IDC_DISPLAY_RESISTANCE, IDC_DISPLAY_RESISTANCE_PRIMARY, IDC_DISPLAY_GRID, IDC_DISPLAY_GRID_COARSE,
          IDC_DISPLAY_DESIGN_POINT, IDC_DISPLAY_DESIGN_GUIDES, IDC_DISPLAY_SELECTION_WINDOW},
         {}},
        {IDD_GRAPH_DISPLAY_AIR, layers(2, 1, 1, 0, 0, false, 0, 1, 1, 1, 1),
         {IDC_DISPLAY_CATALOG, IDC_DISPLAY_DESIGN_CURVE, IDC_DISPLAY_EFFICIENCY, IDC_DISPLAY_EFFICIENCY_LINE,
          IDC_DISPLAY_RESISTANCE_PRIMARY, IDC_DISPLAY_GRID, IDC_DISPLAY_GRID_COARSE, IDC_DISPLAY_DESIGN_POINT,
          IDC_DISPLAY_DESIGN_GUIDES, IDC_DISPLAY_SELECTION_WINDOW},
         {IDC_DISPLAY_RESISTANCE_PRIMARY, IDC_DISPLAY_RESISTANCE_ALL}},
    };
    for (const auto& c : cases) {
        CGraphSpec spec;
        spec.graphspec_graph = c.in;
        std::set<int> checked, disabled;
        const INT_PTR result = run_dialog(c.form, DisplayDlgProc, reinterpret_cast<LPARAM>(&spec), [&](HWND dialog) {
            for (const int id : all_boxes) {
                if (is_checked(dialog, id)) checked.insert(id);
                if (GetDlgItem(dialog, id) != nullptr && !is_enabled(dialog, id) && IsWindowVisible(GetDlgItem(dialog, id)))
                    disabled.insert(id);
            }
            click(dialog, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(checked, c.checked) << describe(c.in);
        EXPECT_EQ(disabled, c.disabled_radios) << describe(c.in);
        EXPECT_EQ(describe(spec.graphspec_graph), describe(c.in)) << "OK without a change";
    }
}

// What each choice stores on OK; Cancel stores nothing.
TEST(GraphDisplayDialog, OkStoresTheChoices)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> choose;
        single_pump_layers out;
    };
    const single_pump_layers start = layers(2, 1, 2, 2, 0, false, 1, 1, 1, 1, 1);
    const Case cases[] = {
        {"envelope", [](HWND d) { set_box(d, IDC_DISPLAY_CATALOG, false); set_box(d, IDC_DISPLAY_ENVELOPE, true); },
         layers(1, 1, 2, 2, 0, false, 1, 1, 1, 1, 1)},
        {"no pump curves", [](HWND d) { set_box(d, IDC_DISPLAY_CATALOG, false); },
         layers(0, 1, 2, 2, 0, false, 1, 1, 1, 1, 1)},
        {"efficiency and power lines, fine grid",
         [](HWND d) {
             choose_radio(d, IDC_DISPLAY_EFFICIENCY_ISO, IDC_DISPLAY_EFFICIENCY_LINE, IDC_DISPLAY_EFFICIENCY_LINE);
             choose_radio(d, IDC_DISPLAY_POWER_ISO, IDC_DISPLAY_POWER_LINE, IDC_DISPLAY_POWER_LINE);
             choose_radio(d, IDC_DISPLAY_GRID_COARSE, IDC_DISPLAY_GRID_FINE, IDC_DISPLAY_GRID_FINE);
         },
         layers(2, 1, 1, 1, 0, false, 1, 2, 1, 1, 1)},
        {"everything off",
         [](HWND d) {
             for (const int id : {IDC_DISPLAY_CATALOG, IDC_DISPLAY_DESIGN_CURVE, IDC_DISPLAY_EFFICIENCY, IDC_DISPLAY_POWER,
                                  IDC_DISPLAY_NPSHR, IDC_DISPLAY_GRID, IDC_DISPLAY_DESIGN_POINT,
                                  IDC_DISPLAY_DESIGN_GUIDES, IDC_DISPLAY_SELECTION_WINDOW})
                 set_box(d, id, false);
         },
         layers(0, 0, 0, 0, 0, false, 0, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        CGraphSpec spec;
        spec.graphspec_graph = start;
        bool radios_follow_box = false;
        run_dialog(IDD_GRAPH_DISPLAY, DisplayDlgProc, reinterpret_cast<LPARAM>(&spec), [&](HWND dialog) {
            c.choose(dialog);
            radios_follow_box = is_enabled(dialog, IDC_DISPLAY_POWER_ISO) == is_checked(dialog, IDC_DISPLAY_POWER) &&
                                is_enabled(dialog, IDC_DISPLAY_GRID_FINE) == is_checked(dialog, IDC_DISPLAY_GRID);
            click(dialog, IDOK);
        });
        EXPECT_EQ(describe(spec.graphspec_graph), describe(c.out)) << c.what;
        EXPECT_TRUE(radios_follow_box) << c.what;
    }
    CGraphSpec spec;
    spec.graphspec_graph = start;
    EXPECT_EQ(run_dialog(IDD_GRAPH_DISPLAY, DisplayDlgProc, reinterpret_cast<LPARAM>(&spec),
                         [](HWND d) {
                             set_box(d, IDC_DISPLAY_CATALOG, false);
                             click(d, IDCANCEL);
                         }),
              0);
    EXPECT_EQ(describe(spec.graphspec_graph), describe(start));

    // The system curves, on the template that offers them; "All curves" holds the automatic one.
    struct Curves {
        bool resistance;
        int radio;
        int src;
        bool automatic;
    };
    for (const auto& c : {Curves{true, IDC_DISPLAY_RESISTANCE_ALL, 2, true},
                          Curves{true, IDC_DISPLAY_RESISTANCE_PRIMARY, 0, true}, Curves{false, 0, 0, false}}) {
        CGraphSpec curves;
        curves.graphspec_graph = layers(2, 1, 2, 0, 2, false, 0, 1, 1, 1, 1);
        run_dialog(IDD_GRAPH_DISPLAY_AIR, DisplayDlgProc, reinterpret_cast<LPARAM>(&curves), [&](HWND d) {
            set_box(d, IDC_DISPLAY_RESISTANCE, c.resistance);
            if (c.radio != 0) choose_radio(d, IDC_DISPLAY_RESISTANCE_PRIMARY, IDC_DISPLAY_RESISTANCE_ALL, c.radio);
            click(d, IDOK);
        });
        EXPECT_EQ(curves.graphspec_graph.SRC, c.src) << c.radio;
        EXPECT_EQ(curves.graphspec_graph.auto_src, c.automatic) << c.radio;
    }
}

// Colour entries only for the layers the template offers; a colour chosen in the colour chooser
// goes into the settings with the other 24 as they were.
TEST(GraphDisplayDialog, ColourListAndChangeColor)
{
    struct Case {
        int form;
        std::vector<LRESULT> items;
    };
    for (const auto& c : {Case{IDD_GRAPH_DISPLAY, {0, 1, 2, 4, 5, 6, 7}}, Case{IDD_GRAPH_DISPLAY_AIR, {0, 1, 2, 3, 6, 7}}}) {
        CGraphSpec spec;
        std::vector<LRESULT> items;
        std::vector<COLORREF> before;
        for (int i = 0; i < kGraphColorItems; ++i) before.push_back(spec.GetColor(i));
        bool chooser_seen = false;
        run_dialog(c.form, DisplayDlgProc, reinterpret_cast<LPARAM>(&spec), [&](HWND dialog) {
            const HWND list = GetDlgItem(dialog, IDC_DISPLAY_COLORS);
            for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i)
                items.push_back(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            if (c.form == IDD_GRAPH_DISPLAY) save_shot(dialog, "graph_display_dialog");
            // The second entry (the selection window's colour), changed to a colour of the test's.
            SendMessageA(list, LB_SETCURSEL, 1, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DISPLAY_COLORS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            change_colour_and_accept(dialog, RGB(12, 34, 56), &chooser_seen);
        });
        EXPECT_EQ(items, c.items);
        EXPECT_TRUE(chooser_seen);
        for (int i = 0; i < kGraphColorItems; ++i)
            EXPECT_EQ(spec.GetColor(i), i == 1 ? RGB(12, 34, 56) : before[static_cast<std::size_t>(i)]) << "colour " << i;
    }
}

// The five percentages of the criteria's design guides; a second guide alone moves into the first
// place; a change is reported only when a stored value differs.
TEST(DesignGuidesDialog, StoresThePercentages)
{
    struct Case {
        std::array<int, 5> stored; // flow 1, flow 2, head 1, head 2, efficiency as the dialog lists them
        std::array<const char*, 5> typed;
        std::array<int, 5> after;
        INT_PTR result;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, {"0", "25", "", "", ""}, {25, 0, 0, 0, 0}, 1},
        {{0, 0, 0, 0, 0}, {"110", "90", "", "30", "80"}, {110, 90, 30, 0, 80}, 1},
        {{110, 90, 0, 0, 0}, {"110", "90", "", "", ""}, {110, 90, 0, 0, 0}, 0},
        {{110, 0, 0, 0, 0}, {"", "", "", "", ""}, {0, 0, 0, 0, 0}, 1},
        {{0, 0, 0, 0, 0}, {"x", "", "", "", ""}, {0, 0, 0, 0, 0}, 0},
    };
    // The criteria hold the flow guides third and fourth, the head guides first and second.
    const std::size_t place[] = {2, 3, 0, 1, 4};
    const int fields[] = {IDC_GUIDE_FLOW1, IDC_GUIDE_FLOW2, IDC_GUIDE_HEAD1, IDC_GUIDE_HEAD2, IDC_GUIDE_EFFICIENCY};
    for (const auto& c : cases) {
        auto criteria = view_criteria(0, 0);
        auto& guides = criteria->get_design_guides();
        for (int i = 0; i < 5; ++i) guides[place[i]].SetPercent(c.stored[static_cast<std::size_t>(i)]);
        std::vector<std::string> shown;
        std::vector<LRESULT> limits;
        const INT_PTR result = run_dialog(IDD_DESIGN_GUIDES, DesignGuidesDlgProc, reinterpret_cast<LPARAM>(criteria.get()),
                                          [&](HWND dialog) {
                                              for (int i = 0; i < 5; ++i) {
                                                  char text[16] = "";
                                                  GetDlgItemTextA(dialog, fields[i], text, sizeof text);
                                                  shown.push_back(text);
                                                  limits.push_back(SendDlgItemMessageA(dialog, fields[i], EM_GETLIMITTEXT, 0, 0));
                                                  SetDlgItemTextA(dialog, fields[i], c.typed[static_cast<std::size_t>(i)]);
                                              }
                                              click(dialog, IDOK);
                                          });
        EXPECT_EQ(result, c.result) << c.typed[0] << " " << c.typed[1];
        for (int i = 0; i < 5; ++i) {
            const int stored = c.stored[static_cast<std::size_t>(i)];
            EXPECT_EQ(shown[static_cast<std::size_t>(i)], stored == 0 ? "" : std::to_string(stored)) << "field " << i;
            EXPECT_EQ(limits[static_cast<std::size_t>(i)], 3) << "field " << i;
            EXPECT_EQ(guides[place[i]].GetPercent(), c.after[static_cast<std::size_t>(i)]) << "field " << i;
        }
    }
    // Air-operated pumps have no efficiency guide; Cancel keeps everything.
    auto criteria = view_criteria(0, 0);
    criteria->get_design_guides()[4].SetPercent(70);
    bool has_efficiency = true;
    EXPECT_EQ(run_dialog(IDD_DESIGN_GUIDES_AIR, DesignGuidesDlgProc, reinterpret_cast<LPARAM>(criteria.get()),
                         [&](HWND dialog) {
                             has_efficiency = GetDlgItem(dialog, IDC_GUIDE_EFFICIENCY) != nullptr;
                             save_shot(dialog, "design_guides_dialog");
                             SetDlgItemTextA(dialog, IDC_GUIDE_FLOW1, "50");
                             click(dialog, IDCANCEL);
                         }),
              0);
    EXPECT_FALSE(has_efficiency);
    EXPECT_EQ(criteria->get_design_guides()[2].GetPercent(), 0);
    EXPECT_EQ(criteria->get_design_guides()[4].GetPercent(), 70);
}

namespace {

// The print options dialog reads its printout type from the owner.
struct print_owner : CGraphOwner {
    using CGraphOwner::criteria;
    using CGraphOwner::printout_type;
};

} // namespace

// Company and name come from section "ID" (40 characters); landscape is offered for the enlarged
// graph only, and only the enlarged graph writes the orientation.
TEST(PrintOptionsDialog, TitleBlockAndOrientation)
{
    tdr::testing::scratch_folder folder;
    const std::string ini = folder.file("print.ini");
    struct Case {
        int type;
        const char* stored_graph; // "Graph" before the dialog
        bool tick_landscape;
        const char* caption;
        bool landscape_enabled;
        bool landscape_shown;
        const char* graph_after;
        unsigned char landscape_after;
    };
    const Case cases[] = {
        {1, "Landscape", false, "Print Data Sheet", false, false, "Landscape", 0},
        {3, "Portrait", false, "Print Enlarged Graph", true, false, "Portrait", 0},
        {3, "Portrait", true, "Print Enlarged Graph", true, false, "Landscape", 1},
        {3, "Landscape", false, "Print Enlarged Graph", true, true, "Landscape", 1},
        {3, "", false, "Print Enlarged Graph", true, true, "Landscape", 1},
    };
    for (const auto& c : cases) {
        print_owner owner;
        owner.SetContext(GetModuleHandleA(nullptr), nullptr, ini, [](int) {});
        owner.criteria = view_criteria(0, 0);
        owner.printout_type = c.type;
        const char* section = owner.GetGraphSpec().GetSectionName();
        WritePrivateProfileStringA(section, "Graph", c.stored_graph[0] ? c.stored_graph : nullptr, ini.c_str());
        WritePrivateProfileStringA("ID", "Company", "Northern Territories Pump and Valve Company Ltd", ini.c_str());
        WritePrivateProfileStringA("ID", "Name", "J. Smith", ini.c_str());
        std::string caption, company, name;
        bool enabled = false, shown = false;
        const INT_PTR result = run_dialog(IDD_PRINT_OPTIONS, PrintOptionsDlgProc, reinterpret_cast<LPARAM>(&owner),
                                          [&](HWND dialog) {
                                              char text[128] = "";
                                              GetWindowTextA(dialog, text, sizeof text);
                                              caption = text;
                                              GetDlgItemTextA(dialog, IDC_PRINT_COMPANY, text, sizeof text);
                                              company = text;
                                              GetDlgItemTextA(dialog, IDC_PRINT_NAME, text, sizeof text);
                                              name = text;
                                              enabled = is_enabled(dialog, IDC_PRINT_LANDSCAPE);
                                              shown = is_checked(dialog, IDC_PRINT_LANDSCAPE);
                                              if (c.type == 3) save_shot(dialog, "print_options_dialog");
                                              if (c.tick_landscape) set_box(dialog, IDC_PRINT_LANDSCAPE, true);
                                              SetDlgItemTextA(dialog, IDC_PRINT_NAME, "A. N. Other");
                                              click(dialog, IDOK);
                                          });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(company, "Northern Territories Pump and Valve Comp") << "40 characters";
        EXPECT_EQ(name, "J. Smith");
        EXPECT_EQ(enabled, c.landscape_enabled) << c.type << " " << c.stored_graph;
        EXPECT_EQ(shown, c.landscape_shown) << c.type << " " << c.stored_graph;
        char graph[32] = "";
        GetPrivateProfileStringA(section, "Graph", "", graph, sizeof graph, ini.c_str());
        EXPECT_STREQ(graph, c.graph_after) << c.type << " " << c.stored_graph;
        EXPECT_EQ(owner.GetPrinter().landscape, c.landscape_after);
        EXPECT_EQ(owner.GetPrinter().name, "A. N. Other");
        EXPECT_EQ(owner.GetPrinter().company, "Northern Territories Pump and Valve Comp");
    }
}

namespace {

// The user ini file of the graph settings in a scratch folder while it lives: made before the
// graph window, whose settings read it when they are made.
struct scratch_user_ini {
    scratch_user_ini() { OverrideIniFilePath(folder.file("Orva.ini").c_str()); }
    ~scratch_user_ini() { OverrideIniFilePath(nullptr); }
    tdr::testing::scratch_folder folder;
};

template <class View>
const PumpAnalyzer* view_of(const CGraphOwner& owner)
{
    for (const auto& a : owner.GetAnalyzers())
        if (dynamic_cast<const View*>(a.get()) != nullptr) return a.get();
    return nullptr;
}

// The system curves of the view's graph as last painted, as (flow, head) control points.
std::vector<std::vector<Point>> system_curves(const PumpAnalyzer* view)
{
    std::vector<std::vector<Point>> curves;
    if (view == nullptr || !view->get_graph()) return curves;
    for (const auto& d : view->get_graph()->GetDrawables())
        if (const auto* curve = dynamic_cast<const tdr::pump_catalog::graphing::CResistanceCurve*>(d.get()))
            curves.push_back(curve->GetControlPoints());
    return curves;
}

// A system without static head through the design point: h = 90 ft x (q / 300 gpm)^2 at every
// control point.
bool through_design_point(const std::vector<Point>& points)
{
    if (points.size() < 2) return false;
    for (const Point& p : points)
        if (std::abs(p.y - 90.0 * (p.x / 300.0) * (p.x / 300.0)) > 0.01) return false;
    return true;
}

} // namespace

// Graph Display and OK as it opens keeps the system curve through the design point ("Resistance"
// stays checked), on the single-pump graph and on the Multiple Pumps tab, whose "Resistance
// curves" box is checked.
TEST(GraphWindowDisplay, OkKeepsTheSystemCurveOfTheDesignPoint)
{
    scratch_user_ini user_ini;
    const auto s = sample(300, 90, "3x4-10");
    ASSERT_TRUE(s.pump);
    graph_run g;
    std::vector<std::vector<Point>> before, after, multi;
    bool resistance_shown = false, all_curves = false, multi_box = false;
    g.then([&] {
        before = system_curves(view_of<SinglePumpAnalyst>(g.owner));
        next_dialog("Graph Display", [&](HWND dialog) {
            resistance_shown = is_checked(dialog, IDC_DISPLAY_RESISTANCE);
            all_curves = is_checked(dialog, IDC_DISPLAY_RESISTANCE_ALL);
            click(dialog, IDOK);
        });
        g.command(IDM_GRAPH_DISPLAY);
    });
    g.then([&] {
        after = system_curves(view_of<SinglePumpAnalyst>(g.owner));
        g.screenshot("graph_window_after_graph_display");
        g.click_tab(1);
    });
    g.then([&] {
        const PumpAnalyzer* view = view_of<PumpMultiAnalyst>(g.owner);
        multi_box = view != nullptr && IsDlgButtonChecked(view->get_panel(), IDC_VIEW_LAYER_SRC) == BST_CHECKED;
        multi = system_curves(view);
        g.screenshot("graph_window_multiple_pumps_system_curve");
        g.command(IDCANCEL);
    });
    g.run(*s.pump, *s.options, s.catalog, s.criteria);
    EXPECT_TRUE(resistance_shown);
    EXPECT_TRUE(all_curves);
    EXPECT_TRUE(multi_box);
    for (const auto* curves : {&before, &after, &multi}) {
        const char* what = curves == &before ? "before" : curves == &after ? "after OK" : "Multiple Pumps";
        ASSERT_EQ(curves->size(), 1u) << what;
        EXPECT_TRUE(through_design_point(curves->front())) << what;
    }
}

// Colours chosen in Graph Display come back as they were chosen when the program starts again,
// each item its own: the power colour (also that of the iso-power lines) and every colour left
// at its default, the NPSHr curves' included.
TEST(GraphWindowDisplay, ChosenColoursComeBackAfterARestart)
{
    scratch_user_ini user_ini;
    const auto s = sample(300, 90, "3x4-10");
    ASSERT_TRUE(s.pump);
    // The defaults of the colour items, 0x00BBGGRR.
    const COLORREF defaults[kGraphColorItems] = {
        0x0000FF, 0xD0FFFF, 0x408000, 0xFF0000, 0x800000, 0x004080, 0xC0C0C0, 0xC0C0C0, 0x408000,
        0x80FF00, 0xFFFF00, 0x800000, 0x000000, 0xC0C0C0, 0x000000, 0x000000, 0x000000, 0x000000,
        0x000000, 0x000000, 0x0000FF, 0xFF0000, 0xE07B3C, 0x50FFFF, 0x0000FF};
    for (int item = 0; item < kGraphColorItems; ++item)
        ASSERT_EQ(CGraphSpec().GetColor(item), defaults[item]) << "item " << item << " before any choice";
    graph_run g;
    bool power_listed = false;
    g.then([&] {
        next_dialog("Graph Display", [&](HWND dialog) {
            const HWND list = GetDlgItem(dialog, IDC_DISPLAY_COLORS);
            for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i)
                if (SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == 5) {
                    power_listed = true;
                    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
                    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DISPLAY_COLORS, LBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(list));
                }
            change_colour_and_accept(dialog, RGB(12, 34, 56), nullptr);
        });
        g.command(IDM_GRAPH_DISPLAY);
    });
    g.then([&] { g.command(IDOK); });
    g.run(*s.pump, *s.options, s.catalog, s.criteria);
    ASSERT_TRUE(power_listed);
    // The next start's graph settings.
    const CGraphSpec next;
    for (int item = 0; item < kGraphColorItems; ++item)
        EXPECT_EQ(next.GetColor(item), item == 5 ? RGB(12, 34, 56) : defaults[item]) << "item " << item;
}

} // namespace graph_window_dialogs_test
