/*
 * Checks the full set of hydraulic data of a pump as one value: its curves, selection window, iso
 * points, iso-efficiency curves and minimum flow. Most tests start from sample(), change the set
 * through one operation and compare single numbers or the whole set with a fresh or saved copy.
 * Scaling and stages must reach each of the parts that hold heads. The last test sends the set
 * through the archives and then edits its XML into an older version to load it again.
 */
#include "archive_helpers.h"
#include "test_curves.h"

#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>
#include <tdr/pumpcatalog/pumps/pump_flags.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

namespace pump_hydraulics_test {

using namespace pumpcatalog_test;

namespace {

// Efficiency and type are fixed, so the points differ only in flow and head.
IsoPoint iso(double flow, double head)
{
    IsoPoint p;
    p.Eff = 70;
    p.Type = 1;
    p.Flo = Q(flow);
    p.Head = H(head);
    return p;
}

// Both the working points and the iso-efficiency curve end in a point with head 0 but a flow above
// 0, which shows whether scaling leaves such points alone. Only the first of the five window
// points is set.
pump_hydraulics sample()
{
    pump_hydraulics h;
    performance_curve c(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 1750u, false, ""), 0, {});
    c.push_back(point(0, 50, 0.0, 1000.0));
    c.push_back(point(100, 40, 70.0, 2000.0));
    h.Curves.push_back(c);
    h.SelCurve[0] = selection_window_point(100, 50);
    h.IsoWork = {iso(100, 50), iso(30, 0)};
    IsoCurve ic;
    ic.iso_value = 70;
    ic.curve_points = {iso(10, 20), iso(5, 0)};
    h.IsoEfficiencyCurves.push_back(ic);
    h.MinFlow = minimum_flow(70.0);
    return h;
}

} // namespace

TEST(PumpHydraulics, DefaultHasAWindowOfFiveZeroPoints)
{
    const pump_hydraulics h;
    EXPECT_TRUE(h.Curves.empty());
    EXPECT_TRUE(h.IsoWork.empty());
    ASSERT_EQ(h.SelCurve.size(), 5u);
    for (const auto& p : h.SelCurve) EXPECT_EQ(p, selection_window_point(0, 0));
    EXPECT_EQ(h, pump_hydraulics());
    pump_hydraulics filled = sample();
    EXPECT_NE(filled, h);
    // Clearing brings back the default state, with the window's five zero points, and does not
    // leave an empty window.
    filled.clear();
    EXPECT_EQ(filled, h);
}

TEST(PumpHydraulics, AffinityScalingOfTheWholeSet)
{
    pump_hydraulics h = sample();
    // Flow grows with the speed ratio and head with its square: 100 * 1.1 = 110 and 50 * 1.21 =
    // 60.5. A point with head 0 keeps its flow, so 30 does not become 33.
    h.scale_by_speed_ratio(1.1, 0.0);
    EXPECT_DOUBLE_EQ(h.SelCurve[0].flow.value(), 110.0);
    EXPECT_DOUBLE_EQ(h.SelCurve[0].head.value(), 60.5);
    EXPECT_DOUBLE_EQ(h.IsoWork[0].Flo.value(), 110.0);
    EXPECT_EQ(h.IsoWork[1].Flo.value(), 30.0); // head 0: untouched
    EXPECT_DOUBLE_EQ(h.IsoEfficiencyCurves[0].curve_points[0].Head.value(), 20 * 1.21);
    EXPECT_EQ(h.IsoEfficiencyCurves[0].curve_points[1].Flo.value(), 5.0);
    EXPECT_DOUBLE_EQ(h.Curves[0].points()[1].head().value(), 40 * 1.21);
}

TEST(PumpHydraulics, StagesMultiplyHeadsOnly)
{
    pump_hydraulics h = sample();
    const pump_hydraulics before = h;
    // Zero stages change nothing; multiplying by 0 would wipe out the heads. Three stages turn 50
    // into 150 and leave the flow at 100.
    h.apply_stages(0);
    EXPECT_EQ(h, before);
    h.apply_stages(3);
    EXPECT_DOUBLE_EQ(h.SelCurve[0].head.value(), 150.0);
    EXPECT_EQ(h.SelCurve[0].flow.value(), 100.0);
    EXPECT_DOUBLE_EQ(h.IsoWork[0].Head.value(), 150.0);
    EXPECT_DOUBLE_EQ(h.IsoEfficiencyCurves[0].curve_points[0].Head.value(), 60.0);
    EXPECT_DOUBLE_EQ(h.Curves[0].points()[1].head().value(), 120.0);
}

TEST(PumpHydraulics, CurveDiametersSkipOtherCurveTypes)
{
    pump_hydraulics h = sample();
    performance_curve air(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 80), ""), 0, {});
    h.Curves.push_back(air);
    // The sample's diameter of 10 inches becomes 254 mm. The air curve has a pressure as its basis
    // and must come through unchanged.
    h.set_curve_diameters(false, UnitValue<LENGTH>(4, 0.125), UnitValue<LENGTH>(3, 2));
    EXPECT_EQ(h.Curves[0].get_basis()->to_string(nullptr), "254 mm");
    EXPECT_EQ(h.Curves[1].get_basis()->to_string(nullptr), "80 psi g");
}

TEST(PumpHydraulics, VisitorsSeeEveryBasis)
{
    pump_hydraulics h = sample();
    // With a second curve in the set, the visitor must count two bases, one for each curve, but
    // the set itself once.
    h.Curves.push_back(h.Curves[0]);
    struct counter : tdr::utility::visitor,
                     tdr::utility::visitor_of<const DiameterCurveType>,
                     tdr::utility::visitor_of<const pump_hydraulics> {
        void visit(const DiameterCurveType&) override { ++bases; }
        void visit(const pump_hydraulics&) override { ++sets; }
        int bases = 0, sets = 0;
    } v;
    h.accept(v);
    EXPECT_EQ(v.bases, 2);
    EXPECT_EQ(v.sets, 1);
}

TEST(PumpHydraulics, SelfMoveIsLoggedAndIgnored)
{
    // The capture must exist before the move, or the message would be missed.
    tdr::testing::log_capture log;
    pump_hydraulics h = sample();
    pump_hydraulics& same = h;
    h = std::move(same);
    EXPECT_EQ(h, sample());
    EXPECT_TRUE(log.contains("pump_hydraulics object already equal to target for move assignment."));
}

TEST(SelectionWindowPoint, UsValuesRoundTrip)
{
    // The head is given in feet and kept in metres: 50 * 0.3048 = 15.24.
    const auto p = selection_window_point::from_us_values({100, 50});
    EXPECT_NEAR(p.head.value(), 15.24, 1e-12);
    const auto us = p.to_us_values();
    EXPECT_NEAR(us.first, 100, 1e-9);
    EXPECT_NEAR(us.second, 50, 1e-9);
}

TEST(PumpHydraulicsArchive, RoundTripsAndLoadsVersionZero)
{
    const pump_hydraulics h = sample();
    EXPECT_EQ(text_round_trip(h), h);
    EXPECT_EQ(xml_round_trip(h), h);

    std::string xml = to_xml(h, "h");
    // Stored order: MinFlow before IsoEfficiencyCurves.
    EXPECT_LT(xml.find("<MinFlow"), xml.find("<IsoEfficiencyCurves"));
    // The same record as version 0, without iso-efficiency curves.
    const auto start = xml.find("<IsoEfficiencyCurves");
    // The end lies behind the closing tag, so the erased piece is the complete element and the XML
    // stays well formed.
    const auto end = xml.find("</IsoEfficiencyCurves>") + std::string("</IsoEfficiencyCurves>").size();
    xml.erase(start, end - start);
    // The search starts at the record's own tag, so the version changed is that of the set and not
    // of a member inside it. The 11 below is the length of version="1".
    const auto version = xml.find("version=\"1\"", xml.find("<h "));
    xml.replace(version, 11, "version=\"0\"");
    const pump_hydraulics old = from_xml<pump_hydraulics>(xml, "h");
    // An old record loads with no iso-efficiency curves, while the members stored around them are
    // still read correctly.
    EXPECT_TRUE(old.IsoEfficiencyCurves.empty());
    EXPECT_EQ(old.Curves, h.Curves);
    EXPECT_EQ(old.MinFlow, h.MinFlow);
}

} // namespace pump_hydraulics_test
