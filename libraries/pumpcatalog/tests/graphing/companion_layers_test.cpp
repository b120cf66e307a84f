/*
 * Checks which NPSH, power and efficiency drawables one performance curve adds to a graph, and
 * with which units, colours and dashes. Each test prepares a pump, criteria and a spec, builds the
 * layer switches from the spec, and passes them with the curve to add_curve_companion_layers. The
 * graph is new for each call, so what it holds afterwards is the result of that call alone.
 * Nothing is painted: the tests list the drawables in the order they were added or pick them out
 * by class.
 */
#include "layer_fixture.h"

#include <tdr/pumpcatalog/graphing/companion_layers.h>
#include <tdr/pumpcatalog/graphing/pump_curves.h>
#include <tdr/pumpcatalog/pump_kinds.h>

#include <gtest/gtest.h>

namespace companion_layers_test {

using namespace layer_fixture;

namespace {

graphing::pump_graph_layers companions_on(const CGraphSpec& spec)
{
    // The three switches are set by hand here, so a companion absent from a result was left out by
    // add_curve_companion_layers itself.
    graphing::pump_graph_layers layers(spec);
    layers.npsh = layers.power = layers.efficiency = true;
    return layers;
}

// Power rising straight from 5 kW at 50 gpm to 25 kW at 250 gpm, 100 W a gpm.
performance_curve straight_power_curve()
{
    performance_curve c;
    for (double gpm : {50.0, 100.0, 150.0, 200.0, 250.0}) {
        curve_point p = us_point(gpm, 100 - gpm / 5, 60, 0);
        // The power is set in watts: 100.0 * 50 = 5000 W at the first point and 25000 W at the
        // last. With no point at zero flow, the drawn line keeps all five points and starts at 50
        // gpm.
        p.set_power(P(100.0 * gpm));
        c.push_back(p);
    }
    return c;
}

// Expected labels are asked of the criteria's own units, so they follow the user's unit choice
// instead of repeating it as text.
std::string label(const CPumpSelection& c, int type) { return c.get_units()->GetUserUnitLabel(type); }

} // namespace

TEST(CompanionLayers, OnePerPaneInItsColourAndAxes)
{
    const auto pump = five_trim_pump();
    const auto criteria = us_criteria(200, 80);
    const CGraphSpec spec = layer_spec();
    TDRGraph graph;
    graphing::add_curve_companion_layers(graph, *pump, *criteria, companions_on(spec), false, true, false, trim(0));
    const std::string gpm = label(*criteria, FLOW);
    // A row holds the class, the flow unit, the value unit and the colour index. The comparison
    // covers the order too: NPSH, then power, then efficiency.
    const std::vector<layer_row> expected{{"CNPSHLine", gpm, label(*criteria, NPSH), 4},
                                          {"CPowerLine", gpm, label(*criteria, POWER), 5},
                                          {"CEffLine", gpm, "%", 2}};
    EXPECT_EQ(listing(graph, spec), expected);
}

TEST(CompanionLayers, TopOnlyFlagsKeepCompanionsToTheTopAndSelectedCurves)
{
    const CGraphSpec spec = layer_spec();
    const auto criteria = us_criteria(200, 80);
    struct Case {
        bool flag, top, selected, drawn;
    };
    // With the flag set, a curve that is neither the top nor the selected one loses its power
    // line; being either of the two is enough to keep it.
    const Case cases[] = {{false, false, false, true}, {true, false, false, false}, {true, true, false, true},
                          {true, false, true, true}};
    for (const Case& c : cases) {
        const auto pump = five_trim_pump();
        // The flags are a copy, so they have to be set back on the pump to take effect. The pump
        // is made anew in each case because this changes it.
        auto flags = pump->get_pump_flags();
        flags.show_top_power_only = c.flag;
        pump->set_pump_flags(flags);
        TDRGraph graph;
        graphing::add_curve_companion_layers(graph, *pump, *criteria, companions_on(spec), false, c.top, c.selected,
                                             trim(2));
        EXPECT_EQ(drawables_of<graphing::CPowerLine>(graph).size(), c.drawn ? 1u : 0u)
            << c.flag << c.top << c.selected;
        // The other companions keep to their own flags.
        EXPECT_EQ(drawables_of<graphing::CNPSHLine>(graph).size(), 1u);
        EXPECT_EQ(drawables_of<graphing::CEffLine>(graph).size(), 1u);
    }
}

TEST(CompanionLayers, ShutOffPointIsNotDrawn)
{
    const auto pump = five_trim_pump();
    const auto criteria = us_criteria(200, 80);
    const CGraphSpec spec = layer_spec();
    performance_curve from_50 = trim(0);
    // Replacing the shut-off point with one at 50 gpm gives a first point with flow, which must
    // stay. The unchanged trim loses its point at zero flow and starts at its second one, 100 gpm.
    from_50.points().front() = us_point(50, 99, 30, 6, 3);
    for (const auto& c : {std::make_pair(trim(0), 100.0), std::make_pair(from_50, 50.0)}) {
        TDRGraph graph;
        graphing::add_curve_companion_layers(graph, *pump, *criteria, companions_on(spec), false, true, false, c.first);
        const auto power = drawables_of<graphing::CPowerLine>(graph);
        ASSERT_EQ(power.size(), 1u);
        EXPECT_DOUBLE_EQ(power[0]->GetDataPoints().front().x, c.second);
    }
}

TEST(CompanionLayers, CirculatorAirOperatedSlipAndShortCurves)
{
    const auto criteria = us_criteria(200, 80);
    const CGraphSpec spec = layer_spec();
    const std::string gpm = label(*criteria, FLOW);
    const std::string npsh = label(*criteria, NPSH);
    const std::string hp = label(*criteria, POWER);

    auto circulator = five_trim_pump();
    // A circulator mode other than 0 drops the power line, although the layers still ask for it.
    circulator->circulator_mode = 1;

    auto air = std::make_shared<tdr::pump_catalog::AODD_Pump>();
    // The air operated pump gets the same curves as the others, so only its kind can change the
    // result: its efficiency line takes the air consumption unit in place of the percent sign.
    air->set_curves(five_trim_pump()->get_curves().clone());
    const std::string air_unit = air->air_consumption_unit_label(*criteria->get_units());

    auto slip = five_trim_pump();
    auto flags = slip->get_pump_flags();
    flags.motor_slip = true;
    slip->set_pump_flags(flags);
    performance_curve slipping = trim(0);
    for (auto& p : slipping.points()) {
        // Input power is put 10 % above shaft power and overall efficiency at 0.9 of the pump's,
        // so 60 % becomes 54 %. Both source values are dereferenced, so every point of the trim
        // must carry a power and an efficiency.
        p.set_input_power(P(p.power()->value() * 1.1));
        p.set_overall_efficiency(*p.efficiency() * 0.9);
    }

    performance_curve one_point;
    one_point.push_back(us_point(100, 90, 60, 8, 5));

    struct Case {
        const char* what;
        std::shared_ptr<CPump> pump;
        performance_curve curve;
        bool slip_efficiency;
        std::vector<layer_row> expected;
    };
    // With slip, power and efficiency are each drawn as a pair with two colours of their own, and
    // the single lines with colours 5 and 2 are gone. A curve of one point adds nothing at all,
    // not even an NPSH line.
    const Case cases[] = {
        {"circulator: no power", circulator, trim(0), false, {{"CNPSHLine", gpm, npsh, 4}, {"CEffLine", gpm, "%", 2}}},
        {"air operated: air consumption axis", air, trim(0), false,
         {{"CNPSHLine", gpm, npsh, 4}, {"CPowerLine", gpm, hp, 5}, {"CEffLine", gpm, air_unit, 2}}},
        {"motor slip: the corrected pairs", slip, slipping, true,
         {{"CNPSHLine", gpm, npsh, 4},
          {"CPowerLine", gpm, hp, 10},
          {"CPowerLine", gpm, hp, 11},
          {"CSeparateEffLine", gpm, "%", 8},
          {"CSeparateEffLine", gpm, "%", 9}}},
        {"one point: nothing", five_trim_pump(), one_point, false, {}},
    };
    for (const Case& c : cases) {
        auto layers = companions_on(spec);
        layers.efficiency_slip = c.slip_efficiency;
        // The slip pair takes the place of the plain efficiency line, so exactly one of the two
        // switches is on.
        layers.efficiency = !c.slip_efficiency;
        TDRGraph graph;
        graphing::add_curve_companion_layers(graph, *c.pump, *criteria, layers, false, true, false, c.curve);
        EXPECT_EQ(listing(graph, spec), c.expected) << c.what;
    }
}

TEST(CompanionLayers, PowerBeyondTheRatedShaftPowerIsDashed)
{
    const auto criteria = us_criteria(200, 80);
    CGraphSpec spec = layer_spec();
    spec.show_power_out_of_range_dashed = true;
    struct Case {
        const char* what;
        // Without a rating no decoration is made. That differs from a rating that is never
        // reached, which gives one solid decoration for the whole line.
        boost::optional<double> rated_kw;
        bool dashing_asked;
        bool in_hp_field; // the rating kept in the horsepower field alone
        // A decoration holds from its position, a share of the line from 0 to 1, up to the next
        // one; style 0 is solid and 1 dashed. As the test curve is straight, its share of length
        // equals its share of flow. A rating of 4 kW lies below the first point's 5 kW, so that
        // line is dashed from 0.0.
        std::vector<std::pair<double, int>> decorations; // position, dash style
    };
    // 11 kW is reached at 110 gpm: 60 of the line's 200 gpm from its start.
    const Case cases[] = {
        {"crosses upwards", 11.0, true, false, {{0.0, 0}, {0.3, 1}}},
        {"rated in the horsepower field", 11.0, true, true, {{0.0, 0}, {0.3, 1}}},
        {"starts above", 4.0, true, false, {{0.0, 1}}},
        {"never reaches it", 40.0, true, false, {{0.0, 0}}},
        {"no rated power", boost::none, true, false, {}},
        {"not asked", 11.0, false, false, {}},
    };
    for (const Case& c : cases) {
        const auto pump = five_trim_pump();
        // The rating goes into one of the two fields only, and in watts either way: 11.0 kW is
        // stored as 11000 W even in the horsepower field.
        if (c.rated_kw)
            (c.in_hp_field ? pump->props.rated_shaft_power_hp : pump->props.rated_shaft_power_kw) =
                P(*c.rated_kw * 1000.0);
        // This has to be set before the layers are built from the spec two steps further on.
        spec.show_power_out_of_range_dashed = c.dashing_asked;
        graphing::pump_graph_layers layers(spec);
        layers.power = true;
        TDRGraph graph;
        graphing::add_curve_companion_layers(graph, *pump, *criteria, layers, false, true, false,
                                             straight_power_curve());
        const auto power = drawables_of<graphing::CPowerLine>(graph);
        ASSERT_EQ(power.size(), 1u) << c.what;
        const auto& found = power[0]->GetDecorations();
        ASSERT_EQ(found.size(), c.decorations.size()) << c.what;
        for (std::size_t i = 0; i < found.size(); ++i) {
            // The tolerance of 0.01 is 2 gpm on a line of 200 gpm.
            EXPECT_NEAR(found[i].position, c.decorations[i].first, 0.01) << c.what << " " << i;
            EXPECT_EQ(found[i].dash_style, c.decorations[i].second) << c.what << " " << i;
            // Each decoration carries its own pen colour, which must be the power line's colour 5,
            // or parts of the line would change colour.
            EXPECT_EQ(found[i].pen_colour, spec.GetColor(5)) << c.what;
        }
    }
}

} // namespace companion_layers_test
