/*
 * Checks how a performance curve becomes a drawable: the class chosen, the points it holds, the
 * label at its best efficiency and the unit on its axis. The test curves are built in m³/s and
 * metres, while the drawables hold US gpm and feet, so expected values are the converted ones. The
 * drawables are inspected as made, without a graph or painting.
 */
#include "../test_curves.h"
#include "pump_graph_fixture.h"

#include <tdr/pumpcatalog/graphing/curve_drawables.h>
#include <tdr/pumpcatalog/pump_kinds.h>

#include <gtest/gtest.h>

namespace curve_drawables_test {

using namespace pumpcatalog_test;
namespace graphing = tdr::pump_catalog::graphing;

namespace {

// Head falls from 30 m to 16 m while efficiency peaks at 72 on the middle flow of 0.02 m³/s. With
// shut_off false the curve starts at 0.01 m³/s and has three points instead of four.
performance_curve with_basis(std::shared_ptr<curve_basis> basis, int spline_type, bool shut_off = true)
{
    performance_curve c(std::move(basis), spline_type, {});
    if (shut_off) c.push_back(point(0.0, 30.0, 0.0));
    c.push_back(point(0.01, 28.0, 55.0));
    c.push_back(point(0.02, 24.0, 72.0));
    c.push_back(point(0.03, 16.0, 60.0));
    return c;
}

std::shared_ptr<curve_basis> diameter() { return std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 1750u, false, ""); }

} // namespace

TEST(CurveDrawables, TheBasisAndSplineTypeChooseTheClass)
{
    const CGraphSpec spec = scratch_graph_spec();
    const Units us(US_UNITS);
    struct Case {
        const char* what;
        std::shared_ptr<curve_basis> basis;
        int spline_type;
        bool bep_mark, smooth;
    };
    // Spline type 0 gives a smooth class and type 1 a point to point one. The best efficiency mark
    // needs both a diameter basis and a smooth curve, so the straight diameter curve goes without
    // it even when a marked drawable is asked for.
    const Case cases[] = {
        {"diameter", diameter(), 0, true, true},
        {"straight diameter", diameter(), 1, false, false},
        {"npsh", std::make_shared<NPSHCurveType>(), 0, false, true},
        {"air pressure", std::make_shared<AirPressureCurveType>(), 0, false, true},
    };
    for (const Case& c : cases) {
        const performance_curve curve = with_basis(c.basis, c.spline_type);
        const auto plain = graphing::make_curve_drawable(curve, &us, nullptr, spec, false, false);
        const auto marked = graphing::make_bep_curve_drawable(curve, curve, curve, tdr::pump_catalog::pumps::CEffRounder{0}, 0, &us, nullptr,
                                                              spec, false, false);
        // The plain function must not return the marked class for any basis, hence the fixed
        // false.
        EXPECT_EQ(dynamic_cast<graphing::BEPSpline*>(plain.get()) != nullptr, false) << c.what;
        EXPECT_EQ(dynamic_cast<graphing::BEPSpline*>(marked.get()) != nullptr, c.bep_mark) << c.what;
        EXPECT_EQ(dynamic_cast<graphing::PumpSpline*>(plain.get()) != nullptr, c.smooth) << c.what;
        EXPECT_EQ(dynamic_cast<graphing::PumpPointToPoint*>(marked.get()) != nullptr, !c.smooth) << c.what;
        EXPECT_EQ(plain->GetXUnit(), "US gpm");
        EXPECT_EQ(marked->GetYUnit(), "ft");
    }
}

// The selection window's regions trace curves through the plain drawable; it must regenerate
// the points the graph draws.
TEST(CurveDrawables, ThePlainDrawableRegeneratesThePointsTheGraphDraws)
{
    const CGraphSpec spec = scratch_graph_spec();
    for (int spline_type : {0, 1})
        for (bool keep : {false, true}) {
            const performance_curve curve = with_basis(diameter(), spline_type);
            const auto drawn = graphing::make_curve_drawable(curve, nullptr, nullptr, spec, keep, false);
            const auto plain = make_plain_curve_drawable(curve, keep, false);
            const auto& a = drawn->GetPoints();
            const auto& b = plain->GetPoints();
            // The sizes are asserted first because the loop below indexes both lists by the length
            // of one.
            ASSERT_EQ(a.size(), b.size()) << spline_type << keep;
            // A smooth curve is filled in to more than 20 points from the four given; a straight
            // one need only keep those four.
            EXPECT_GT(a.size(), spline_type == 1 ? 3u : 20u);
            for (std::size_t i = 0; i < a.size(); ++i) {
                // The values are compared exactly, with no tolerance, so both ways of making the
                // drawable have to do the same arithmetic in the same order.
                EXPECT_EQ(a[i].x, b[i].x) << i;
                EXPECT_EQ(a[i].y, b[i].y) << i;
            }
        }
}

TEST(CurveDrawables, OnlyAShutOffPointIsLeftOutWhenItIsNotToBeDrawn)
{
    const CGraphSpec spec = scratch_graph_spec();
    struct Case {
        bool shut_off, dont_draw;
        int points;
        double first_gpm;
    };
    // 0.01 m³/s are 158.503 US gpm.
    const Case cases[] = {{true, false, 4, 0.0}, {true, true, 3, 158.503}, {false, true, 3, 158.503},
                          {false, false, 3, 158.503}};
    for (const Case& c : cases) {
        // Null units are passed, yet the data points come out in US gpm and feet.
        const auto drawable = graphing::make_curve_drawable(with_basis(diameter(), 1, c.shut_off), nullptr, nullptr,
                                                            spec, false, c.dont_draw);
        // Asking to leave out the shut-off point takes away a first point at zero flow only: four
        // points become three, but a curve that starts at 0.01 m³/s keeps its three.
        ASSERT_EQ(drawable->GetPointCount(), c.points) << c.shut_off << c.dont_draw;
        EXPECT_NEAR(drawable->GetDataPoints()[0].x, c.first_gpm, 1e-3);
        // 30 m of head at shut-off are 98.425 ft, and 28 m at the next point are 91.864 ft.
        EXPECT_NEAR(drawable->GetDataPoints()[0].y, c.shut_off && !c.dont_draw ? 98.425 : 91.864, 1e-3);
    }
}

TEST(CurveDrawables, BepLabelFromTheEfficiencyElseTheOverallOne)
{
    using tdr::pump_catalog::calcs::curve_point;
    curve_point p;
    EXPECT_EQ(graphing::bep_label(p), "");
    p.set_overall_efficiency(64.26);
    EXPECT_EQ(graphing::bep_label(p), "64.3");
    // The overall efficiency is still set, but the pump's own efficiency now takes precedence.
    // Labels have at most one decimal, so 64.26 gives 64.3 and 72.0 loses its zero.
    p.set_efficiency(72.0);
    EXPECT_EQ(graphing::bep_label(p), "72");
}

TEST(CurveDrawables, AnAirOperatedPumpsEfficiencyLineShowsItsAirUnit)
{
    const CGraphSpec spec = scratch_graph_spec();
    const Units us(US_UNITS);
    const auto water = graphing::make_efficiency_line(tdr::pump_catalog::CPump(), us, spec);
    // Axis 0 is the value axis; the kind of pump passed in decides its unit.
    EXPECT_EQ(water->GetAxisUnitLabel(0), "%");
    const auto air = graphing::make_efficiency_line(tdr::pump_catalog::AODD_Pump(), us, spec);
    EXPECT_EQ(air->GetAxisUnitLabel(0), "scfm");
}

} // namespace curve_drawables_test
