/*
 * Loads stored text and XML archives of pump curve containers and compares the result with
 * containers built in code. A fixture file is read whole into a string, run through the chosen
 * archive class into a base-class pointer, and checked with equals against the matching expected
 * container. Selected fields are then read back one at a time, so a failure names the value that
 * went wrong. A separate test checks that Boost can find the curve classes by their export keys.
 */
#include "../test_curves.h"

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/catalog/curve_archive.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>

#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace curve_archive_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::pumps;

namespace {

// A file that cannot be opened gives an empty string here and no error, so a wrong path or name
// first shows when the archive reads the text. Binary mode keeps the line endings as stored.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(VORTANO_TEST_DATA) + "/curves/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The template argument picks the format. The target is a pointer to the base class, so the class
// recorded in the archive decides which container is created.
template <class Archive>
std::shared_ptr<pump_curve_container> load(const std::string& text)
{
    std::istringstream in(text);
    Archive ar(in);
    std::shared_ptr<pump_curve_container> curves;
    // Boost's XML archives need a name for each value and use it as the element tag; text archives
    // go by position alone.
    ar >> boost::serialization::make_nvp("curves", curves);
    return curves;
}

// What the hand-written archives of the older versions describe.
speed_curve_container expected_container()
{
    performance_curve c(std::make_shared<SpeedCurveType>(1750u, UnitValue<LENGTH>(4, 10.0), false, ""), 0, {});
    curve_point shutoff = point(0.0, 30.0, boost::none, 4000.0);
    // Differs on purpose from the 4000 given as power above: a loader that swapped the two would
    // fail the checks on point 0.
    shutoff.set_input_power(si<power_quantity>(5000.0));
    curve_point p = point(0.02, 25.0, 70.0, 7000.0);
    p.set_npshr(si<length_quantity>(3.0));
    p.set_npsh_flow(si<flow_quantity>(0.02));
    p.set_npsh_head(si<length_quantity>(3.5));
    p.set_overall_efficiency(60.0);
    c.push_back(shutoff);
    c.push_back(p);

    pump_hydraulics h;
    h.Curves = {c};
    IsoPoint iso;
    iso.Eff = 70;
    iso.Type = 1;
    iso.Flo = si<flow_quantity>(0.02);
    iso.Head = si<length_quantity>(25);
    h.IsoWork = {iso};
    // One default entry is expected here, while the diameter container below expects none.
    h.SelCurve.resize(1);
    h.MinFlow = minimum_flow(30.0);

    speed_curve_container s;
    s.set_hydraulics(h);
    pump_flags f;
    // Flags not set here keep their defaults; the test reads motor_slip back as false.
    f.allow_iso_efficiency = true;
    f.keep_close_points = true;
    s.set_flags(f);
    s.set_eff_rounder(CEffRounder{0});
    return s;
}

// Counterpart for the diameter archive. The basis takes the diameter first and the speed second,
// the reverse of the speed curve, and the points carry no thrusts because the loader drops them.
diameter_curve_container expected_diameter_container()
{
    performance_curve c(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 1750u, false, ""), 0, {});
    c.push_back(point(0.0, 30.0, boost::none, boost::none));
    curve_point p = point(0.02, 25.0, 70.0, 7000.0);
    p.set_npshr(si<length_quantity>(3.0));
    c.push_back(p);
    pump_hydraulics h;
    h.Curves = {c};
    h.SelCurve.clear();
    IsoCurve line;
    line.iso_value = 65;
    line.iso_curve_type = 2;
    IsoPoint iso;
    iso.Eff = 65;
    iso.Flo = si<flow_quantity>(0.01);
    iso.Head = si<length_quantity>(28);
    line.curve_points = {iso};
    h.IsoEfficiencyCurves = {line};
    catalog_speeds speeds;
    speeds.synch = si<speed_quantity>(30.0);
    diameter_curve_container d(UnitValue<LENGTH>(4, 0.125), UnitValue<LENGTH>(3, 1.0), speeds);
    d.set_hydraulics(h);
    pump_flags f;
    f.motor_slip = true;
    d.set_flags(f);
    return d;
}

} // namespace

TEST(CurveArchive, EveryExportKeyIsRegistered)
{
    // Must run before the lookups, which search Boost's process-wide table and give null for an
    // unregistered key.
    tdr::pump_catalog::catalog::register_curve_archive_keys();
    const char* const keys[] = {
        "tdr::pump_catalog::pumps::diameter_curve_container", "tdr::pump_catalog::pumps::speed_curve_container",
        "tdr::pump_catalog::pumps::single_speed_curve_container", "tdr::pump_catalog::pumps::label_curve_container",
        "tdr::pump_catalog::pumps::NPSH_curve_container", "tdr::pump_catalog::pumps::air_pressure_curve_container",
        "tdr::pump_catalog::calcs::DiameterCurveType", "tdr::pump_catalog::calcs::SpeedCurveType",
        "tdr::pump_catalog::calcs::AirPressureCurveType", "tdr::pump_catalog::calcs::NPSHCurveType",
        "tdr::pump_catalog::calcs::LabelCurveType",
    };
    // EXPECT lets the loop go on, so one run lists every missing key.
    for (const char* key : keys) EXPECT_NE(boost::serialization::extended_type_info::find(key), nullptr) << key;
}

TEST(CurveArchive, OlderVersionsOfEveryCurveRecordLoadFromTextAndXml)
{
    // Speed container 0, hydraulics 0, curve type 0, curve points 3 and flags 0, written by hand.
    const auto expected = expected_container();
    // Both formats describe the same container, so they share one expected value and one set of
    // checks.
    const std::shared_ptr<pump_curve_container> loaded[] = {
        load<tdr::pump_catalog::catalog::catalog_text_iarchive>(fixture("speed_container_old.txt")),
        load<tdr::pump_catalog::catalog::catalog_xml_iarchive>(fixture("speed_container_old.xml")),
    };
    for (const auto& c : loaded) {
        ASSERT_TRUE(c);
        // The cast proves that the derived class came back through the base pointer.
        ASSERT_TRUE(dynamic_cast<const speed_curve_container*>(c.get()));
        EXPECT_TRUE(c->equals(expected));
        const auto h = c->get_hydraulics();
        // The size is asserted before front() is called, and curve refers into the local h, which
        // therefore has to outlive it.
        ASSERT_EQ(h.Curves.size(), 1u);
        const auto& curve = h.Curves.front();
        // The output power stands in for a missing power only.
        EXPECT_EQ(curve.get_pt(0).power()->value(), 4000.0);
        EXPECT_EQ(curve.get_pt(1).power()->value(), 7000.0);
        EXPECT_EQ(curve.get_pt(1).npshr()->value(), 3.0);
        EXPECT_EQ(*curve.get_pt(1).overall_efficiency(), 60.0);
        EXPECT_EQ(curve.get_pt(0).input_power()->value(), 5000.0);
        EXPECT_TRUE(h.IsoEfficiencyCurves.empty());
        EXPECT_TRUE(c->flags().keep_close_points);
        EXPECT_FALSE(c->flags().motor_slip);
        EXPECT_EQ(c->get_eff_rounder().iEffPrecTenths, 0);
        EXPECT_EQ(curve.Speed(), 1750u);
        EXPECT_TRUE(same_speed(c->max_speed(), expected.max_speed()));
    }
}

TEST(CurveArchive, VersionZeroPointsDropTheirThrustsInATextArchive)
{
    // Curve points 0 (NPSHr before the thrust factor, two thrusts read and dropped), curve
    // type 0 and flags 2.
    const auto c = load<tdr::pump_catalog::catalog::catalog_text_iarchive>(fixture("diameter_container_old.txt"));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->equals(expected_diameter_container()));
    const auto h = c->get_hydraulics();
    const auto& p = h.Curves.front().get_pt(1);
    EXPECT_FALSE(p.hydraulic_thrust());
    EXPECT_FALSE(p.total_thrust());
    // Text archives are read by position, so a thrust left unread would shift the values after it;
    // the right NPSHr and flags show that the reading stayed in step.
    EXPECT_EQ(p.npshr()->value(), 3.0);
    EXPECT_FALSE(p.speed());
    EXPECT_TRUE(c->flags().motor_slip);
    EXPECT_FALSE(c->flags().disallow_auto_iso_efficiency);
    ASSERT_EQ(h.IsoEfficiencyCurves.size(), 1u);
    EXPECT_EQ(h.IsoEfficiencyCurves.front().iso_value, 65.0);
}

} // namespace curve_archive_test
