#include "view_fixture.h"

#include <tdr/pumpcatalog/graphwindow/pumpmultianalyst.h>
#include <tdr/pumpcatalog/graphwindow/pumpspeedanalyst.h>
#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/tdrgraph/graph_edit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace analysis_views_test {

using namespace view_fixture;

namespace {

// The plain three-curve pump, free to run from 1000 to 2000 rpm.
std::shared_ptr<CPump> variable_pump()
{
    auto pump = three_curve_pump();
    set_speeds(*pump, speeds_rpm(1750, 1750, 1000, 2000));
    return pump;
}

template <class View>
std::unique_ptr<open_view<View>> open(std::shared_ptr<CPump> pump, std::shared_ptr<CPumpSelection> selection)
{
    const auto options = first_curve_options(*pump, *selection);
    return std::make_unique<open_view<View>>(pump, selection, *options);
}

void write_speeds(HWND grid, std::vector<double> speeds)
{
    graph_edit_values column{speeds.data(), static_cast<int>(speeds.size()), 0.0};
    SendMessageA(grid, WM_USER + 105, 0, reinterpret_cast<LPARAM>(&column));
}

// The grid's notice that an edit was committed.
void commit(HWND panel, HWND grid)
{
    NMHDR n{grid, static_cast<UINT_PTR>(GetDlgCtrlID(grid)), kGraphEditCommitted};
    SendMessageA(panel, WM_NOTIFY, n.idFrom, reinterpret_cast<LPARAM>(&n));
}

// The largest flow the head pane shows, read at its right edge.
double right_edge_flow(const TDRGraph& graph)
{
    const CAxes& pane = *graph.GetPanes().front();
    const PixelRect r = pane.GetPlotRect();
    return pane.DeviceToData(DevicePoint{r.right - 1, (r.top + r.bottom) / 2}).x;
}

void same_points(const performance_curve& a, const performance_curve& b, const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(a.get_pt(i).flow().value(), b.get_pt(i).flow().value()) << what << " point " << i;
        EXPECT_DOUBLE_EQ(a.get_pt(i).head().value(), b.get_pt(i).head().value()) << what << " point " << i;
    }
}

} // namespace

// Typed speeds give one curve each, configured at the whole speed; speeds beyond the pump's
// limits are reported in red with the speed and left out.
TEST(SpeedView, TypedSpeedsGiveCurvesAtThoseSpeeds)
{
    const auto pump = variable_pump();
    const auto selection = view_criteria(200, 45);
    auto view = open<PumpSpeedAnalyst>(pump, selection);
    EXPECT_EQ(view->text(IDC_VIEW_MIN_SPEED), "1000");
    EXPECT_EQ(view->text(IDC_VIEW_MAX_SPEED), "2000");
    ASSERT_EQ(view->view->get_curves().size(), 1u) << "the configured speed to begin with";
    EXPECT_EQ(view->view->get_curves()[0].Speed(), 1750u);

    HWND grid = GetDlgItem(view->panel, IDC_VIEW_SPEED_GRID);
    write_speeds(grid, {1750.9, 2500, 1200});
    commit(view->panel, grid);
    ASSERT_FALSE(view->window.status.empty());
    EXPECT_EQ(view->window.status.back(), "^Speed out of range: 2500 rpm");
    view->click(IDOK);

    const auto& curves = view->view->get_curves();
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].Speed(), 1750u);
    EXPECT_EQ(curves[1].Speed(), 1200u);
    EXPECT_EQ(curves[0].curve_type(), 'S');
    auto at_1200 = first_curve_options(*pump, *selection);
    dynamic_cast<speed_basis&>(*at_1200->curve).set_rpm(1200);
    same_points(curves[1], pump->configure(*at_1200).curve, "1200 rpm");
    same_points(curves[0], view->view->get_configured_hydraulics().curve, "1750 rpm");
    unsigned high = 0, low = 0;
    view->view->get_speed_range(high, low);
    EXPECT_EQ(high, 1750u);
    EXPECT_EQ(low, 1200u);

    write_speeds(grid, {900, 1500});
    commit(view->panel, grid);
    EXPECT_EQ(view->window.status.back(), "^Speed out of range: 900 rpm") << "below the minimum";
    write_speeds(grid, {1500});
    SendMessageA(grid, WM_USER + 109, 1, 0);
    commit(view->panel, grid);
    EXPECT_EQ(view->window.status.back(), "") << "within the limits the status clears";
    view->screenshot("speed_view");
}

// Deleting every row keeps the curves; the grid turns negative entries positive; a view whose
// options have no speed has no curves.
TEST(SpeedView, EmptyGridNegativeEntriesAndNoSpeedBasis)
{
    auto view = open<PumpSpeedAnalyst>(variable_pump(), view_criteria(0, 0));
    HWND grid = GetDlgItem(view->panel, IDC_VIEW_SPEED_GRID);
    SendMessageA(grid, WM_USER + 109, 0, 0);
    ASSERT_EQ(SendMessageA(grid, WM_USER + 103, 0, 0), 0);
    view->click(IDOK);
    EXPECT_EQ(view->view->get_curves().size(), 1u);

    const auto* column = reinterpret_cast<const graph_edit_column*>(SendMessageA(grid, WM_USER + 112, 0, 0));
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(column->positive_only);
    EXPECT_EQ(std::string(column->title), "Speed\nrpm");

    auto air = open<PumpSpeedAnalyst>(air_pump(), view_criteria(0, 0));
    EXPECT_TRUE(air->view->get_curves().empty());
}

// A catalog that gives a trimmed pump no speed limits (both 0) limits nothing, as the pump's
// configuration takes it: the pump's own speed is drawn and reported as in range.
TEST(SpeedView, ZeroLimitsLimitNothing)
{
    const auto pump = three_curve_pump();
    ASSERT_EQ(pump->get_min_speed().value(), 0.0);
    ASSERT_EQ(pump->get_max_speed().value(), 0.0);
    auto view = open<PumpSpeedAnalyst>(pump, view_criteria(200, 45));
    ASSERT_EQ(view->view->get_curves().size(), 1u);
    EXPECT_EQ(view->view->get_curves()[0].Speed(), 1750u);
    HWND grid = GetDlgItem(view->panel, IDC_VIEW_SPEED_GRID);
    write_speeds(grid, {1750, 1450});
    commit(view->panel, grid);
    ASSERT_FALSE(view->window.status.empty());
    EXPECT_EQ(view->window.status.back(), "");
    view->click(IDOK);
    ASSERT_EQ(view->view->get_curves().size(), 2u);
    EXPECT_EQ(view->view->get_curves()[1].Speed(), 1450u);
}

// A layer box redraws at once and sets the layers that both analysis views share.
TEST(SpeedView, LayerBoxRedrawsAndSetsTheSharedLayers)
{
    auto view = open<PumpSpeedAnalyst>(variable_pump(), view_criteria(200, 45));
    view->spec.set_mgraph_layers(0, 0, 0, 0, 0);
    view->click(IDOK);
    const auto before = view->view->get_graph();
    ASSERT_TRUE(before);
    const std::size_t drawables = before->GetDrawables().size();
    CheckDlgButton(view->panel, IDC_VIEW_LAYER_POWER, BST_CHECKED);
    view->click(IDC_VIEW_LAYER_POWER);
    EXPECT_EQ(view->spec.graphspec_mgraph.BHP, 1);
    EXPECT_EQ(view->spec.graphspec_mgraph.NPSH, 0);
    ASSERT_NE(view->view->get_graph(), before) << "painted again";
    EXPECT_GT(view->view->get_graph()->GetDrawables().size(), drawables) << "with its power lines";
    EXPECT_EQ(view->spec.iGraph, MultSpeeds);
}

// The graph of a speed above the test speed reaches further out in flow (affinity: 2000/1750).
TEST(SpeedView, GraphShowsTheTypedSpeeds)
{
    auto view = open<PumpSpeedAnalyst>(variable_pump(), view_criteria(0, 0));
    write_speeds(GetDlgItem(view->panel, IDC_VIEW_SPEED_GRID), {2000});
    view->click(IDOK);
    UpdateWindow(view->pane);
    pump_messages();
    ASSERT_TRUE(view->view->get_graph());
    EXPECT_GE(right_edge_flow(*view->view->get_graph()), 400.0 * 2000.0 / 1750.0);
}

// Combined curves: one pump is the configured curve with a label basis; parallel pumps add
// flow and power at the same efficiency; pumps in series add head; no pumps, no curves.
TEST(MultiPumpView, CombinedCurves)
{
    const auto pump = three_curve_pump();
    const auto selection = view_criteria(0, 0);
    const auto hydraulics = pump->configure(*first_curve_options(*pump, *selection));
    const auto& single = hydraulics.curve;
    const CFluid* fluid = selection->get_fluid().get();

    const auto one = PumpMultiAnalyst::combine_curves(true, 1, single, false, fluid);
    ASSERT_EQ(one.size(), 1u);
    same_points(one[0], single, "one pump");
    EXPECT_EQ(one[0].curve_type(), 'L');

    const auto two = PumpMultiAnalyst::combine_curves(true, 2, single, false, fluid);
    ASSERT_EQ(two.size(), 2u);
    for (std::size_t i = 0; i < single.size(); ++i) {
        const auto& a = single.get_pt(i);
        const auto& b = two[1].get_pt(i);
        EXPECT_NEAR(b.flow().value(), 2 * a.flow().value(), 1e-12) << i;
        EXPECT_DOUBLE_EQ(b.head().value(), a.head().value()) << i;
        ASSERT_TRUE(a.power() && b.power()) << i;
        EXPECT_NEAR(b.power()->value(), 2 * a.power()->value(), 1e-9 * a.power()->value()) << i;
        if (a.efficiency() && *a.efficiency() > 0)
            EXPECT_NEAR(*b.efficiency(), *a.efficiency(), 1e-9 * *a.efficiency()) << i;
    }

    const auto three = PumpMultiAnalyst::combine_curves(false, 3, single, false, fluid);
    ASSERT_EQ(three.size(), 3u);
    for (std::size_t i = 0; i < single.size(); ++i) {
        EXPECT_NEAR(three[2].get_pt(i).head().value(), 3 * single.get_pt(i).head().value(), 1e-12) << i;
        EXPECT_DOUBLE_EQ(three[2].get_pt(i).flow().value(), single.get_pt(i).flow().value()) << i;
    }
    EXPECT_TRUE(PumpMultiAnalyst::combine_curves(true, 0, single, false, fluid).empty());
}

// No curves before the first Update; the arrangement takes effect only through Update; the
// number of pumps is capped with a status message.
TEST(MultiPumpView, PanelDrivesTheArrangement)
{
    auto view = open<PumpMultiAnalyst>(three_curve_pump(), view_criteria(200, 45));
    EXPECT_TRUE(view->view->get_combined_curves()->empty());
    EXPECT_EQ(view->text(IDC_VIEW_PUMP_COUNT), "1");
    EXPECT_EQ(IsDlgButtonChecked(view->panel, IDC_VIEW_PARALLEL), BST_CHECKED);

    view->type(IDC_VIEW_PUMP_COUNT, "2");
    view->click(IDOK);
    ASSERT_EQ(view->view->get_combined_curves()->size(), 2u);
    EXPECT_TRUE(view->view->is_parallel());
    EXPECT_GE(right_edge_flow(*view->view->get_graph()), 800.0) << "two pumps' run-out";

    CheckDlgButton(view->panel, IDC_VIEW_PARALLEL, BST_UNCHECKED);
    CheckDlgButton(view->panel, IDC_VIEW_SERIES, BST_CHECKED);
    view->click(IDC_VIEW_SERIES);
    EXPECT_TRUE(view->view->is_parallel()) << "Series takes effect with Update";
    view->type(IDC_VIEW_PUMP_COUNT, "3");
    view->enter(IDC_VIEW_PUMP_COUNT);
    EXPECT_FALSE(view->view->is_parallel());
    EXPECT_EQ(view->view->get_pump_count(), 3);
    view->screenshot("multiple_pump_view");

    view->type(IDC_VIEW_PUMP_COUNT, "5000");
    view->click(IDOK);
    EXPECT_EQ(view->view->get_pump_count(), static_cast<int>(max_combined_pumps));
    EXPECT_EQ(view->text(IDC_VIEW_PUMP_COUNT), std::to_string(max_combined_pumps));
    ASSERT_FALSE(view->window.status.empty());
    EXPECT_NE(view->window.status.back().find(std::to_string(max_combined_pumps)), std::string::npos)
        << view->window.status.back();

    view->type(IDC_VIEW_PUMP_COUNT, "x");
    view->click(IDOK);
    EXPECT_TRUE(view->view->get_combined_curves()->empty()) << "not a number counts as none";
}

// The layer boxes start from the shared layers (resistance curves only, by default) and write
// them back on a click.
TEST(MultiPumpView, LayerBoxes)
{
    auto view = open<PumpMultiAnalyst>(three_curve_pump(), view_criteria(200, 45));
    EXPECT_EQ(IsDlgButtonChecked(view->panel, IDC_VIEW_LAYER_SRC), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(view->panel, IDC_VIEW_LAYER_EFF), BST_UNCHECKED);
    EXPECT_EQ(view->view->get_title(), "Multiple Pumps");
    CheckDlgButton(view->panel, IDC_VIEW_LAYER_EFF, BST_CHECKED);
    view->click(IDC_VIEW_LAYER_EFF);
    EXPECT_EQ(view->spec.graphspec_mgraph.Eff, 1);
    EXPECT_EQ(view->spec.graphspec_mgraph.SRC, 1);
    EXPECT_EQ(view->spec.graphspec_mgraph.BHP, 0);
    EXPECT_EQ(view->spec.iGraph, MultPumps);
}

} // namespace analysis_views_test
