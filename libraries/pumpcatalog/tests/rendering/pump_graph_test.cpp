/*
 * Builds pump graphs from fixture pumps and checks them at two levels. The first tests call the
 * separate steps, which are axes, secondary units, panes, display flags and the choice of the
 * speed-adjusted path, and read the resulting TDRGraph or value. The later ones run
 * build_pump_graph into a RenderTarget and check pixels, the log, the drawables and the fields the
 * build writes back to its CGraphSpec. Because of that write-back, a spec is shared between builds
 * only where the carry-over is itself under test.
 */
#include "../graphing/pump_graph_fixture.h"
#include "../search/search_fixtures.h"

#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/curve_drawables.h>
#include <tdr/pumpcatalog/graphing/pump_curves.h>
#include <tdr/pumpcatalog/graphing/single_pump_layers.h>
#include <tdr/pumpcatalog/graphing/speed_analysis_layers.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/tdrgraph/curve.h>

#include <gtest/gtest.h>

#include <typeinfo>

namespace pump_graph_test {


using namespace search_fixtures;
using namespace tdr::pump_catalog::rendering;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::calcs::configured_hydraulics;

namespace {

// Configures the pump with the selection's fluid and a clone of the basis of its first curve, so
// the options hold a curve of their own. The pump must have at least one curve, since front() on
// an empty list is undefined.
configured_hydraulics configure(const CPump& pump, const CPumpSelection& selection)
{
    tdr::pump_catalog::configuration::options o;
    o.fluid = selection.get_fluid();
    o.trim_in_inches = true;
    o.curve.reset(pump.get_hydraulics().Curves.front().get_basis()->clone());
    return pump.configure(*pump.make_options(o));
}

// Keeps the graph's order and its repeats: with dual units two axes share one name, and the
// expected lists count on seeing both.
std::vector<std::string> axis_names(const TDRGraph& graph)
{
    std::vector<std::string> names;
    for (const auto& axis : graph.GetAxes()) names.push_back(axis->GetName());
    return names;
}

// Returns one label for each axis of that name, in graph order. The tests read index 0 as the
// primary unit and index 1 as the secondary one; an unknown name gives an empty list.
std::vector<std::string> axis_units(const TDRGraph& graph, const std::string& name)
{
    std::vector<std::string> units;
    for (const auto& axis : graph.GetAxes())
        if (axis->GetName() == name) units.push_back(axis->GetUnitLabel());
    return units;
}

// A line on the pane whose y axis carries the name.
std::shared_ptr<CCurve> line_on(const std::string& y_axis)
{
    // A drawable names the axes it belongs to, and that decides its pane. Axis 1 answers Flow;
    // every other index answers the chosen y name, so one type can stand in for a line on
    // whichever pane a test needs.
    struct named : CCurve {
        std::string y;
        std::string GetAxisName(int axis) const override { return axis == 1 ? "Flow" : y; }
    };
    auto line = std::make_shared<named>();
    line->y = y_axis;
    const std::vector<Point> points{{0, 0}, {100, 50}};
    line->SetPointVector(&points);
    return line;
}

} // namespace

TEST(PumpGraphBuild, AxesOfOrdinaryAndAirOperatedPumps)
{
    const auto selection = criteria(200, 50);
    const auto plain = diameter_pump();
    const auto air = air_pump();
    const auto plain_hydraulics = configure(*plain, *selection);
    // Put together by hand from the pump's own hydraulics and first curve, without going through
    // configure and its trim and fluid options.
    configured_hydraulics air_hydraulics;
    air_hydraulics.hydraulics = air->get_hydraulics();
    air_hydraulics.curve = air_hydraulics.hydraulics.Curves.front();

    using names = std::vector<std::string>;
    struct Case {
        const char* what;
        const CPump* pump;
        const configured_hydraulics* hydraulics;
        bool dual;
        names expected;
    };
    // Dual units put a second axis straight after the first for Flow, Head, NPSHr and Power,
    // taking the ordinary pump from 7 axes to 11. The air-operated pump also doubles
    // SeparateEfficiency, which carries its air consumption, and so reaches 12. OverlayEfficiency
    // and Speed stay single throughout.
    const Case cases[] = {
        {"ordinary", plain.get(), &plain_hydraulics, false,
         {"Flow", "Head", "OverlayEfficiency", "SeparateEfficiency", "NPSHr", "Power", "Speed"}},
        {"ordinary, dual units", plain.get(), &plain_hydraulics, true,
         {"Flow", "Flow", "Head", "Head", "OverlayEfficiency", "SeparateEfficiency", "NPSHr", "NPSHr", "Power", "Power",
          "Speed"}},
        {"air operated", air.get(), &air_hydraulics, false,
         {"Flow", "Head", "OverlayEfficiency", "SeparateEfficiency", "NPSHr", "Power", "Speed"}},
        {"air operated, dual units", air.get(), &air_hydraulics, true,
         {"Flow", "Flow", "Head", "Head", "OverlayEfficiency", "SeparateEfficiency", "SeparateEfficiency", "NPSHr",
          "NPSHr", "Power", "Power", "Speed"}},
    };
    for (const auto& c : cases) {
        // A new spec and graph for each case, so axes from one case cannot show up in the next.
        CGraphSpec spec = scratch_graph_spec();
        spec.show_alternate_units = c.dual;
        TDRGraph graph;
        make_pump_graph_axes(graph, *c.pump, *selection, *c.hydraulics, spec);
        EXPECT_EQ(axis_names(graph), c.expected) << c.what;
    }

    // The air-consumption axes carry the pump's air units, scfm for a US user.
    CGraphSpec spec = scratch_graph_spec();
    spec.show_alternate_units = true;
    TDRGraph graph;
    make_pump_graph_axes(graph, *air, *selection, air_hydraulics, spec);
    const auto air_units = axis_units(graph, "SeparateEfficiency");
    ASSERT_EQ(air_units.size(), 2u);
    // The true unit comes first and the false one second. The last check makes the order count: if
    // both labels were the same, swapped axes would pass.
    EXPECT_EQ(air_units[0], Units::GetUnitLabel(FLOW, air->air_consumption_unit(true)));
    EXPECT_EQ(air_units[1], Units::GetUnitLabel(FLOW, air->air_consumption_unit(false)));
    EXPECT_NE(air_units[0], air_units[1]);
}

TEST(PumpGraphBuild, SecondaryUnitsComeFromTheOtherSystem)
{
    // The stored values are what the settings hold for the secondary units, with -1 for automatic;
    // flow and head are the labels then expected on the second axes.
    struct Case {
        const char* what;
        bool us;
        int stored_flow, stored_head;
        const char* flow;
        const char* head;
    };
    // In these cases flow unit 0 is US gpm, 9 is m³/hr and 11 is lpm; head unit 8 is ft and 9 is
    // m. A metric user with 9 and 9 stored would see each scale twice, so the result flips to US
    // gpm and ft. Stored 11 and 9 differ from a US user's 0 and 8 and are used as they are.
    const Case cases[] = {
        {"US user, automatic", true, -1, -1, "m\xB3/hr", "m"},
        {"metric user, automatic", false, -1, -1, "US gpm", "ft"},
        {"US user, stored equal to the primary flips", true, 0, 8, "m\xB3/hr", "m"},
        {"metric user, stored equal to the primary flips", false, 9, 9, "US gpm", "ft"},
        {"stored other units are taken", true, 11, 9, "lpm", "m"},
    };
    for (const auto& c : cases) {
        const auto selection = criteria(200, 50, c.us);
        // The user's own units are set explicitly, because the flip depends on comparing the
        // stored unit with them.
        selection->get_units()->SetUserUnit(FLOW, c.us ? 0 : 9);
        selection->get_units()->SetUserUnit(HEAD, c.us ? 8 : 9);
        const auto pump = diameter_pump();
        CGraphSpec spec = scratch_graph_spec();
        spec.show_alternate_units = true;
        spec.alternate_units_flow = c.stored_flow;
        spec.alternate_units_head = c.stored_head;
        TDRGraph graph;
        make_pump_graph_axes(graph, *pump, *selection, configure(*pump, *selection), spec);
        const auto flows = axis_units(graph, "Flow");
        const auto heads = axis_units(graph, "Head");
        // Stops the test before index 1 is read if the second axis is absent.
        ASSERT_EQ(flows.size(), 2u) << c.what;
        ASSERT_EQ(heads.size(), 2u) << c.what;
        EXPECT_EQ(flows[0], c.us ? "US gpm" : "m\xB3/hr") << c.what;
        EXPECT_EQ(flows[1], c.flow) << c.what;
        EXPECT_EQ(heads[1], c.head) << c.what;
    }

    CGraphSpec spec = scratch_graph_spec();
    EXPECT_EQ(choose_secondary_flow_unit(spec, 0, true), -1) << "automatic stays automatic";
    spec.alternate_units_flow = 0;
    EXPECT_EQ(choose_secondary_flow_unit(spec, 11, false), 0) << "lpm user, gpm stored";
    // Stored 0 equals the primary 0, so the answer is its partner 9, although the last argument is
    // false. That argument matters only when the clashing unit is neither 0 nor 9: with 11 on both
    // sides, true gives 9 and false gives 0.
    EXPECT_EQ(choose_secondary_flow_unit(spec, 0, false), 9);
    spec.alternate_units_flow = 11;
    EXPECT_EQ(choose_secondary_flow_unit(spec, 11, true), 9) << "neither of the pair: the other system's";
    EXPECT_EQ(choose_secondary_flow_unit(spec, 11, false), 0);
}

TEST(PumpGraphBuild, SecondAxisConvertsADrawablesRangeIntoItsUnit)
{
    const Units us(US_UNITS);
    const DefinedAxis metres("Head", "Head", "m", true, 0, &us, nullptr, HEAD);
    // A foot is 0.3048 m, so 100 ft become 30.48 m.
    EXPECT_NEAR(metres.ConvertValue(100.0, "ft"), 30.48, 1e-9);
    const DefinedAxis cubic("Flow", "Flow", "m\xB3/hr", true, 0, &us, nullptr, FLOW);
    // One cubic metre per hour is about 4.4028675 US gpm, so this value must come out as 1.
    EXPECT_NEAR(cubic.ConvertValue(4.4028675, "US gpm"), 1.0, 1e-6);
    // The axis is still labelled m³/hr, but with a null unit set there is nothing to convert with,
    // and 4.4 passes through unchanged.
    const DefinedAxis free("Flow", "Flow", "m\xB3/hr", true, 0, nullptr, nullptr, FLOW);
    EXPECT_DOUBLE_EQ(free.ConvertValue(4.4, "US gpm"), 4.4) << "without a unit set the value stays";
}

TEST(PumpGraphBuild, DefaultPaneStackAndPanesWithoutDrawablesGo)
{
    const auto selection = criteria(200, 50);
    const CGraphSpec spec = scratch_graph_spec();
    {
        TDRGraph graph;
        make_pump_graph_panes(graph, *selection, spec);
        ASSERT_EQ(graph.GetPanes().size(), 5u);
        // One line for each pane's y axis, so that all five still have something to show when the
        // graph is laid out.
        for (const char* y : {"Head", "NPSHr", "Power", "SeparateEfficiency", "Speed"}) graph.AddDrawable(line_on(y));
        graph.SetRect(PixelRect{0, 0, 400, 1000});
        // The pane number names a pane and the list position gives its place in the stack. Number
        // 4, the efficiency pane, stands second, so the two must not be taken for each other.
        std::vector<unsigned> order;
        for (const auto& pane : graph.GetPanes()) order.push_back(pane->GetPaneNumber());
        EXPECT_EQ(order, (std::vector<unsigned>{1, 4, 2, 3, 5})) << "head, efficiency, NPSHr, power, speed";
        // Overlay efficiency is the head pane's alternative y axis, which is why it has no pane of
        // its own among the five.
        EXPECT_EQ(graph.GetPanes()[0]->GetAltYAxisName(), "OverlayEfficiency");
    }
    {
        TDRGraph graph;
        const auto pump = diameter_pump();
        const auto hydraulics = configure(*pump, *selection);
        make_pump_graph_panes(graph, *selection, spec);
        make_pump_graph_axes(graph, *pump, *selection, hydraulics, spec);
        // Only a head curve and an efficiency line are added, so of the five panes made just
        // numbers 1 and 4 may remain.
        graph.AddDrawable(tdr::pump_catalog::graphing::make_curve_drawable(
            hydraulics.curve, selection->get_units().get(), nullptr, spec, false, false));
        auto efficiency = std::make_shared<tdr::pump_catalog::graphing::CSeparateEffLine>(
            selection->get_units().get(), nullptr, nullptr, spec, false);
        const double q[] = {50, 100, 200}, e[] = {40, 60, 70};
        efficiency->SetXY(q, e, 3);
        graph.AddDrawable(efficiency);
        graph.Regenerate();
        graph.SetRect(PixelRect{0, 0, 400, 500});
        ASSERT_EQ(graph.GetPanes().size(), 2u);
        EXPECT_EQ(graph.GetPanes()[0]->GetPaneNumber(), 1u);
        EXPECT_EQ(graph.GetPanes()[1]->GetPaneNumber(), 4u);
        EXPECT_DOUBLE_EQ(graph.GetPanes()[1]->GetHeightPercentage(), 20.0);
        // 20 percent of the 500 pixel height is 100 pixels.
        EXPECT_EQ(graph.GetPanes()[1]->GetHeight(), 100);
    }
    {
        CGraphSpec own = spec;
        // Giving the copy a layout of its own replaces the default stack. Two of the five panes
        // are switched off, leaving 3. Nothing was drawn or laid out here, so the count is of
        // panes made, not of panes that survived for having drawables.
        own.layout = pane_layout{};
        own.layout->power_graph.enabled = false;
        own.layout->speed_graph.enabled = false;
        TDRGraph graph;
        make_pump_graph_panes(graph, *selection, own);
        EXPECT_EQ(graph.GetPanes().size(), 3u) << "a stored layout's disabled panes are not made";
    }
}

TEST(PumpGraphBuild, GridOptionGivesTheDisplayFlags)
{
    // All four results share 0x18000000. Option 0 adds the top bit, 0x80000000, and option 2 adds
    // 0x40000000; option 1 adds nothing, and the out-of-sequence 7 is treated like 1.
    const std::pair<int, unsigned> cases[] = {
        {0, 0x98000000u}, {1, 0x18000000u}, {2, 0x58000000u}, {7, 0x18000000u}};
    for (const auto& c : cases) {
        CGraphSpec spec = scratch_graph_spec();
        spec.graphspec_graph.Grid = c.first;
        EXPECT_EQ(pump_graph_display_flags(spec), c.second) << c.first;
    }
}

TEST(PumpGraphBuild, PreviewNeverTakesTheSpeedAdjustedPath)
{
    struct Case {
        int search, format;
        bool speed_adjusted;
    };
    // Both conditions are needed: the search must be speed-adjusted and the format must not be the
    // preview. The first three rows vary only the format, the last two switch the search off.
    const Case cases[] = {{1, DisplayCurve, true}, {1, ReportCurve, true}, {1, PreviewCurve, false},
                          {0, DisplayCurve, false}, {0, PreviewCurve, false}};
    for (const auto& c : cases) {
        const auto selection = criteria(200, 50);
        selection->set_speed_adjusted_search(c.search);
        CGraphSpec spec = scratch_graph_spec();
        spec.iFormat = c.format;
        EXPECT_EQ(pump_graph_speed_adjusted(*selection, spec), c.speed_adjusted) << c.search << " " << c.format;
    }
}

TEST(PumpGraphBuild, PaintsOffScreenOnWhiteAndLeavesTheTargetsObjects)
{
    const auto selection = criteria(200, 50);
    const auto pump = diameter_pump();
    const auto hydraulics = configure(*pump, *selection);
    CGraphSpec spec = scratch_graph_spec();

    RenderTarget target(700, 500);
    const RECT all{0, 0, 700, 500};
    const tdr::utility::gdi_object<HBRUSH> black(CreateSolidBrush(RGB(0, 0, 0)));
    // The whole target starts black, so white found later must come from the graph, and black
    // outside the rectangle shows that nothing spilled over.
    FillRect(target.dc(), &all, black.get());
    const tdr::utility::gdi_object<HPEN> pen(CreatePen(PS_SOLID, 3, RGB(1, 2, 3)));
    // The build must hand the device context back with this pen and brush selected. Both
    // selections are declared after the objects they use and so are destroyed before them; GDI
    // does not delete a pen or brush that is still selected.
    const tdr::utility::selection selected_pen(target.dc(), pen.get());
    const tdr::utility::selection selected_brush(target.dc(), black.get());
    // Remembered because off-screen painting works with another bitmap, and the target's own must
    // still be the selected one afterwards.
    const HGDIOBJ bitmap = GetCurrentObject(target.dc(), OBJ_BITMAP);

    // The rectangle leaves a border of 50 pixels at the sides and 40 above and below. The checks
    // probe 2 pixels inside and 5 pixels outside two opposite corners.
    const auto graph = build_pump_graph(*pump, *selection, hydraulics, target.dc(), spec,
                                        PixelRect{50, 40, 650, 460}, ModifierKeys(), nullptr, true);
    target.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/pump_graph_off_screen.png");
    ASSERT_TRUE(graph);
    EXPECT_EQ(GetCurrentObject(target.dc(), OBJ_PEN), pen.get());
    EXPECT_EQ(GetCurrentObject(target.dc(), OBJ_BRUSH), black.get());
    EXPECT_EQ(GetCurrentObject(target.dc(), OBJ_BITMAP), bitmap);
    EXPECT_EQ(target.At(52, 42), RGB(255, 255, 255)) << "the rectangle's background is white";
    EXPECT_EQ(target.At(648, 458), RGB(255, 255, 255));
    EXPECT_EQ(target.At(45, 35), RGB(0, 0, 0)) << "nothing outside the rectangle";
    EXPECT_EQ(target.At(655, 465), RGB(0, 0, 0));
    EXPECT_TRUE(target.Shows(spec.GetColor(17), 50, 40, 650, 460, 20)) << "the selected curve is drawn";
    // The build writes the option word back to the caller's spec, so the spec cannot be const.
    EXPECT_EQ(spec.old_settings, 0x18000000u);
}

TEST(PumpGraphBuild, PreviewPaintsWithACoarseGridAndRestoresTheOptionWord)
{
    const auto selection = criteria(200, 50);
    // The search is speed-adjusted on purpose: a preview has to paint all the same, without taking
    // that path.
    selection->set_speed_adjusted_search(1);
    const auto pump = diameter_pump();
    const auto hydraulics = configure(*pump, *selection);
    CGraphSpec spec = scratch_graph_spec();
    spec.iFormat = PreviewCurve;
    RenderTarget target(200, 100);
    const auto graph = build_pump_graph(*pump, *selection, hydraulics, target.dc(), spec, PixelRect{0, 0, 200, 100},
                                        ModifierKeys(), nullptr, false);
    // The word is checked in the caller's spec and in the settings the graph holds, since the two
    // could come to differ.
    EXPECT_EQ(spec.old_settings, 0x18000000u);
    EXPECT_EQ(graph->GetDisplaySettings().old_settings, 0x18000000u);
    // The preview leaves a grid density of 45 / 4, that is 11.25, in the caller's spec.
    EXPECT_DOUBLE_EQ(spec.grid_density, 45.0 / 4.0);
    EXPECT_GT(target.CountNotWhite(0, 0, 200, 100), 50);
}

TEST(PumpGraphBuild, DischargePressureCaptionFollowsThePumpDrawn)
{
    const auto selection = criteria(50, 100);
    const auto air = air_pump();
    configured_hydraulics air_hydraulics;
    air_hydraulics.hydraulics = air->get_hydraulics();
    air_hydraulics.curve = air_hydraulics.hydraulics.Curves.front();
    const auto plain = diameter_pump();
    const auto plain_hydraulics = configure(*plain, *selection);

    CGraphSpec spec = scratch_graph_spec();
    RenderTarget target(300, 200);
    const PixelRect rect{0, 0, 300, 200};
    // Both builds share one spec on purpose. The air-operated pump sets the discharge pressure
    // flag and the ordinary pump must clear it; with a new spec for the second build, a flag that
    // was left standing would go unnoticed.
    build_pump_graph(*air, *selection, air_hydraulics, target.dc(), spec, rect, ModifierKeys(), nullptr, true);
    EXPECT_TRUE(spec.show_head_as_discharge_pressure);
    build_pump_graph(*plain, *selection, plain_hydraulics, target.dc(), spec, rect, ModifierKeys(), nullptr, true);
    EXPECT_FALSE(spec.show_head_as_discharge_pressure) << "an ordinary pump after an air-operated one";
}

TEST(PumpGraphBuild, AnalysisGraphsWithoutTheirViewLogAndShowTheSinglePumpLayers)
{
    const auto selection = criteria(200, 50);
    const auto pump = diameter_pump();
    const auto hydraulics = configure(*pump, *selection);
    for (int kind : {MultPumps, MultSpeeds}) {
        CGraphSpec spec = scratch_graph_spec();
        spec.iGraph = kind;
        RenderTarget target(400, 300);
        // Must exist before the build starts, or the message would be logged before anyone
        // listens.
        const tdr::testing::log_capture log;
        std::shared_ptr<TDRGraph> graph;
        // The graph is declared outside because the macro's statement has its own scope, and the
        // result is needed below.
        EXPECT_NO_THROW(graph = build_pump_graph(*pump, *selection, hydraulics, target.dc(), spec,
                                                 PixelRect{0, 0, 400, 300}, ModifierKeys(), nullptr, true))
            << kind;
        ASSERT_TRUE(graph);
        EXPECT_NE(log.text().find("without its analysis view"), std::string::npos) << kind;
        EXPECT_TRUE(target.Shows(spec.GetColor(17), 0, 0, 400, 300, 20)) << "the selected curve, graph kind " << kind;
    }
}

namespace {

// typeid on the dereferenced pointer gives the class of the object itself, not of the base it is
// held by. The names vary between compilers, but both lists come from the same program and so
// compare well. Order and repeats count.
std::vector<std::string> drawable_kinds(const TDRGraph& graph)
{
    std::vector<std::string> kinds;
    for (const auto& d : graph.GetDrawables()) kinds.push_back(typeid(*d).name());
    return kinds;
}

} // namespace

// A speed-adjusted search shows the pump at its operating points' speeds, the speed layer set;
// its row preview keeps the single-pump layers.
TEST(PumpGraphBuild, SpeedAdjustedSearchDrawsTheSpeedLayers)
{
    const auto selection = criteria(200, 45);
    selection->set_speed_adjusted_search(1);
    const auto pump = diameter_pump();
    const auto hydraulics = configure(*pump, *selection);
    // The layer functions take the operating points as an argument, while build_pump_graph is
    // given none, so the expected graphs need them worked out here from the same selection and
    // hydraulics.
    const auto records = selection->get_resistance_set().calculate_operating_points(
        *pump, selection->get_static_head(), selection->get_design_point(), hydraulics, selection->get_fluid(), true,
        selection->get_rating_options(), tdr::pump_catalog::catalog::catalog_flags(), false);
    for (int format : {DisplayCurve, PreviewCurve}) {
        CGraphSpec spec = scratch_graph_spec();
        spec.iFormat = format;
        RenderTarget target(400, 300);
        const auto graph = build_pump_graph(*pump, *selection, hydraulics, target.dc(), spec,
                                            PixelRect{0, 0, 400, 300}, ModifierKeys(), nullptr, false);
        TDRGraph expected;
        // The layers get a copy, so setting MultSpeeds for the expected graph leaves spec alone.
        // The last check can then tell whether the build itself changed the kind.
        CGraphSpec layers = spec;
        if (format == DisplayCurve) {
            layers.iGraph = MultSpeeds;
            tdr::pump_catalog::graphing::add_speed_analysis_layers(expected, *pump, *selection, hydraulics, layers,
                                                                   records, {}, false, false);
        } else {
            tdr::pump_catalog::graphing::add_single_pump_layers(expected, *pump, *selection, hydraulics, layers,
                                                                records);
        }
        // Compares the classes of the drawables and their order, not their points or colours.
        EXPECT_EQ(drawable_kinds(*graph), drawable_kinds(expected)) << format;
        EXPECT_EQ(spec.iGraph, SinglePump) << "the graph settings keep their kind";
    }
}

} // namespace pump_graph_test
