/*
 * Checks which layers make_pump_graph_layers plans for one pump, given its kind, its flags, the
 * spec and the configured hydraulics. One table holds the inputs and the expected plan side by
 * side, and the loop builds the pump through pump_of and the hydraulics through two_trims anew for
 * each row. Nothing is painted: the test reads the switches of the returned plan. The failure text
 * carries the row's name, since all rows share the same checks.
 */
#include "../test_curves.h"
#include "pump_graph_fixture.h"

#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <gtest/gtest.h>

namespace pump_graph_layers_test {

using namespace pumpcatalog_test;
namespace graphing = tdr::pump_catalog::graphing;

namespace {

// Two trims with efficiencies and one stored iso-efficiency line between them.
calcs::pump_hydraulics two_trims(bool with_iso_line)
{
    calcs::pump_hydraulics h;
    // The rows are flow, head and efficiency. Both trims reach 65 at their third row, (0.02, 34)
    // and (0.016, 25), and the stored line below joins exactly these two points, so it agrees with
    // the curves.
    h.Curves = {curve_of({{0, 40, 0.0}, {0.01, 38, 50.0}, {0.02, 34, 65.0}, {0.03, 26, 60.0}}),
                curve_of({{0, 30, 0.0}, {0.008, 28, 50.0}, {0.016, 25, 65.0}, {0.024, 19, 60.0}})};
    if (with_iso_line) {
        tdr::pump_catalog::IsoCurve line;
        line.iso_value = 65.0;
        line.iso_curve_type = 0;
        for (const auto& p : {std::make_pair(0.016, 25.0), std::make_pair(0.02, 34.0)}) {
            tdr::pump_catalog::IsoPoint q;
            q.Flo = Q(p.first);
            q.Head = H(p.second);
            line.curve_points.push_back(q);
        }
        h.IsoEfficiencyCurves = {line};
    }
    return h;
}

enum class kind { plain, circulator, air_operated };

std::unique_ptr<tdr::pump_catalog::CPump> pump_of(kind k, bool allow_iso, bool motor_slip)
{
    std::unique_ptr<tdr::pump_catalog::CPump> pump;
    // An air-operated pump is a class of its own, whereas a circulator is a plain CPump with
    // circulator_mode set to 1.
    if (k == kind::air_operated)
        pump = std::make_unique<tdr::pump_catalog::AODD_Pump>();
    else
        pump = std::make_unique<tdr::pump_catalog::CPump>();
    if (k == kind::circulator) pump->circulator_mode = 1;
    // The flags are taken as a copy, so the two changes reach the pump only through
    // set_pump_flags; the other flags keep the pump's own values.
    auto flags = pump->get_pump_flags();
    flags.allow_iso_efficiency = allow_iso;
    flags.motor_slip = motor_slip;
    pump->set_pump_flags(flags);
    return pump;
}

} // namespace

TEST(PumpGraphLayers, PlanByPumpKindFlagsAndOptions)
{
    struct Case {
        const char* what;
        kind pump;
        bool allow_iso, motor_slip, new_motor_curve, preview;
        int bhp; // the graph settings' BHP switch
        // npsh, guides, power, iso power, iso efficiency, efficiency, slip efficiency, window
        bool npsh, guides, power, iso_power, iso_efficiency, efficiency, efficiency_slip, window;
    };
    // Reading the rows against one another shows the choices: allowing iso lines replaces the
    // plain efficiency curve (first and second row), a circulator loses NPSH, guides and power,
    // and a preview drops the slip efficiency. BHP at 1 or 2 makes no difference to this plan.
    const Case cases[] = {
        {"plain pump, iso asked, no data", kind::plain, false, false, false, false, 2,
         true, true, true, false, false, true, false, true},
        {"iso-efficiency lines allowed", kind::plain, true, false, false, false, 2,
         true, true, true, false, true, false, false, true},
        {"power curves asked", kind::plain, true, false, false, false, 1,
         true, true, true, false, true, false, false, true},
        {"circulator", kind::circulator, true, false, false, false, 2,
         false, false, false, false, true, false, false, true},
        {"circulator without iso lines", kind::circulator, false, false, false, false, 2,
         false, false, false, false, false, false, false, true},
        {"air operated", kind::air_operated, false, false, false, false, 2,
         false, true, false, false, false, true, false, true},
        {"motor slip", kind::plain, true, true, false, false, 2,
         true, true, true, false, true, false, true, true},
        {"motor slip on a preview", kind::plain, false, true, false, true, 2,
         true, true, true, false, false, true, false, true},
        // Without iso lines the plain efficiency curves stand in beside the slip variant.
        {"motor slip with a new motor curve", kind::plain, false, true, true, false, 2,
         true, true, true, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        CGraphSpec spec = scratch_graph_spec();
        spec.graphspec_graph.BHP = c.bhp;
        if (c.preview) spec.iFormat = PreviewCurve;
        const auto pump = pump_of(c.pump, c.allow_iso, c.motor_slip);
        CPumpSelection selection;
        calcs::configured_hydraulics h;
        // The iso line is present in all rows, so where the plan has none, the flags or the pump
        // kind decided it and not missing data.
        h.hydraulics = two_trims(true);
        auto o = std::make_shared<tdr::pump_catalog::configuration::options>();
        if (c.new_motor_curve) o->new_motor_curve = calcs::motor_curve();
        h.options = o;
        const auto layers = graphing::make_pump_graph_layers(*pump, selection, h, spec);
        EXPECT_EQ(layers.npsh, c.npsh) << c.what;
        EXPECT_EQ(layers.design_guides, c.guides) << c.what;
        EXPECT_EQ(layers.power, c.power) << c.what;
        EXPECT_EQ(layers.iso_power, c.iso_power) << c.what;
        EXPECT_EQ(layers.iso_efficiency, c.iso_efficiency) << c.what;
        // The planned lines must agree with the switch: a plan without iso_efficiency carries no
        // lines.
        EXPECT_EQ(layers.iso_efficiency_lines.empty(), !c.iso_efficiency) << c.what;
        EXPECT_EQ(layers.efficiency, c.efficiency) << c.what;
        EXPECT_EQ(layers.efficiency_slip, c.efficiency_slip) << c.what;
        EXPECT_EQ(layers.selection_window, c.window) << c.what;
        EXPECT_EQ(layers.pump_count, 1) << c.what;
        EXPECT_FALSE(layers.parallel) << c.what;
        // The selection is default-constructed, with no design point set, and the plan must say
        // so.
        EXPECT_FALSE(layers.design_points_valid) << c.what;
    }
}

} // namespace pump_graph_layers_test
