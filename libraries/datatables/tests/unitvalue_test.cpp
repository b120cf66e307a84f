/*
 * Checks a value that carries a unit and, for some units, a fluid: how it copies, labels,
 * compares, converts and goes through an archive. The tests build small liquids of known density
 * with named_liquid, so the expected conversions can be worked out by hand. Archive tests go
 * through round_trip, reached by a text helper and an XML helper that each return a freshly loaded
 * value. LabelRecord writes the same two fields with a free choice of label, which lets the
 * reading side be tried with labels a UnitValue would not write itself.
 */
#include "tdr/datatables/fluid.h"
#include "tdr/datatables/unitvalue.h"

#include "test_support.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The density goes in as unit 1 of DENSITY, which the tests below treat as kg/m3; the other
// properties are fillers that the conversions here do not use.
CFluid named_liquid(const std::string& name, double kgPerM3)
{
    CFluid fluid;
    fluid.SetUserFluidValues(name, User_Liquid, UnitValue<TEMPERATURE>(0, 60), UnitValue<PRESSURE>(0, 0),
                             UnitValue<DENSITY>(1, kgPerM3), UnitValue<VISCOSITY>(0, 1), UnitValue<PRESSURE>(0, 0), 0);
    return fluid;
}

} // namespace

// Written like a UnitValue, with any label. Not in an anonymous namespace: with MinGW the
// serialization library's type registry breaks at exit on types of internal linkage.
namespace unitvalue_test {
// Field names and their order must match what a UnitValue reads, since the XML archive checks each
// tag as it loads.
struct LabelRecord {
    std::string unit;
    double value = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("unit", unit);
        ar& boost::serialization::make_nvp("value", value);
    }
};
} // namespace unitvalue_test

using unitvalue_test::LabelRecord;

namespace {

// Out and In come first because callers must name them; Written and Read are deduced and may
// differ, so a LabelRecord can be read as a UnitValue.
template <class Out, class In, class Written, class Read>
void round_trip(const Written& written, Read& read)
{
    std::stringstream stream;
    {
        // The inner block destroys the output archive before reading starts: an XML archive writes
        // its closing tag in its destructor.
        Out out(stream);
        out << boost::serialization::make_nvp("item", written);
    }
    In in(stream);
    in >> boost::serialization::make_nvp("item", read);
}

template <int Type, class Written>
UnitValue<Type> read_back_text(const Written& written)
{
    // Starts from unit 5 and value 99, which no test expects, so a load that left either field
    // alone would fail its check.
    UnitValue<Type> read(5, 99.0);
    round_trip<boost::archive::text_oarchive, boost::archive::text_iarchive>(written, read);
    return read;
}

template <int Type, class Written>
UnitValue<Type> read_back_xml(const Written& written)
{
    UnitValue<Type> read(5, 99.0);
    round_trip<boost::archive::xml_oarchive, boost::archive::xml_iarchive>(written, read);
    return read;
}

} // namespace

TEST(UnitValue, CopiesKeepTheirFluid)
{
    CFluid water = named_liquid("Water", 1000);
    UnitValue<PRESSURE> original(10, water, 5.0);
    const UnitValue<PRESSURE> copy(original);
    ASSERT_NE(copy.fluid(), nullptr);
    EXPECT_EQ(&copy.units(), &Units::Default());

    // The fluid as it was when the value was made: 10 ft of 1000 kg/m3 in psi, though the
    // fluid given has changed since.
    const UnitValue<HEAD> head(8, water, 10.0);
    // Renames and thins the caller's fluid. Had head followed this object, it would give 3.468 psi
    // instead of 4.335.
    water.SetUserFluidValues("Oil", User_Liquid, UnitValue<TEMPERATURE>(0, 60), UnitValue<PRESSURE>(0, 0),
                             UnitValue<DENSITY>(1, 800), UnitValue<VISCOSITY>(0, 1), UnitValue<PRESSURE>(0, 0), 0);
    // 1000 kg/m3 is about 62.43 lb/ft3; ten feet of it press 624.3 lb/ft2, and dividing by 144
    // gives about 4.335 psi.
    const double psi = 10 * (1000 / 16.0184633739601) / 144;
    EXPECT_NEAR(head.value_in(0), psi, 1e-12);
    EXPECT_NEAR(UnitValue<HEAD>(head).value_in(0), psi, 1e-12);
    EXPECT_STREQ(copy.fluid()->GetName(), "Water");

    original = UnitValue<PRESSURE>(10, named_liquid("Oil", 850), 5.0);
    EXPECT_STREQ(copy.fluid()->GetName(), "Water");
    // Unit 11 is a fluid column too, yet setting a unit drops the fluid. The copy must not lose
    // its own.
    original.set_unit(11);
    EXPECT_EQ(original.fluid(), nullptr);
    EXPECT_STREQ(copy.fluid()->GetName(), "Water");

    UnitValue<PRESSURE> assigned;
    assigned = copy;
    // Self-assignment must keep fluid, unit and value, as the checks after it require.
    assigned = assigned;
    ASSERT_NE(assigned.fluid(), nullptr);
    EXPECT_STREQ(assigned.fluid()->GetName(), "Water");
    EXPECT_EQ(assigned.unit(), 10);
    EXPECT_EQ(assigned.value(), 5.0);
}

TEST(UnitValue, LabelsNameTheFluidOfAFluidColumn)
{
    const CFluid water = named_liquid("Water", 1000);
    const UnitValue<PRESSURE> inches(10, water, 1.0);
    EXPECT_EQ(inches.label(), "in Water");
    EXPECT_EQ(inches.label_with_fluid(), "in Fluid");
    const UnitValue<PRESSURE> feet(8, water, 1.0);
    EXPECT_EQ(feet.label(), "ft");
    EXPECT_EQ(feet.label_with_fluid(), "ft");
    // Unit numbers belong to their type: 10 names the fluid for PRESSURE but is plain inches for
    // HEAD, even with a fluid given.
    EXPECT_EQ(UnitValue<HEAD>(10, water, 1.0).label(), "in");

    UnitValue<PRESSURE> dropped(inches);
    // Setting the unit it already has still drops the fluid, so the label falls back to "in" and
    // the loss is logged.
    dropped.set_unit(10);
    log_capture log;
    EXPECT_EQ(dropped.label(), "in");
    EXPECT_TRUE(log.contains("Fluid does not exist for unit label construction."));
    EXPECT_EQ(UnitValue<PRESSURE>(NO_UNIT, 1.0).label(), "");
}

TEST(UnitValue, ComparesWithinTheRelativeTolerance)
{
    struct Case {
        int unitA;
        double a;
        int unitB;
        double b;
        bool equal;
    };
    // 100 against 100.0009 is a relative gap of 9e-6 and passes; 100.002 is 2e-5 and fails.
    // Against zero a relative gap is no help, so 1e-10 must pass and 1e-8 fail. The mixed pairs
    // compare after conversion: 14.7 psi is 101.37931 kPa, while 101.4 is about 2e-4 away.
    const Case cases[] = {
        {0, 100, 0, 100.0009, true}, {0, 100, 0, 100.002, false}, {0, 14.7, 1, 101.37931, true},
        {0, 0, 0, 1e-10, true},      {0, 0, 0, 1e-8, false},      {1, 101.4, 0, 14.7, false},
    };
    for (const Case& c : cases) {
        const UnitValue<PRESSURE> a(c.unitA, c.a);
        const UnitValue<PRESSURE> b(c.unitB, c.b);
        EXPECT_EQ(a == b, c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(a != b, !c.equal) << c.a << " vs " << c.b;
    }
}

TEST(UnitValue, ConvertsThroughTheDefaultUnitSet)
{
    // At 0.145 psi to the kPa, 101.3793 kPa is 14.7 psi, which is also what USER_UNIT stands for
    // in the default set.
    const UnitValue<PRESSURE> kpa(1, 101.37931034482757);
    EXPECT_DOUBLE_EQ(kpa.value_in(0), 14.7);
    EXPECT_DOUBLE_EQ(kpa.value_in(USER_UNIT), 14.7);
    EXPECT_EQ(kpa.value_in_fluid(0, nullptr), kpa.value_in(0));
    // set_value returns the value itself for chaining and keeps unit 0, so 100 is converted from
    // that unit to unit 9.
    EXPECT_EQ(UnitValue<FLOW>(0, 1.0).set_value(100).value_in(9), 100 / 4.4028675);
}

TEST(UnitValue, AColumnOfOneFluidBecomesAColumnOfAnother)
{
    const CFluid a = named_liquid("A", 1000);
    const CFluid b = named_liquid("B", 800);
    const double rhoA = 1000 / 16.0184633739601;
    const UnitValue<HEAD> head(8, a, 10.0);
    // The same pressure needs a taller column of the lighter liquid: 10 ft at 1000 kg/m3 becomes
    // 12.5 ft at 800.
    EXPECT_NEAR(head.value_in_fluid(8, &b), 10 * 1000.0 / 800.0, 1e-12);
    // Going to psi uses the density of the value's own fluid; the lighter one passed in plays no
    // part.
    EXPECT_NEAR(head.value_in_fluid(0, &b), 10 * rhoA / 144, 1e-12);
    EXPECT_NEAR(head.value_in_fluid(8, &a), 10.0, 1e-12);

    // A flow takes the given fluid's density for a mass unit.
    const UnitValue<FLOW> flow(0, a, 4.4028675);
    // 4.4028675 in unit 0 is one of unit 9, so the mass flow equals the density: 800 with the
    // fluid passed in, 1000 with the flow's own.
    EXPECT_NEAR(flow.value_in_fluid(13, &b), 800.0, 1e-9);
    EXPECT_NEAR(flow.value_in(13), 1000.0, 1e-9);
}

TEST(UnitValue, RoundTripsThroughTextAndXmlArchives)
{
    const CFluid water = named_liquid("Water", 1000);
    // The comparisons after loading are exact, so the archives must write enough digits to restore
    // the same double.
    const UnitValue<PRESSURE> pressure(1, 101.37931034482757);
    const UnitValue<HEAD> head(9, 12.5);
    const UnitValue<FLOW> flow(9, 22.712470906744297);
    const UnitValue<PRESSURE> column(10, water, 3.25);

    for (int xml = 0; xml < 2; ++xml) {
        const auto p = xml ? read_back_xml<PRESSURE>(pressure) : read_back_text<PRESSURE>(pressure);
        EXPECT_EQ(p.unit(), 1);
        EXPECT_EQ(p.value(), 101.37931034482757);
        const auto h = xml ? read_back_xml<HEAD>(head) : read_back_text<HEAD>(head);
        EXPECT_EQ(h.unit(), 9);
        EXPECT_EQ(h.value(), 12.5);
        const auto f = xml ? read_back_xml<FLOW>(flow) : read_back_text<FLOW>(flow);
        EXPECT_EQ(f.unit(), 9);
        EXPECT_EQ(f.value(), 22.712470906744297);
        // The fluid is not stored, but the column's unit survives.
        const auto c = xml ? read_back_xml<PRESSURE>(column) : read_back_text<PRESSURE>(column);
        EXPECT_EQ(c.unit(), 10);
        EXPECT_EQ(c.value(), 3.25);
        EXPECT_EQ(c.fluid(), nullptr);
    }
}

TEST(UnitValue, StoresTheLabelAndValueUnderTheirKeys)
{
    std::stringstream stream;
    {
        boost::archive::xml_oarchive out(stream);
        const UnitValue<PRESSURE> value(1, 2.5);
        out << boost::serialization::make_nvp("item", value);
    }
    const std::string xml = stream.str();
    EXPECT_NE(xml.find("<unit>kPa</unit>"), std::string::npos) << xml;
    // The closing tag is left out of the search because the archive may write more digits after
    // 2.5.
    EXPECT_NE(xml.find("<value>2.5"), std::string::npos) << xml;
    EXPECT_NE(xml.find("version=\"0\""), std::string::npos) << xml;
}

TEST(UnitValue, ReadsLabelsIgnoringCaseAndReportsUnknownOnes)
{
    struct Case {
        const char* label;
        int unit;
        bool reported;
    };
    // A fluid name is accepted after a unit whose label carries one, as in "in Water"; "ft Water"
    // is refused because feet have no fluid in their label.
    const Case cases[] = {
        {"PSI", 0, false}, {"kpa", 1, false}, {"in Water", 10, false}, {"mm Oil", 11, false},
        {"", NO_UNIT, true}, {"furlong", NO_UNIT, true}, {"ft Water", NO_UNIT, true},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps an earlier report from counting for a later label.
        log_capture log;
        const auto read = read_back_xml<PRESSURE>(LabelRecord{c.label, 7.0});
        EXPECT_EQ(read.unit(), c.unit) << c.label;
        // The number is kept even when the label is unknown and the unit becomes NO_UNIT.
        EXPECT_EQ(read.value(), 7.0);
        EXPECT_EQ(log.contains("Unit string not recognized"), c.reported) << c.label;
    }
}
