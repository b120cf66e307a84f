#include "view_fixture.h"

#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/duty_point.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/graphwindow/singlepumpanalyst.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/printing/data_sheet_printout.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/gui/message_list.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/testing/answered_boxes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

namespace single_pump_view_test {

using namespace view_fixture;
namespace unit_ids = tdr::datatables::unit_ids;

namespace {

using single_view = open_view<SinglePumpAnalyst>;

std::shared_ptr<CPump> plain_pump() { return three_curve_pump(); }

std::unique_ptr<single_view> open_single(std::shared_ptr<CPump> pump, std::shared_ptr<CPumpSelection> selection,
                                         bool duty_at_design_flow = false, LRESULT configure = 0)
{
    const auto options = first_curve_options(*pump, *selection);
    return std::make_unique<single_view>(pump, selection, *options, duty_at_design_flow, configure);
}

double shown(double value)
{
    std::string text;
    return FormatNumber(value, text);
}

void expect_near_relative(double expected, double actual, const std::string& what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-9) << what;
}

// What the panel must show at a flow in gpm, evaluated straight on the view's configured pump.
struct expected_point {
    double head, npshr, efficiency, power;
};

expected_point expected_at(const SinglePumpAnalyst& view, double gpm)
{
    const auto& units = *view.get_selection()->get_units();
    const CFluid* fluid = view.get_selection()->get_fluid().get();
    const auto p = view.get_configured_hydraulics().get_point(UnitValue<FLOW>(unit_ids::us_gpm, fluid, gpm),
                                                              view.get_pump()->get_pump_flags(), nullptr);
    EXPECT_TRUE(p);
    expected_point e{};
    e.head = shown(units.ConvertToUser(HEAD, tdr::units::ft.from_base(p->head().value()), unit_ids::feet, fluid));
    e.npshr = shown(units.ConvertToUser(NPSH, tdr::units::ft.from_base(p->npshr()->value()), unit_ids::feet, fluid));
    e.efficiency = std::strtod(view.get_pump()->get_eff_rounder().round(*p->efficiency()).c_str(), nullptr);
    e.power = shown(units.ConvertToUser(
        POWER, units.Convert(POWER, p->power()->value(), unit_ids::watts, unit_ids::horsepower), unit_ids::horsepower,
        fluid));
    return e;
}

} // namespace

// A typed flow, confirmed with Enter, fills head, NPSHr, efficiency and power in the user's
// units; the published point at 200 gpm on the 10 in curve reads 50 ft (15.24 m).
TEST(SinglePumpView, TypedFlowFillsThePointInTheUsersUnits)
{
    struct Case {
        bool us;
        double gpm;
        double published_head; // user's unit, 0 when not on a published point
    };
    const Case cases[] = {{true, 200, 50}, {true, 250, 0}, {false, 200, 15.24}, {false, 310, 0}};
    for (const auto& c : cases) {
        auto view = open_single(plain_pump(), view_criteria(0, 0, c.us));
        const auto& units = *view->view->get_selection()->get_units();
        const double typed = shown(units.Convert(FLOW, c.gpm, unit_ids::us_gpm, USER_UNIT, nullptr));
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", typed);
        view->type(IDC_VIEW_FLOW, text);
        view->enter(IDC_VIEW_FLOW);
        const double gpm = units.Convert(FLOW, std::strtod(text, nullptr), USER_UNIT, unit_ids::us_gpm, nullptr);
        const expected_point e = expected_at(*view->view, gpm);
        const std::string what = (c.us ? "US " : "metric ") + std::string(text);
        expect_near_relative(e.head, view->number(IDC_VIEW_HEAD), what + " head");
        expect_near_relative(e.npshr, view->number(IDC_VIEW_NPSHR), what + " NPSHr");
        expect_near_relative(e.efficiency, view->number(IDC_VIEW_EFFICIENCY), what + " efficiency");
        expect_near_relative(e.power, view->number(IDC_VIEW_POWER), what + " power");
        if (c.published_head != 0) EXPECT_NEAR(view->number(IDC_VIEW_HEAD), c.published_head, 0.05) << what;
        EXPECT_EQ(view->view->get_flow(), view->number(IDC_VIEW_FLOW)) << what;
    }
}

// A typed head (flow unchanged) finds its flow on the curve: 50 ft is the published 200 gpm.
TEST(SinglePumpView, TypedHeadFindsItsFlowOnTheCurve)
{
    auto view = open_single(plain_pump(), view_criteria(0, 0));
    for (double ft : {50.0, 45.0}) {
        view->type(IDC_VIEW_HEAD, ft == 50.0 ? "50" : "45");
        view->enter(IDC_VIEW_HEAD);
        const auto q = view->view->get_configured_hydraulics().curve.flow_at_head(
            length_quantity::from_value(tdr::units::ft.to_base(ft)), false, false);
        ASSERT_TRUE(q);
        EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_FLOW), shown(shown(tdr::units::gpm.from_base(q->value())))) << ft;
        EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_HEAD), ft);
    }
    view->type(IDC_VIEW_HEAD, "50");
    view->enter(IDC_VIEW_HEAD);
    EXPECT_NEAR(view->number(IDC_VIEW_FLOW), 200.0, 0.5);
}

// With a design point and no catalog flag, the panel opens at the duty point on the system curve.
TEST(SinglePumpView, OpensAtTheDutyPointOfTheSystemCurve)
{
    const auto selection = view_criteria(200, 45);
    auto view = open_single(plain_pump(), selection);
    const auto duty = tdr::pump_catalog::calcs::duty_point_from_system_curve(
        selection->get_fluid(), selection->get_design_point()->flow, selection->get_design_point()->head,
        selection->get_static_head(), view->view->get_configured_hydraulics().curve);
    ASSERT_TRUE(duty);
    const double gpm = duty->flow.value_in_fluid(unit_ids::us_gpm, selection->get_fluid().get());
    EXPECT_GT(gpm, 200.0) << "the 10 in curve runs above 45 ft at 200 gpm";
    EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_FLOW), shown(gpm));
    EXPECT_DOUBLE_EQ(view->view->get_flow(), view->number(IDC_VIEW_FLOW));
    EXPECT_DOUBLE_EQ(view->view->get_head(), view->number(IDC_VIEW_HEAD));
    EXPECT_FALSE(view->window.status_contains("Flow")) << "the opening point reports nothing";
}

// The edges of the data point: minimum flow (40 gpm), the curve's end (400 gpm), shut-off, an
// unreachable head, messages only with reports; the company goes in as text.
TEST(SinglePumpView, DataPointEdges)
{
    struct Case {
        const char* name;
        double flow, head; // -1: not given
        bool report;
        const char* message; // part of the status text, or null for none
        bool head_shown, npshr_shown, efficiency_shown, power_shown;
        double expected_flow, expected_head; // -1: not checked
    };
    const Case cases[] = {
        {"at minimum flow", 40, -1, true, nullptr, true, true, true, true, 40, -1},
        {"below minimum flow", 39, -1, true, "Flow below the minimum flow of Acme %s%d Pumps.", false, false, false,
         false, 39, -1},
        {"below minimum, no report", 39, -1, false, nullptr, false, false, false, false, 39, -1},
        {"beyond the curve", 450, -1, true, "Flow beyond the curve of Acme %s%d Pumps.", false, false, false, false, 450,
         -1},
        {"shut-off", 0, -1, true, nullptr, true, false, false, true, 0, 60},
        {"unreachable head", -1, 70, true, "The pump cannot reach this head.", true, true, false, true, 0, 70},
        {"unreachable head, no report", -1, 70, false, nullptr, true, true, false, true, 0, 70},
    };
    auto view = open_single(plain_pump(), view_criteria(0, 0));
    for (const auto& c : cases) {
        view->window.clear();
        view->view->compute_point(c.flow, c.head, c.report);
        if (c.message)
            EXPECT_TRUE(view->window.status_contains(c.message)) << c.name;
        else
            for (const auto& s : view->window.status) EXPECT_EQ(s, "") << c.name;
        EXPECT_EQ(!view->text(IDC_VIEW_HEAD).empty(), c.head_shown) << c.name;
        EXPECT_EQ(!view->text(IDC_VIEW_NPSHR).empty(), c.npshr_shown) << c.name;
        EXPECT_EQ(!view->text(IDC_VIEW_EFFICIENCY).empty(), c.efficiency_shown) << c.name;
        EXPECT_EQ(!view->text(IDC_VIEW_POWER).empty(), c.power_shown) << c.name;
        if (c.expected_flow >= 0) EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_FLOW), c.expected_flow) << c.name;
        if (c.expected_head >= 0) EXPECT_NEAR(view->number(IDC_VIEW_HEAD), c.expected_head, 1e-9) << c.name;
    }
    EXPECT_EQ(view->text(IDC_VIEW_FLOW), "") << "an exact 0 leaves its field empty";
}

// An air-operated pump shows its air consumption, with its unit, where others show efficiency.
TEST(SinglePumpView, AirOperatedPumpShowsAirConsumption)
{
    const auto pump = air_pump();
    auto view = open_single(pump, view_criteria(0, 0));
    EXPECT_EQ(GetDlgItem(view->panel, IDC_VIEW_NPSHR), nullptr) << "the air panel has no NPSHr field";
    EXPECT_EQ(GetDlgItem(view->panel, IDC_VIEW_POWER), nullptr);
    view->type(IDC_VIEW_FLOW, "30");
    view->enter(IDC_VIEW_FLOW);
    const auto& units = *view->view->get_selection()->get_units();
    const auto p = view->view->get_configured_hydraulics().get_point(UnitValue<FLOW>(unit_ids::us_gpm, 30.0),
                                                                     pump->get_pump_flags(), nullptr);
    ASSERT_TRUE(p && p->efficiency());
    std::string text;
    EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_EFFICIENCY),
                     pump->air_consumption_in_display_unit(*p->efficiency(), text, true));
    EXPECT_EQ(view->text(IDC_VIEW_AIR_UNIT), pump->air_consumption_unit_label(units));
    EXPECT_FALSE(view->text(IDC_VIEW_AIR_UNIT).empty());
    view->screenshot("single_pump_view_air_operated");
}

// Where the panel opens: the design flow with the catalog flag, else the best-efficiency flow of
// a plain pump (published at 300 gpm), else its minimum-flow point when that has a power, else
// half the last point's flow (air pump: 150 gpm).
TEST(SinglePumpView, InitialDataPoint)
{
    {
        auto view = open_single(plain_pump(), view_criteria(180, 45), true);
        EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_FLOW), 180) << "design flow";
    }
    {
        auto view = open_single(plain_pump(), view_criteria(0, 0));
        EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_FLOW), 300) << "best efficiency";
        EXPECT_NEAR(view->number(IDC_VIEW_HEAD), 38, 1e-9);
    }
    {
        auto view = open_single(three_curve_pump(false), view_criteria(0, 0));
        EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_FLOW), 40) << "no efficiencies: the minimum-flow point";
    }
    {
        auto view = open_single(air_pump(), view_criteria(0, 0));
        EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_FLOW), 75) << "half the last point of an air pump";
    }
}

// Update (Enter) with speed, trim and stages unchanged re-evaluates at a new flow, else at a new
// head; a new trim re-evaluates at the flow shown.
TEST(SinglePumpView, UpdateReevaluatesAtTheChangedValue)
{
    auto view = open_single(plain_pump(), view_criteria(0, 0));
    view->type(IDC_VIEW_FLOW, "200");
    view->enter(IDC_VIEW_FLOW);
    EXPECT_NEAR(view->number(IDC_VIEW_HEAD), 50, 0.01);
    view->type(IDC_VIEW_HEAD, "57");
    view->enter(IDC_VIEW_HEAD);
    EXPECT_NEAR(view->number(IDC_VIEW_FLOW), 100, 0.5) << "57 ft is the published 100 gpm";
    EXPECT_TRUE(view->window.commands.empty()) << "Enter updates; it does not close the graph window";

    view->type(IDC_VIEW_FLOW, "200");
    view->type(IDC_VIEW_TRIM, "9");
    view->enter(IDC_VIEW_TRIM);
    EXPECT_DOUBLE_EQ(view->view->get_trim(), 9);
    EXPECT_NEAR(view->number(IDC_VIEW_HEAD), 40, 0.01) << "the 9 in curve at 200 gpm";
}

// A number the panel cannot hold (single precision ends near 3.4e38 and 1.2e-38) is named when
// Enter would take it, and the point and the configuration the graph window's OK keeps stay.
TEST(SinglePumpView, ANumberThePanelCannotHoldIsNamedAndNotTaken)
{
    auto view = open_single(plain_pump(), view_criteria(0, 0));
    view->type(IDC_VIEW_FLOW, "200");
    view->enter(IDC_VIEW_FLOW);
    const double head = view->number(IDC_VIEW_HEAD);
    const double trim = view->view->get_trim();
    // The box carries the graph window's caption.
    tdr::testing::answered_boxes boxes("graph");
    for (const int id : {IDC_VIEW_TRIM, IDC_VIEW_FLOW, IDC_VIEW_HEAD}) {
        const std::string before = view->text(id);
        for (const char* typed : {"1e39", "1e-39"}) {
            tdr::testing::answered_boxes::texts().clear();
            view->type(id, typed);
            view->enter(id);
            const auto& said = tdr::testing::answered_boxes::texts();
            ASSERT_EQ(said.size(), 1u) << id << " " << typed;
            EXPECT_EQ(said[0].substr(said[0].size() - std::strlen(typed) - 1), std::string(" ") + typed);
            EXPECT_EQ(view->text(id), typed) << "kept as typed";
            EXPECT_EQ(view->view->get_trim(), trim) << id << " " << typed;
            EXPECT_EQ(view->view->get_flow(), 200) << id << " " << typed;
            EXPECT_EQ(view->view->get_head(), head) << id << " " << typed;
        }
        view->type(id, before);
    }
}

// Stages, speed and trim fields as the pump allows them.
TEST(SinglePumpView, PanelFollowsThePump)
{
    {
        auto pump = plain_pump();
        set_speeds(*pump, speeds_rpm(1750, 1750, 1750, 1750));
        auto view = open_single(pump, view_criteria(0, 0));
        EXPECT_FALSE(view->visible(IDC_VIEW_STAGES)) << "single stage";
        EXPECT_FALSE(view->visible(IDC_VIEW_STAGES_CAPTION));
        EXPECT_FALSE(view->enabled(IDC_VIEW_SPEED)) << "test, minimum and maximum speed equal";
        EXPECT_FALSE(view->enabled(IDC_VIEW_SPEED_SPIN));
        EXPECT_TRUE(view->enabled(IDC_VIEW_TRIM));
        EXPECT_EQ(view->text(IDC_VIEW_SPEED), "1750");
        EXPECT_EQ(view->text(IDC_VIEW_TRIM), "10");
        EXPECT_FALSE(view->visible(IDC_VIEW_CONFIGURE));
        EXPECT_FALSE(view->visible(IDOK)) << "Update is hidden";
        EXPECT_TRUE(view->visible(IDC_VIEW_RESET_SPEED));
        EXPECT_EQ(view->text(IDC_VIEW_FLOW_UNIT), "US gpm");
    }
    {
        auto pump = plain_pump();
        auto flags = pump->get_pump_flags();
        flags.show_top_power_only = true;
        pump->set_pump_flags(flags);
        set_speeds(*pump, speeds_rpm(1750, 1750, 1000, 2000));
        auto view = open_single(pump, view_criteria(0, 0), false, 1);
        EXPECT_TRUE(view->visible(IDC_VIEW_STAGES)) << "shown for the top-power flag";
        EXPECT_FALSE(view->enabled(IDC_VIEW_STAGES));
        EXPECT_TRUE(view->enabled(IDC_VIEW_SPEED));
        EXPECT_TRUE(view->visible(IDC_VIEW_CONFIGURE)) << "the graph window offers configuration";
    }
}

// A stage count above the largest is written back as the largest.
TEST(SinglePumpView, StageCountIsKeptInTheStageRange)
{
    auto pump = plain_pump();
    list_stages(*pump, 1, 4);
    const auto selection = view_criteria(0, 0);
    tdr::pump_catalog::configuration::simple_multi_stage_options o;
    o.fluid = selection->get_fluid();
    o.trim_in_inches = true;
    o.curve.reset(pump->get_hydraulics().Curves.front().get_basis()->clone());
    o.set_stages(2);
    single_view view(pump, selection, *pump->make_options(o));
    EXPECT_EQ(view.text(IDC_VIEW_STAGES), "2");
    view.type(IDC_VIEW_STAGES, "9");
    view.enter(IDC_VIEW_STAGES);
    EXPECT_EQ(view.text(IDC_VIEW_STAGES), "4");
    EXPECT_EQ(view.view->get_configured_hydraulics().options->stage_count(), 4);
    EXPECT_NEAR(view.number(IDC_VIEW_HEAD), 4 * 38.0, 0.5) << "four stages at the opening 300 gpm";
}

// Reset Test Speed returns to the test speed and the opening point.
TEST(SinglePumpView, ResetTestSpeedReturnsToTheResetPoint)
{
    auto pump = plain_pump();
    set_speeds(*pump, speeds_rpm(1750, 1750, 1000, 2000));
    auto view = open_single(pump, view_criteria(0, 0));
    const double opening = view->number(IDC_VIEW_FLOW);
    view->type(IDC_VIEW_SPEED, "1500");
    view->type(IDC_VIEW_FLOW, "120");
    view->enter(IDC_VIEW_SPEED);
    EXPECT_EQ(view->view->get_configured_hydraulics().curve.Speed(), 1500u);
    EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_FLOW), 120);
    view->click(IDC_VIEW_RESET_SPEED);
    EXPECT_EQ(view->view->get_configured_hydraulics().curve.Speed(), 1750u);
    EXPECT_EQ(view->text(IDC_VIEW_SPEED), "1750");
    EXPECT_DOUBLE_EQ(view->number(IDC_VIEW_FLOW), opening);
    EXPECT_NEAR(view->number(IDC_VIEW_HEAD), 38, 1e-9);
}

// Clicking in the graph moves the point to the clicked flow; left of the flow axis it is 0.
TEST(SinglePumpView, ClickInTheGraphMovesTheDataPoint)
{
    auto view = open_single(plain_pump(), view_criteria(0, 0));
    ASSERT_TRUE(view->view->get_graph());
    const CAxes& head_pane = *view->view->get_graph()->GetPanes().front();
    const PixelRect plot = head_pane.GetPlotRect();
    const int y = (plot.top + plot.bottom) / 2;
    const DevicePoint at_200 = head_pane.DataToDevice(200.0, 10.0);
    SendMessageA(view->pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at_200.x, y));
    pump_messages();
    EXPECT_NEAR(view->number(IDC_VIEW_FLOW), 200, 3) << "one pixel is a few gpm";
    SendMessageA(view->pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(head_pane.DataToDevice(0.0, 10.0).x - 6, y));
    pump_messages();
    EXPECT_EQ(view->text(IDC_VIEW_FLOW), "0");
    EXPECT_NEAR(view->number(IDC_VIEW_HEAD), 60, 1e-9) << "shut-off head";
}

// Escape closes the graph window through command 1, Enter updates; a right-button release
// reaches the graph window; the mouse read-out names both values and is empty off the panes.
TEST(SinglePumpView, KeysMouseAndReadout)
{
    auto view = open_single(plain_pump(), view_criteria(0, 0));
    view->key(IDC_VIEW_FLOW, VK_ESCAPE);
    ASSERT_EQ(view->window.commands.size(), 1u);
    EXPECT_EQ(view->window.commands[0], 1u);

    SendMessageA(view->pane, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(view->window.right_button_ups, 0);
    SendMessageA(view->pane, WM_RBUTTONUP, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(view->window.right_button_ups, 1);

    const CAxes& head_pane = *view->view->get_graph()->GetPanes().front();
    const DevicePoint p = head_pane.DataToDevice(200.0, 30.0);
    view->window.readouts.clear();
    SendMessageA(view->pane, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    ASSERT_EQ(view->window.readouts.size(), 1u);
    const std::string& readout = view->window.readouts[0];
    // Both axis captions as the pane draws them: the flow caption whole, the head caption cut
    // at its dash into name and unit.
    EXPECT_TRUE(std::regex_match(readout, std::regex(R"(Flow: [0-9.]+ Flow - US gpm - Head : [0-9.]+ ft)")))
        << readout;
    SendMessageA(view->pane, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    ASSERT_EQ(view->window.readouts.size(), 2u);
    EXPECT_EQ(view->window.readouts[1], "") << "off every pane the status clears";
}

// The read-out is cut from the vertical caption "name - unit" without running past its end.
TEST(SinglePumpView, ReadoutCutsTheVerticalCaption)
{
    struct Case {
        const char* caption;
        const char* readout;
    };
    const Case cases[] = {
        {"Head - ft", "Flow: 100 US gpm - Head : 25 ft"},
        {"Head", "Flow: 100 US gpm - Head: 25 "},
        {"Head -", "Flow: 100 US gpm - Head : 25 "},
        {"Head - ", "Flow: 100 US gpm - Head : 25 "},
        {"NPSH-r - m", "Flow: 100 US gpm - NPSH-r : 25 m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PumpAnalyzer::make_readout("Flow", 100, "US gpm", c.caption, 25), c.readout) << c.caption;
}

// The clipboard gets a bitmap of the pane's client size with the graph on white.
TEST(SinglePumpView, CopiesTheGraphToTheClipboard)
{
    auto view = open_single(plain_pump(), view_criteria(0, 0));
    view->view->copy_to_clipboard();
    ASSERT_TRUE(OpenClipboard(nullptr));
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    RECT client;
    GetClientRect(view->pane, &client);
    EXPECT_EQ(info.bmWidth, client.right);
    EXPECT_EQ(info.bmHeight, client.bottom);
    RenderTarget copy(info.bmWidth, info.bmHeight);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(copy.dc(), 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    CloseClipboard();
    int white = 0, other = 0;
    for (int y = 0; y < info.bmHeight; y += 3)
        for (int x = 0; x < info.bmWidth - 240; x += 3) (copy.At(x, y) == RGB(255, 255, 255) ? white : other)++;
    EXPECT_GT(white, other) << "the graph is drawn on white";
    EXPECT_GT(other, 100) << "and something is drawn";
    EXPECT_EQ(copy.At(info.bmWidth - 5, 5), RGB(255, 255, 255)) << "the panel's place stays white";
    copy.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/single_pump_view_clipboard.png");
}

// A picture of the view for a person; a view whose windows never existed can be destroyed.
TEST(SinglePumpView, Screenshot)
{
    auto view = open_single(plain_pump(), view_criteria(200, 45));
    view->screenshot("single_pump_view_centrifugal");
    const bool hz = false, at_design = false;
    auto pump = plain_pump();
    const auto selection = view_criteria(0, 0);
    { SinglePumpAnalyst never_shown(pump, selection, *first_curve_options(*pump, *selection), &hz, &at_design); }
    EXPECT_EQ(view->view->get_title(), "Single Pump");
    EXPECT_EQ(view->view->get_tab_image(), 20);
}

// The printouts take copies: of the pump and of the graph settings in use.
TEST(SinglePumpView, PrintoutsGetCopiesOfPumpAndGraphSettings)
{
    auto view = open_single(plain_pump(), view_criteria(0, 0));
    const auto copy = view->view->clone_pump();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), view->view->get_pump().get());
    EXPECT_TRUE(*copy == *view->view->get_pump());
    view->spec.graphspec_graph.Grid = 2;
    CGraphSpec settings = view->view->get_graph_spec();
    EXPECT_EQ(settings.graphspec_graph.Grid, 2);
    settings.graphspec_graph.Grid = 0;
    EXPECT_EQ(view->spec.graphspec_graph.Grid, 2);
}

// A pump of the sample catalog, found by a search, opens at its duty point with its motor, and
// every field shows what the configured pump gives there.
TEST(SinglePumpView, SampleCatalogPumpOpensAtItsDutyPoint)
{
    const auto catalog =
        tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    ASSERT_TRUE(catalog);
    const auto selection = view_criteria(900, 140);
    for (const auto& t : catalog->get_pump_types()) selection->select_pump_type(t, true);
    for (auto s : catalog->get_speeds()) selection->select_speed(s, true);
    selection->set_motor_sizing_method(2);
    const auto found = tdr::pump_catalog::search::pump_search().search(*catalog, *selection);
    ASSERT_FALSE(found.empty());
    single_view view(found.front().pump, selection, *found.front().configuration);

    const auto& configured = view.view->get_configured_pump();
    const auto duty = tdr::pump_catalog::calcs::duty_point_from_system_curve(
        selection->get_fluid(), selection->get_design_point()->flow, selection->get_design_point()->head,
        selection->get_static_head(), configured.hydraulics.curve);
    ASSERT_TRUE(duty);
    const double gpm = duty->flow.value_in_fluid(unit_ids::us_gpm, selection->get_fluid().get());
    EXPECT_DOUBLE_EQ(view.number(IDC_VIEW_FLOW), shown(gpm));
    const auto p = configured.hydraulics.get_point(UnitValue<FLOW>(unit_ids::us_gpm, gpm),
                                                   found.front().pump->get_pump_flags(), nullptr);
    ASSERT_TRUE(p);
    EXPECT_NEAR(view.number(IDC_VIEW_HEAD), shown(tdr::units::ft.from_base(p->head().value())), 1e-9);
    EXPECT_EQ(view.text(IDC_VIEW_EFFICIENCY).empty(), !p->efficiency() || *p->efficiency() == 0);
    ASSERT_TRUE(configured.motor) << "the search chose a motor";
    EXPECT_DOUBLE_EQ(view.number(IDC_VIEW_MOTOR_SIZE), configured.motor->get_power(true).value());
    EXPECT_EQ(view.visible(IDC_VIEW_WARNINGS),
              CountFlagGroups(found.front().pump->compute_results(configured, *selection)) >= 1);
    view.screenshot("single_pump_view_sample_catalog");
}

// The graph window's data point and the data sheet's duty table show one point: where the
// system curve through 300 gpm at 90 ft meets 3x4-10's curve. By hand from the published points
// of its 10 1/8-in curve, blended between 10 1/2 and 9 5/8 in: the segment from (251.09 gpm,
// 97.53 ft) to (313.86 gpm, 90.39 ft) has m = -0.11379 ft/gpm and c = 126.10 ft, and with
// k = 90 / 300^2 the crossing is Q = (m + sqrt(m^2 + 4 k c)) / 2k = 302.75 gpm, H = 91.65 ft;
// efficiency 67.56 % to 73.89 % along the segment: 72.77 %. The list's columns are the curve at
// the design flow instead: 97.53 - 0.11379 * 48.91 = 91.97 ft at 300 gpm.
TEST(SinglePumpView, SampleDutyPointIsTheDataSheetsDutyPoint)
{
    const auto catalog =
        tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    ASSERT_TRUE(catalog);
    const auto selection = view_criteria(300, 90);
    for (const auto& t : catalog->get_pump_types()) selection->select_pump_type(t, true);
    for (auto s : catalog->get_speeds()) selection->select_speed(s, true);
    const auto found = tdr::pump_catalog::search::pump_search().search(*catalog, *selection);
    const auto result = std::find_if(found.begin(), found.end(), [](const auto& r) { return r.pump->props.size == "3x4-10"; });
    ASSERT_NE(result, found.end());
    single_view view(result->pump, selection, *result->configuration);

    EXPECT_NEAR(view.number(IDC_VIEW_FLOW), 302.75, 0.5); // shown whole
    EXPECT_NEAR(view.number(IDC_VIEW_HEAD), 91.65, 0.051);
    EXPECT_NEAR(view.number(IDC_VIEW_EFFICIENCY), 72.77, 0.051);

    double flow = 0, head = 0, power = 0, npshr = 0, efficiency = 0;
    compute_duty_values(result->pump, selection, view.view->get_configured_pump(), false, flow, head, power, npshr,
                        efficiency);
    EXPECT_EQ(flow, view.number(IDC_VIEW_FLOW));
    EXPECT_EQ(head, view.number(IDC_VIEW_HEAD));
    EXPECT_EQ(efficiency, view.number(IDC_VIEW_EFFICIENCY));
    // One horsepower on both: the data sheet reads the point's power in horsepower, the window
    // in watts through the user's unit (9.59 and 9.6 hp while the unit set's was 745.7 W).
    EXPECT_EQ(power, view.number(IDC_VIEW_POWER));

    const auto& configured = view.view->get_configured_pump();
    const auto at_design = configured.hydraulics.get_point(UnitValue<FLOW>(unit_ids::us_gpm, 300.0),
                                                           result->pump->get_pump_flags(), nullptr);
    ASSERT_TRUE(at_design);
    EXPECT_NEAR(tdr::units::ft.from_base(at_design->head().value()), 91.97, 0.01);

    // The frame names the duty point, as the data sheet's block does, until the user moves the
    // point.
    EXPECT_NE(view.text(IDC_VIEW_POINT_FRAME), "Data Point");
    view.view->compute_point(300, -1.0, true);
    EXPECT_EQ(view.text(IDC_VIEW_POINT_FRAME), "Data Point");
    EXPECT_EQ(view.text(IDC_VIEW_FLOW), "300");
}

// Typing into the panel's numeric fields keeps what can belong to a number of the field's kind.
TEST(SinglePumpView, NumericFieldsKeepOnlyNumbers)
{
    auto view = open_single(plain_pump(), view_criteria(0, 0));
    struct Case {
        int id;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {IDC_VIEW_FLOW, "12x5", "12"}, {IDC_VIEW_FLOW, "2,5", "2.5"},
        // A minus where no sign is taken stays, for Update to name: never the head of 3.
        {IDC_VIEW_HEAD, "-3", "-3"},
        // The speed keeps whole rpm: decimals stay decimals (and are rounded when read), never
        // more digits.
        {IDC_VIEW_SPEED, "1750.5", "1750.5"}, {IDC_VIEW_SPEED, "1750,5", "1750.5"}, {IDC_VIEW_TRIM, ".5", "0.5"},
    };
    for (const auto& c : cases) {
        view->type(c.id, c.typed);
        EXPECT_EQ(view->text(c.id), c.kept) << c.id << " " << c.typed;
    }
}

namespace {

// A view whose configured curve can lose its points, as a damaged configuration would.
struct emptied_view : SinglePumpAnalyst {
    using SinglePumpAnalyst::SinglePumpAnalyst;
    void empty_curve() { configured.hydraulics.curve.points().clear(); }
};

} // namespace

// A configured curve without points leaves the fields empty and says the flow is beyond it.
TEST(SinglePumpView, CurveWithoutPointsLeavesTheFieldsEmpty)
{
    auto pump = plain_pump();
    const auto selection = view_criteria(0, 0);
    open_view<emptied_view> view(pump, selection, *first_curve_options(*pump, *selection));
    view.view->empty_curve();
    view.type(IDC_VIEW_FLOW, "120");
    view.enter(IDC_VIEW_FLOW);
    EXPECT_EQ(view.text(IDC_VIEW_HEAD), "");
    EXPECT_EQ(view.text(IDC_VIEW_POWER), "");
    EXPECT_EQ(view.text(IDC_VIEW_NPSHR), "");
    EXPECT_TRUE(view.window.status_contains("Flow beyond the curve of Acme %s%d Pumps."));
}

} // namespace single_pump_view_test
