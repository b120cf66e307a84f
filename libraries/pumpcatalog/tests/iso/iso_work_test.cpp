#include "../test_curves.h"

#include <tdr/pumpcatalog/graphing/iso_line.h>
#include <tdr/pumpcatalog/iso/iso_work.h>
#include <tdr/pumpcatalog/pump.h>

#include <gtest/gtest.h>

#include <string>

namespace iso_work_test {

using namespace pumpcatalog_test;
namespace graphing = tdr::pump_catalog::graphing;
using graphing::iso_efficiency_assembler;
using graphing::IsoSegment;

namespace {

// A point of the curves: flow, head, kind and curve index.
struct pt {
    double x, y;
    int kind, curve;
};

iso_efficiency_assembler assembler_of(std::initializer_list<pt> points)
{
    iso_efficiency_assembler a;
    for (const pt& p : points) a.add_point(70.0, p.x, p.y, p.kind, "", p.curve);
    return a;
}

// The points of a segment as "x:kind" words, so a failing case shows the order at a glance.
std::string order_of(const IsoSegment& s)
{
    std::string text;
    for (const auto& p : s.points) text += std::to_string(static_cast<int>(p.x)) + ":" + std::to_string(p.kind) + " ";
    return text;
}

tdr::pump_catalog::IsoPoint control(double eff, int type, double flow, double head)
{
    tdr::pump_catalog::IsoPoint p;
    p.Eff = eff;
    p.Type = type;
    p.Flo = Q(flow);
    p.Head = H(head);
    return p;
}

} // namespace

TEST(IsoWork, CurveIndexJumpsOnlyOverACurve)
{
    struct Case {
        int previous, index;
        bool jump;
    };
    const Case cases[] = {{-1, 5, false}, {0, 1, false}, {1, 0, false}, {2, 2, false},
                          {0, 2, true},   {3, 1, true},  {0, 4, true}};
    for (const Case& c : cases)
        EXPECT_EQ(graphing::is_curve_index_jump(c.previous, c.index), c.jump) << c.previous << " " << c.index;
}

TEST(IsoWork, LinesAreWantedUnlessAutomaticLinesAreRefusedForIsoWork)
{
    struct Case {
        bool allow, disallow_auto, use_work, wanted;
    };
    const Case cases[] = {{false, false, false, false}, {false, false, true, false}, {true, false, false, true},
                          {true, false, true, true},    {true, true, false, true},   {true, true, true, false}};
    const tdr::pump_catalog::CPump pump;
    for (const Case& c : cases)
        EXPECT_EQ(graphing::iso_lines_wanted(pump, c.allow, c.disallow_auto, c.use_work), c.wanted)
            << c.allow << c.disallow_auto << c.use_work;
}

TEST(IsoWork, PointsAreClassifiedAgainstTheEfficiencyPeakAndGroupedAfterRounding)
{
    // The second curve's 70 % differs from the first's only by floating-point noise.
    const std::vector<performance_curve> curves{
        curve_of({{0, 50, 0.0}, {0.01, 48, 40.0}, {0.02, 45, 60.0}, {0.03, 40, 70.0}, {0.04, 33, 65.0}, {0.05, 24, 50.0}}),
        curve_of({{0, 40, 0.0}, {0.01, 38, 45.0}, {0.02, 35, 70.0 + 1e-12}}),
    };
    graphing::iso_assembler_map map;
    graphing::collect_iso_points(map, curves, {}, false, false);
    ASSERT_EQ(map.count(70.0), 1u);
    const auto& seventy = map.at(70.0).points();
    ASSERT_EQ(seventy.size(), 2u);
    // The first curve's peak is a nose; the second curve never falls, so its last point is one too.
    EXPECT_EQ(seventy[0].kind, graphing::iso_nose);
    EXPECT_EQ(seventy[0].curve_index, 0);
    EXPECT_EQ(seventy[1].kind, graphing::iso_nose);
    EXPECT_EQ(seventy[1].curve_index, 1);
    EXPECT_EQ(map.at(60.0).points()[0].kind, graphing::iso_rising);
    EXPECT_EQ(map.at(65.0).points()[0].kind, graphing::iso_falling);
    EXPECT_EQ(map.at(50.0).points()[0].kind, graphing::iso_falling);
    EXPECT_EQ(map.at(45.0).points()[0].kind, graphing::iso_rising);
    // Points at zero flow take no part.
    EXPECT_EQ(map.count(0.0), 0u);

    graphing::iso_assembler_map converted;
    graphing::collect_iso_points(converted, curves, {control(70.0, 0, 0.025, 42.0), control(0.0, 1, 0.01, 1.0)},
                                 true, false);
    // 0.01 m³/s is 158.503 US gpm and 48 m are 157.48 ft.
    EXPECT_NEAR(converted.at(40.0).points()[0].x, 158.503, 1e-3);
    EXPECT_NEAR(converted.at(40.0).points()[0].y, 157.480, 1e-3);
    // Control points join the assembler of their value; a value of 0 is no control point.
    EXPECT_EQ(converted.size(), map.size());

    graphing::iso_assembler_map none;
    graphing::collect_iso_points(none, {curve_of({{0, 50}, {0.01, 48, 40.0}})}, {}, false, false);
    EXPECT_TRUE(none.empty());
}

TEST(IsoWork, SegmentsFollowTheModeOfTheirControlPoints)
{
    struct Case {
        const char* what;
        bool turning, closing, end;
        bool no_split;
        std::vector<std::string> segments;
        int last_kind;
    };
    // Rising points at 10 and 20 (curves 0 and 1), falling at 80 and 90 (curves 0 and 1);
    // P at 50, C at 40, E at 95.
    const Case cases[] = {
        {"turning and closing: a loop", true, true, false, true, {"10:0 20:0 50:3 90:2 80:2 40:5 "}, 1},
        {"closing only", false, true, true, true, {"20:0 10:0 40:5 80:2 90:2 95:4 "}, 2},
        {"turning only", true, false, true, true, {"10:0 20:0 50:3 90:2 80:2 95:4 "}, 3},
        {"end only", false, false, true, true, {"10:0 20:0 ", "90:2 80:2 95:4 "}, 0},
    };
    for (const Case& c : cases) {
        iso_efficiency_assembler a = assembler_of({{10, 1, 0, 0}, {80, 1, 2, 0}, {20, 2, 0, 1}, {90, 2, 2, 1}});
        if (c.turning) a.add_control_point(70, 50, 3, 0);
        if (c.closing) a.add_control_point(70, 40, 3, 1);
        if (c.end) a.add_control_point(70, 95, 0.5, 2);
        const auto segments = a.split_into_segments(c.no_split);
        ASSERT_EQ(segments.size(), c.segments.size()) << c.what;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(order_of(segments[i]), c.segments[i]) << c.what << " " << i;
            EXPECT_EQ(segments[i].value, 70.0);
        }
        EXPECT_EQ(segments.back().kind, c.last_kind) << c.what;
    }
}

TEST(IsoWork, ALineThatWouldJumpOverACurveIsCutUnlessSplittingIsOff)
{
    // Rising points on curves 0, 1 and 3: the line would jump over curve 2.
    const auto make = [] {
        iso_efficiency_assembler a = assembler_of({{10, 1, 0, 0}, {20, 2, 0, 1}, {40, 4, 0, 3}, {90, 2, 2, 3}});
        a.add_control_point(70, 50, 3, 0);
        a.add_control_point(70, 30, 3, 1);
        return a;
    };
    auto cut = make();
    const auto pieces = cut.split_into_segments(false);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(order_of(pieces[0]), "10:0 20:0 ");
    EXPECT_EQ(pieces[0].kind, 0);
    EXPECT_EQ(order_of(pieces[1]), "40:0 50:3 90:2 30:5 ");
    // A loop that was cut is no loop any more.
    EXPECT_EQ(pieces[1].kind, 0);

    auto whole = make();
    const auto one = whole.split_into_segments(true);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(order_of(one[0]), "10:0 20:0 40:0 50:3 90:2 30:5 ");
    EXPECT_EQ(one[0].kind, 1);
}

TEST(IsoWork, NothingToSplitOrAssembleFromOnePointWithAnEnd)
{
    auto a = assembler_of({{10, 1, 0, 0}});
    a.add_control_point(70, 95, 0.5, 2);
    EXPECT_TRUE(a.split_into_segments(true).empty());
    EXPECT_TRUE(a.assemble_lines().empty());
    auto b = assembler_of({{10, 1, 0, 0}});
    EXPECT_TRUE(b.split_into_segments(true).empty());
    EXPECT_TRUE(b.assemble_lines().empty());
}

TEST(IsoWork, AssemblyClosesALoopThroughTheTurningAndClosingPoints)
{
    auto a = assembler_of({{10, 1, 0, 0}, {80, 1, 2, 0}, {20, 3, 0, 1}, {70, 3, 2, 1}});
    a.add_control_point(70, 45, 2, 0); // below the chord of its neighbours: the line runs forward
    a.add_control_point(70, 40, 0.5, 1);
    const auto lines = a.assemble_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(order_of(lines[0]), "10:0 20:0 45:3 70:2 80:2 40:5 ");
    EXPECT_EQ(lines[0].kind, 1);
}

TEST(IsoWork, AssemblyInReverseDropsALineWhoseTurnLiesBelowTheChord)
{
    // The first point is a nose and the second is not: the line is built from its far end.
    struct Case {
        double nose_head;
        std::size_t lines;
    };
    for (const Case& c : {Case{100.0, 1u}, Case{40.0, 0u}}) {
        auto a = assembler_of({{50, c.nose_head, 1, 0}, {80, 60, 2, 1}, {20, 60, 0, 1}});
        a.add_control_point(70, 50, 120, 0);
        const auto lines = a.assemble_lines();
        ASSERT_EQ(lines.size(), c.lines) << c.nose_head;
        if (c.lines == 1) {
            EXPECT_EQ(order_of(lines[0]), "80:2 50:1 20:0 ");
            EXPECT_EQ(lines[0].kind, 2);
        }
    }
}

TEST(IsoWork, EfficiencyRangeCountsValuesMetTwice)
{
    pump_hydraulics h;
    h.Curves = {curve_of({{0, 50, 0.0}, {0.01, 45, 50.0}, {0.02, 40, 60.0}, {0.03, 30, 70.0}, {0.04, 20, 60.0}}),
                curve_of({{0, 40, 0.0}, {0.01, 35, 55.0}, {0.02, 30, 60.0}, {0.03, 20, 65.0}})};
    EXPECT_EQ(graphing::get_iso_efficiency_range(h), std::make_pair(60.0, 60.0));
    // A control point makes the 70 % of one curve a line.
    h.IsoWork = {control(70.0, 0, 0.035, 25)};
    EXPECT_EQ(graphing::get_iso_efficiency_range(h), std::make_pair(60.0, 70.0));
    h.Curves = {curve_of({{0, 50}, {0.01, 45, 50.0}})};
    EXPECT_EQ(graphing::get_iso_efficiency_range(h), std::make_pair(0.0, 0.0));
    h.Curves.clear();
    EXPECT_EQ(graphing::get_iso_efficiency_range(h), std::make_pair(0.0, 0.0));
}

} // namespace iso_work_test
